// The description search over a full table (2000 items, 30000-byte
// description blocks: 60 MB) for a term that occurs nowhere, against a
// baseline in the same run that copies the same blocks, upper-cases them and
// scans them with std::boyer_moore_horspool_searcher. scripts/bench.sh sets
// the ratio of the two against its target.
#include "BenchItems.h"

#include "catalogue/Description.h"
#include "search/TextSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t BlockSize = 30000;
// Upper-cased, as the search dialog hands it on; no word of the text holds it.
constexpr std::string_view Missing = "QUIXOTIC ZEPHYR";

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_search: %s\n", what.c_str());
    std::exit(1);
}

// A small fixed generator, so that every run builds the same blocks.
class TRandom
{
public:
    std::uint32_t Below(std::uint32_t n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<std::uint32_t>(m_state >> 16) % n;
    }

private:
    std::uint64_t m_state = 0x2545F4914F6CDD1Dull;
};

constexpr std::array<std::string_view, 24> Words
    = {"the",   "wearer", "of",       "this",    "ring",   "may",   "once", "per", "day",  "cast",  "fire", "ball",
       "Frost", "giant",  "strength", "charges", "Dragon", "scale", "+2",   "30'", "\xBD", "round", "save", "Magic"};

// Lines of 40 to 100 characters, the last one cut so that the block holds
// exactly BlockSize bytes.
std::vector<std::uint8_t> Description(TRandom& rng)
{
    std::vector<AnsiString> lines;
    std::size_t size = 0;
    while (size < BlockSize) {
        const std::size_t want = 40 + rng.Below(61);
        AnsiString line;
        while (line.size() < want) {
            if (!line.empty())
                line += ' ';
            line += Words[rng.Below(Words.size())];
        }
        line.resize(std::min({line.size(), want, BlockSize - size - 1}));
        size += 1 + line.size();
        lines.push_back(std::move(line));
    }
    return PackDescription(lines, BlockSize).Block;
}

struct TBenchTable
{
    TItemTable Table;
    TBenchTable()
    {
        BuildBenchTable(Table);
        TRandom rng;
        for (int i = 0; i < Table.Count(); ++i)
            Table[i].Desc = Description(rng);
        std::size_t total = 0;
        for (int i = 0; i < Table.Count(); ++i) {
            if (Table[i].DescLen() != BlockSize)
                Fail("a block is not " + std::to_string(BlockSize) + " bytes");
            total += Table[i].DescLen();
        }
        if (Table.Count() != MaxItems || total != std::size_t(MaxItems) * BlockSize)
            Fail("the table is not full");
        // The term must really be missing, or the search would stop early.
        SearchDescriptions(Table, Missing);
        for (int i = 0; i < Table.Count(); ++i)
            if (Table[i].Shown)
                Fail("the missing term was found");
    }
};

TBenchTable& Bench()
{
    static TBenchTable bench;
    return bench;
}

void BM_SearchDescriptions(benchmark::State& state)
{
    TItemTable& table = Bench().Table;
    for (auto _ : state) {
        SearchDescriptions(table, Missing);
        benchmark::DoNotOptimize(table[0].Shown);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MaxItems * BlockSize);
}

// The same bytes, copied into a scratch area, upper-cased there and scanned
// with the standard library's Horspool searcher, built once: the work the
// search must do, done with the standard library's tools.
void BM_SearchDescriptionsBaseline(benchmark::State& state)
{
    const TItemTable& table = Bench().Table;
    const auto* term = reinterpret_cast<const std::uint8_t*>(Missing.data());
    const std::boyer_moore_horspool_searcher searcher(term, term + Missing.size());
    std::vector<std::uint8_t> scratch(BlockSize);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < table.Count(); ++i) {
            const TItemRec& item = table[i];
            const std::size_t len = item.DescLen();
            std::memcpy(scratch.data(), item.Desc.data(), len);
            // Written so that the compiler can raise many bytes at once.
            std::transform(scratch.data(), scratch.data() + len, scratch.data(), [](std::uint8_t c) {
                return static_cast<std::uint8_t>(static_cast<std::uint8_t>(c - 'a') < 26 ? c - ('a' - 'A') : c);
            });
            const std::uint8_t* begin = scratch.data();
            const std::uint8_t* end = begin + len;
            if (std::search(begin, end, searcher) != end)
                ++found;
        }
        benchmark::DoNotOptimize(found);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MaxItems * BlockSize);
}

} // namespace

BENCHMARK(BM_SearchDescriptions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchDescriptionsBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench(); // build and check the table before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
