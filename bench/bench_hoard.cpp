// Benchmark of rolling a hoard from a full table, against shuffling as many indices with the same generator.
// The table holds 2000 items, every one a candidate; both are timed in the same run.
// scripts/bench.sh sets the ratio of the two against its target.
#include "BenchItems.h"

#include "search/HoardRoll.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

namespace {

struct TFixture
{
    TItemTable table;
    std::int32_t budget = 0;

    TFixture()
    {
        BuildBenchTable(table);
        // Every XP value is a candidate (those worth 0 too); half of their sum
        // is rolled, so the roll picks many items and drops many that no
        // longer fit.
        std::int64_t sum = 0;
        std::int32_t highest = 0;
        for (int i = 0; i < table.Count(); ++i) {
            sum += table[i].XPValue;
            highest = std::max(highest, table[i].XPValue);
        }
        budget = static_cast<std::int32_t>(std::max<std::int64_t>(sum / 2, highest));
        if (HoardCandidates(table, TValueField::XP, budget, true).size()
            != static_cast<std::size_t>(BenchItemCount())) {
            std::fprintf(stderr, "bench_hoard: not every item is a candidate\n");
            std::exit(1);
        }
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void BM_RollHoard(benchmark::State& state)
{
    TFixture& f = Fixture();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        const THoard hoard = RollHoard(f.table, {TValueField::XP, f.budget, 0, seed++, true});
        benchmark::DoNotOptimize(hoard.Picks.data());
    }
}
BENCHMARK(BM_RollHoard)->Unit(benchmark::kMicrosecond);

void BM_ShuffleIndicesBaseline(benchmark::State& state)
{
    std::uint64_t seed = 1;
    for (auto _ : state) {
        std::vector<int> indices(static_cast<std::size_t>(BenchItemCount()));
        std::iota(indices.begin(), indices.end(), 0);
        std::mt19937_64 generator(seed++);
        std::shuffle(indices.begin(), indices.end(), generator);
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_ShuffleIndicesBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
