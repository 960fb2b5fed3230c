// Opening a full table into the main window (reading the data file plus the
// first refill of the list), and sorting a full list by GP value, against
// filling a bare sorted QListWidget with the same 2000 names, in the same
// run, on the offscreen platform. And typing in the editor over a full table
// with the recovery copy kept against typing with it off.
#include "BenchItems.h"

#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "files/DataFile.h"
#include "files/RecoveryCopy.h"
#include "files/RecoveryKeeper.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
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
        // The window's recovery copies go to a folder of the run's own.
        SetRecoveryFolder(dir.filePath(QStringLiteral("state")));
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

// Types a line into the description of a full table's first item, key by
// key, letting the window handle its events after each key as it does for a
// typist. With recovery on, the copy's delay is cut to 20 ms, so that steady
// typing meets a copy every 100 ms, a hundred times as often as with the
// program's two seconds (one every ten seconds).
void TypeInEditor(benchmark::State& state, bool recovery)
{
    TFixture& f = Fixture();
    if (ItemCount() != MaxItems) {
        FreeAllItems();
        CurrentFileName = f.path;
        if (!ReadDataFile())
            state.SkipWithError("the data file could not be read");
        f.window->RefreshItemList(0);
    }
    TRecoveryKeeper& keeper = f.window->Recovery();
    keeper.SetEnabled(recovery);
    keeper.SetDelay(20);
    const QString text = QStringLiteral("The wearer hears every lie told within ten feet, and every one of them "
                                        "in the liar's own voice, which makes dinner parties long and quiet.");
    for (auto _ : state) {
        state.PauseTiming();
        f.window->ShowItem(CurrentItem); // the description as stored, each time
        state.ResumeTiming();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f.window->Desc, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f.window->Desc, &release);
            QApplication::processEvents();
        }
    }
    // Measured only what was meant: with recovery on, copies were written
    // (the last one may still be on its way) once the typing went on long
    // enough for one.
    keeper.Copy().Wait();
    if (recovery && state.iterations() >= 10 && !QFile::exists(keeper.Copy().Path()))
        state.SkipWithError("no recovery copy was written while typing");
    keeper.Flush();
    keeper.SetEnabled(false);
}

void BM_TypeRecoveryOn(benchmark::State& state)
{
    TypeInEditor(state, true);
}
BENCHMARK(BM_TypeRecoveryOn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TypeRecoveryOff(benchmark::State& state)
{
    TypeInEditor(state, false);
}
BENCHMARK(BM_TypeRecoveryOff)->Unit(benchmark::kMillisecond)->UseRealTime();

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
