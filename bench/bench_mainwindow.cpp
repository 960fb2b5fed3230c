// Opening a full table into the main window (reading the data file plus the
// first refill of the list), and sorting a full list by GP value, against
// filling a bare sorted QListWidget with the same 2000 names, in the same
// run, on the offscreen platform.
#include "BenchItems.h"

#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "files/DataFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

struct TFixture
{
    QTemporaryDir dir;
    QString path;
    QStringList names;
    std::unique_ptr<TIList> window;
    std::unique_ptr<QListWidget> bare;

    TFixture()
    {
        TItemTable table;
        BuildBenchTable(table);
        path = dir.filePath(QStringLiteral("full.dat"));
        if (WriteDataFileFrom(table, path))
            std::abort();
        for (int i = 0; i < table.Count(); ++i)
            names.push_back(AnsiToUnicode(table[i].Name));
        window = std::make_unique<TIList>();
        IList = window.get();
        window->show();
        bare = std::make_unique<QListWidget>();
        bare->resize(257, 345);
        bare->setSortingEnabled(true);
        bare->show();
        QApplication::processEvents();
    }
};

std::unique_ptr<TFixture> g_fixture;

TFixture& Fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<TFixture>();
    return *g_fixture;
}

void BM_OpenFullTableIntoMainWindow(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        FreeAllItems();
        CurrentFileName = f.path;
        if (!ReadDataFile())
            state.SkipWithError("the data file could not be read");
        f.window->RefreshItemList(0);
        benchmark::DoNotOptimize(f.window->ItemList->count());
    }
}
BENCHMARK(BM_OpenFullTableIntoMainWindow)->Unit(benchmark::kMillisecond);

void BM_SortFullListByGP(benchmark::State& state)
{
    TFixture& f = Fixture();
    if (ItemCount() != MaxItems) {
        FreeAllItems();
        BuildBenchTable(Items);
    }
    for (auto _ : state) {
        // "Sort by GP" from the list's menu: the refill in the new order.
        f.window->SetSortKey(TSortKey::GP);
        benchmark::DoNotOptimize(f.window->ItemList->count());
    }
    // The other benchmarks fill the list in name order.
    f.window->SetSortKey(TSortKey::Name);
}
BENCHMARK(BM_SortFullListByGP)->Unit(benchmark::kMillisecond);

void BM_FillBareSortedList(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        f.bare->clear();
        for (const QString& name : f.names)
            f.bare->addItem(name);
        benchmark::DoNotOptimize(f.bare->count());
    }
}
BENCHMARK(BM_FillBareSortedList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallProgramHooks(); // the status bar reports the reading, as in the program
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows go before the application does.
    g_fixture.reset();
    IList = nullptr;
    RemoveProgramHooks();
    return 0;
}
