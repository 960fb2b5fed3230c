// Benchmarks of the searches and filters over a full table, against glibc's memmem over the same blocks and a
// plain loop over the records.
//
// The table holds a full list (100,000 items) with 1000-byte description
// blocks (100 MB). The terms are of 1, 4 and 15 bytes that occur nowhere, so
// that every block is scanned whole, and a term found early in every block.
// Each runs against a baseline in the same run: memmem over an upper-cased
// copy of the same blocks, made before the timing starts. The name search,
// the range filter and the kind filter run against the least such a pass
// does. scripts/bench.sh sets the ratio of each pair against its target.
#include "BenchItems.h"

#include "catalogue/Description.h"
#include "search/Filters.h"
#include "search/TextSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// About 1 KB a description, as in a large list.
constexpr std::size_t BlockSize = 1000;
// The terms, upper-cased as the search dialog hands them on. The missing ones
// are in no block, length bytes included (lines are 40 to 100 bytes long, so
// no length byte is '~'), and are made of letters the text uses often, so that
// their first and last bytes keep turning up.
constexpr std::string_view Missing1 = "~";
constexpr std::string_view Missing4 = "FLAW";
constexpr std::string_view Missing15 = "QUIXOTIC ZEPHYR";
// In every block, within its first EarlyWithin bytes.
constexpr std::string_view Early = "RING";
constexpr std::size_t EarlyWithin = 100;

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
        // Every block names its ring in the first line.
        AnsiString line = lines.empty() ? AnsiString("ring") : AnsiString();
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

const std::uint8_t* Find(const std::vector<std::uint8_t>& block, std::string_view term)
{
    return static_cast<const std::uint8_t*>(memmem(block.data(), block.size(), term.data(), term.size()));
}

struct TBenchTable
{
    TItemTable Table;
    // Each block upper-cased (a..z only), for the baseline.
    std::vector<std::vector<std::uint8_t>> Upper;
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
            std::vector<std::uint8_t> upper(Table[i].Desc.begin(), Table[i].Desc.end());
            UpperCaseInPlace(upper);
            Upper.push_back(std::move(upper));
        }
        if (Table.Count() != BenchItemCount() || total != std::size_t(BenchItemCount()) * BlockSize)
            Fail("the table is not full");
        // A missing term must really be missing, or the search would stop early.
        for (const std::string_view term : {Missing1, Missing4, Missing15})
            for (const auto& upper : Upper)
                if (Find(upper, term) != nullptr)
                    Fail("the missing term " + std::string(term) + " was found");
        for (const auto& upper : Upper) {
            const std::uint8_t* at = Find(upper, Early);
            if (at == nullptr || std::size_t(at - upper.data()) >= EarlyWithin)
                Fail("the early term is not early in every block");
        }
        // The search finds what the baseline finds.
        for (const std::string_view term : {Missing1, Missing4, Missing15, Early}) {
            SearchDescriptions(Table, term);
            for (int i = 0; i < Table.Count(); ++i)
                if (Table[i].Shown != (Find(Upper[std::size_t(i)], term) != nullptr))
                    Fail("the search and the baseline disagree on " + std::string(term));
        }
    }
};

TBenchTable& Bench()
{
    static TBenchTable bench;
    return bench;
}

void BM_SearchDescriptions(benchmark::State& state, std::string_view term)
{
    TItemTable& table = Bench().Table;
    for (auto _ : state) {
        SearchDescriptions(table, term);
        benchmark::DoNotOptimize(table[0].Shown);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BenchItemCount() * BlockSize);
}

// memmem over the blocks upper-cased beforehand: the scan alone, with the
// C library's searcher, which the search must match while raising the bytes
// as it reads them.
void BM_SearchDescriptionsBaseline(benchmark::State& state, std::string_view term)
{
    const auto& upper = Bench().Upper;
    for (auto _ : state) {
        int found = 0;
        for (const auto& block : upper)
            found += Find(block, term) != nullptr;
        benchmark::DoNotOptimize(found);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BenchItemCount() * BlockSize);
}

// The name search for a word, accents left out, and the same as whole words.
void BM_SearchNames(benchmark::State& state, bool wholeWords)
{
    TItemTable& table = Bench().Table;
    for (auto _ : state) {
        SearchNames(table, "FLAME", wholeWords);
        benchmark::DoNotOptimize(table[0].Shown);
        benchmark::ClobberMemory();
    }
}

// The baseline of the name search: memmem over each name as stored.
void BM_SearchNamesBaseline(benchmark::State& state)
{
    TItemTable& table = Bench().Table;
    for (auto _ : state) {
        for (int i = 0; i < table.Count(); ++i) {
            TItemRec& item = table[i];
            item.Shown = memmem(item.Name.data(), item.Name.size(), "Flame", 5) != nullptr;
        }
        benchmark::DoNotOptimize(table[0].Shown);
        benchmark::ClobberMemory();
    }
}

// The range and kind filters over the whole table.
void BM_RangeFilter(benchmark::State& state)
{
    TItemTable& table = Bench().Table;
    for (auto _ : state) {
        SearchValueRange(table, false, 0, 5000);
        benchmark::DoNotOptimize(table[0].Shown);
        benchmark::ClobberMemory();
    }
}

void BM_KindFilter(benchmark::State& state)
{
    TItemTable& table = Bench().Table;
    for (auto _ : state) {
        ShowOnlyKind(table, 15);
        benchmark::DoNotOptimize(table[0].Shown);
        benchmark::ClobberMemory();
    }
}

// The least a filter does: one field of each record read, its flag set.
void BM_FilterBaseline(benchmark::State& state)
{
    TItemTable& table = Bench().Table;
    for (auto _ : state) {
        for (int i = 0; i < table.Count(); ++i) {
            TItemRec& item = table[i];
            item.Shown = item.GPValue >= 0 && item.GPValue <= 5000;
        }
        benchmark::DoNotOptimize(table[0].Shown);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_SearchNames, anywhere, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchNames, words, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SearchNamesBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RangeFilter)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KindFilter)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FilterBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_CAPTURE(BM_SearchDescriptions, missing1, Missing1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDescriptionsBaseline, missing1, Missing1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDescriptions, missing4, Missing4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDescriptionsBaseline, missing4, Missing4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDescriptions, missing15, Missing15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDescriptionsBaseline, missing15, Missing15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDescriptions, early, Early)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchDescriptionsBaseline, early, Early)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
