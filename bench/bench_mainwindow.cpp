// Benchmarks of the main window on a full table of 2000 items, each against a bare QListWidget doing the same work.
// Each case runs against its baseline in the same run, on the offscreen
// platform:
// - opening the table (reading the data file plus the first refill of the
//   list), and sorting a full list by GP value, against filling a bare sorted
//   list with the same names;
// - a filter with its refill (the full-list restore, which lists all 2000,
//   and Show Only one kind), each until the list is drawn, against refilling a
//   bare sorted list with the same shown names until it is drawn;
// - a keystroke in Quick, against a prefix scan of the same listed names
//   and setCurrentRow on a bare list;
// - typing in the editor over a full table with the recovery copy kept,
//   against typing with it off;
// - the item list at 2,000 to 100,000 items: open, filters, Quick, sorts and
//   add, undo, redo, delete, each until the list is drawn, against a bare
//   tree view of as many lines reset and drawn.
#include "BenchItems.h"

#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "controls/MessageBox.h"
#include "files/DataFile.h"
#include "files/ItemExport.h"
#include "files/OpenFile.h"
#include "files/RecoveryCopy.h"
#include "files/RecoveryKeeper.h"
#include "search/Filters.h"
#include "search/TextSearch.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Counts the paint events a widget receives.
class TPaintCounter final : public QObject
{
public:
    explicit TPaintCounter(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
    int Count = 0;
};

// Processes the pending events, and more until the counted widget has been
// drawn since it had been drawn `before` times; false when it was not drawn.
bool ProcessUntilPainted(const TPaintCounter& counter, int before)
{
    QCoreApplication::processEvents();
    for (int round = 0; round < 1000 && counter.Count == before; ++round)
        QCoreApplication::processEvents();
    return counter.Count != before;
}

struct TFixture
{
    QTemporaryDir dir;
    QString path;
    QStringList names;
    TCatalogue catalogue; // before the window, which it outlives
    std::unique_ptr<TIList> window;
    std::unique_ptr<QListWidget> bare;
    // For the drawn refills: sorted, and like the main window's list, with
    // lines of one height, so that what is compared is the work around it.
    std::unique_ptr<QListWidget> barePainted;
    TPaintCounter* listPaints = nullptr;
    TPaintCounter* barePaints = nullptr;
    QStringList kindNames; // the names of the items of ShownKind, in table order

    TFixture()
    {
        TItemTable table;
        BuildBenchTable(table);
        path = dir.filePath(QStringLiteral("full.dat"));
        if (WriteDataFileFrom(table, path))
            std::abort();
        for (int i = 0; i < table.Count(); ++i) {
            names.push_back(AnsiToUnicode(table[i].Name));
            if (table[i].Kind == ShownKind)
                kindNames.push_back(names.back());
        }
        // The window's recovery copies go to a folder of the run's own.
        SetRecoveryFolder(dir.filePath(QStringLiteral("state")));
        window = std::make_unique<TIList>(catalogue);
        ReportProgressTo(window.get()); // the status bar reports the reading, as in the program
        window->show();
        bare = std::make_unique<QListWidget>();
        bare->resize(257, 345);
        bare->setSortingEnabled(true);
        bare->show();
        barePainted = std::make_unique<QListWidget>();
        barePainted->resize(257, 345);
        barePainted->setSortingEnabled(true);
        barePainted->setUniformItemSizes(true);
        barePainted->show();
        listPaints = new TPaintCounter(window->ItemList->viewport());
        barePaints = new TPaintCounter(barePainted->viewport());
        QApplication::processEvents();
    }

    static constexpr int ShownKind = 3;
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
        f.catalogue.FreeAllItems();
        f.catalogue.CurrentFileName = f.path;
        if (!ReadDataFile(f.catalogue))
            state.SkipWithError("the data file could not be read");
        f.window->RefreshItemList(0);
        benchmark::DoNotOptimize(f.window->ItemList->count());
    }
}
BENCHMARK(BM_OpenFullTableIntoMainWindow)->Unit(benchmark::kMillisecond);

void BM_SortFullListByGP(benchmark::State& state)
{
    TFixture& f = Fixture();
    if (f.catalogue.ItemCount() != MaxItems) {
        f.catalogue.FreeAllItems();
        BuildBenchTable(f.catalogue.Items);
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

// The main window with the full table listed, ready for a filter.
TFixture& FullTableShown()
{
    TFixture& f = Fixture();
    if (f.window->ItemList->count() != MaxItems) {
        f.catalogue.FreeAllItems();
        f.catalogue.CurrentFileName = f.path;
        if (!ReadDataFile(f.catalogue))
            std::abort();
        f.window->RefreshItemList(0);
        QApplication::processEvents();
    }
    return f;
}

// Refills the bare list with the names and processes events until it is drawn.
void RefillBareListPainted(benchmark::State& state, const QStringList& names)
{
    TFixture& f = FullTableShown();
    for (auto _ : state) {
        const int before = f.barePaints->Count;
        f.barePainted->clear();
        for (const QString& name : names)
            f.barePainted->addItem(name);
        if (!ProcessUntilPainted(*f.barePaints, before))
            state.SkipWithError("the bare list was not drawn");
    }
}

void BM_RestoreFullListPainted(benchmark::State& state)
{
    TFixture& f = FullTableShown();
    for (auto _ : state) {
        const int before = f.listPaints->Count;
        f.window->NumberPanelClick();
        if (!ProcessUntilPainted(*f.listPaints, before))
            state.SkipWithError("the list was not drawn");
    }
    if (f.window->ItemList->count() != MaxItems)
        state.SkipWithError("the list does not show every item");
}
BENCHMARK(BM_RestoreFullListPainted)->Unit(benchmark::kMillisecond);

void BM_RefillBareListPainted(benchmark::State& state)
{
    RefillBareListPainted(state, Fixture().names);
}
BENCHMARK(BM_RefillBareListPainted)->Unit(benchmark::kMillisecond);

void BM_ShowOnlyKindPainted(benchmark::State& state)
{
    TFixture& f = FullTableShown();
    f.window->ShowOnly->blockSignals(true);
    f.window->ShowOnly->setCurrentIndex(TFixture::ShownKind);
    f.window->ShowOnly->blockSignals(false);
    for (auto _ : state) {
        const int before = f.listPaints->Count;
        f.window->ShowOnlyChange();
        if (!ProcessUntilPainted(*f.listPaints, before))
            state.SkipWithError("the list was not drawn");
    }
    if (f.window->ItemList->count() != f.kindNames.size())
        state.SkipWithError("the list does not show the items of the kind");
    f.window->NumberPanelClick();
}
BENCHMARK(BM_ShowOnlyKindPainted)->Unit(benchmark::kMillisecond);

void BM_RefillBareListWithKindPainted(benchmark::State& state)
{
    RefillBareListPainted(state, Fixture().kindNames);
}
BENCHMARK(BM_RefillBareListWithKindPainted)->Unit(benchmark::kMillisecond);

// Two keystrokes that both select a line near the end of the list, which
// the scan reaches last.
const QString QuickKeys[2] = {QStringLiteral("W"), QStringLiteral("Wi")};

void BM_QuickKeystroke(benchmark::State& state)
{
    TFixture& f = FullTableShown();
    int key = 0;
    for (auto _ : state) {
        f.window->Quick->setText(QuickKeys[key]);
        key ^= 1;
    }
    if (!f.window->ItemList->LineText(f.window->ItemList->currentRow()).startsWith(QuickKeys[key ^ 1]))
        state.SkipWithError("Quick did not select a matching line");
    f.window->Quick->clear();
}
BENCHMARK(BM_QuickKeystroke)->Unit(benchmark::kMicrosecond);

// The same listed names on a bare list: the first that starts with the typed
// text, without regard to case, becomes the current row.
void BM_QuickKeystrokeBaseline(benchmark::State& state)
{
    TFixture& f = FullTableShown();
    QStringList listed;
    for (int i = 0; i < f.window->ItemList->count(); ++i)
        listed.push_back(f.window->ItemList->LineText(i));
    f.bare->setSortingEnabled(false);
    f.bare->clear();
    f.bare->addItems(listed);
    int key = 0;
    for (auto _ : state) {
        const QString& typed = QuickKeys[key];
        key ^= 1;
        int row = 0;
        for (int i = 0; i < listed.size(); ++i)
            if (listed[i].startsWith(typed, Qt::CaseInsensitive)) {
                row = i;
                break;
            }
        f.bare->setCurrentRow(row);
    }
    f.bare->setSortingEnabled(true);
}
BENCHMARK(BM_QuickKeystrokeBaseline)->Unit(benchmark::kMicrosecond);

// Types a line into the description of a full table's first item, a key
// every 10 ms (faster than anyone types), the window waiting in its event
// loop between keys as it does for a typist. With recovery on, the copy's
// delay is cut to 20 ms, so that the typing meets a copy every 100 ms (the
// longest wait, five delays), a hundred times as often as with the
// program's two seconds. A key's time runs from when it is due until the
// window has handled it: a snapshot or the copy's thread that holds the
// window when a key is due counts, as a typist would feel it. The manual
// time is the keys' times added up.
void TypeInEditor(benchmark::State& state, bool recovery)
{
    using Clock = std::chrono::steady_clock;
    TFixture& f = Fixture();
    if (f.catalogue.ItemCount() != MaxItems) {
        f.catalogue.FreeAllItems();
        f.catalogue.CurrentFileName = f.path;
        if (!ReadDataFile(f.catalogue))
            state.SkipWithError("the data file could not be read");
        f.window->RefreshItemList(0);
    }
    TRecoveryKeeper& keeper = f.window->Recovery();
    keeper.SetEnabled(recovery);
    keeper.SetDelay(20);
    const QString text = QStringLiteral("The wearer hears every lie told within ten feet, and every one of them "
                                        "in the liar's own voice, which makes dinner parties long and quiet.");
    constexpr auto pace = std::chrono::milliseconds(10);
    // What came before is written and done (another benchmark's copies, of a
    // list of another size), and one copy of this list has been written, so
    // that its room is there for the next snapshots as after the first copy
    // of a session: the very first snapshot, into fresh memory, is a pause of
    // its own that this benchmark does not time.
    if (recovery) {
        keeper.Touch();
        keeper.Flush();
    }
    keeper.Copy().Wait();
    double longestKeyMs = 0;
    int written = 0;
    for (auto _ : state) {
        f.window->ShowItem(f.catalogue.CurrentItem); // the description as stored, each time
        QCoreApplication::processEvents();
        const QDateTime typingStarted = QDateTime::currentDateTimeUtc();
        double keysMs = 0;
        Clock::time_point due = Clock::now();
        for (const QChar c : text) {
            due += pace;
            // The window waits for the key in its event loop, timers and
            // the copy's reports handled on the way.
            if (const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()); wait.count() > 0) {
                QEventLoop loop;
                QTimer::singleShot(static_cast<int>(wait.count()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
                loop.exec();
            }
            while (Clock::now() < due) { }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f.window->Desc, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f.window->Desc, &release);
            QApplication::processEvents();
            const double keyMs = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
            keysMs += keyMs;
            longestKeyMs = std::max(longestKeyMs, keyMs);
        }
        state.SetIterationTime(keysMs / 1000);
        if (recovery && QFileInfo(keeper.Copy().Path()).lastModified().toUTC() > typingStarted)
            ++written;
    }
    state.counters["longest_key_ms"] = longestKeyMs;
    keeper.Copy().Wait();
    // Measured only what was meant: with recovery on, copies were written
    // while the keys went on.
    if (recovery && written == 0)
        state.SkipWithError("no recovery copy was written while typing");
    keeper.Flush();
    keeper.SetEnabled(false);
}

void BM_TypeRecoveryOn(benchmark::State& state)
{
    TypeInEditor(state, true);
}
BENCHMARK(BM_TypeRecoveryOn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TypeRecoveryOff(benchmark::State& state)
{
    TypeInEditor(state, false);
}
BENCHMARK(BM_TypeRecoveryOff)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The item list at 2,000, 10,000, 50,000 and 100,000 items: each command of
// the list until the list is drawn, against the same number of lines reset
// and drawn in a bare tree view over a model that holds the names ready (what
// Qt itself costs for a view of that many lines).

// The bare view's model: one column of names.
class TBareNames final : public QAbstractTableModel
{
public:
    void Set(QStringList names)
    {
        beginResetModel();
        m_names = std::move(names);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_names.size(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_names.at(index.row())) : QVariant();
    }

private:
    QStringList m_names;
};

struct TSized
{
    QString path;
    QStringList names;
    // The same items, each name's first letter in the other case: the list
    // orders them alike, but as another list's names, so that an open
    // alternating the two files sorts every time, as a file opened once does.
    QString otherPath;
};

// Each name's first letter in the other case.
void RenameForOtherFile(TItemTable& table)
{
    for (int i = 0; i < table.Count(); ++i) {
        AnsiString& name = table[i].Name;
        const auto first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
        if (std::isalpha(first))
            name[0] = static_cast<char>(std::islower(first) ? std::toupper(first) : std::tolower(first));
    }
}

// One data file per size, written once.
const TSized& SizedFile(int count)
{
    static std::map<int, TSized> files;
    auto at = files.find(count);
    if (at != files.end())
        return at->second;
    TFixture& f = Fixture();
    TItemTable table;
    BuildBenchTable(table, count);
    TSized sized;
    sized.path = f.dir.filePath(QStringLiteral("list-%1.dat").arg(count));
    if (WriteDataFileFrom(table, sized.path))
        std::abort();
    for (int i = 0; i < table.Count(); ++i)
        sized.names.push_back(AnsiToUnicode(table[i].Name));
    RenameForOtherFile(table);
    sized.otherPath = f.dir.filePath(QStringLiteral("list-%1-other.dat").arg(count));
    if (WriteDataFileFrom(table, sized.otherPath))
        std::abort();
    return files.emplace(count, std::move(sized)).first->second;
}

// The window with the file of `count` items open, listed whole, in name order.
TFixture& SizedListShown(int count)
{
    TFixture& f = Fixture();
    const TSized& sized = SizedFile(count);
    if (f.catalogue.ItemCount() != count || f.window->ItemList->count() != count
        || f.window->SortKey() != TSortKey::Name) {
        f.catalogue.FreeAllItems();
        f.catalogue.CurrentFileName = sized.path;
        if (!ReadDataFile(f.catalogue))
            std::abort();
        f.window->SetSortKey(TSortKey::Name);
        f.window->NumberPanelClick();
        QApplication::processEvents();
    }
    return f;
}

// The fastest of several timings of one command, in ms.
struct TFastest
{
    struct TStart
    {
        std::chrono::steady_clock::time_point At = std::chrono::steady_clock::now();
    };
    double Ms = 0;
    bool Seen = false;
    void Take(const TStart& start)
    {
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start.At).count();
        if (!Seen || ms < Ms)
            Ms = ms;
        Seen = true;
    }
};

void Drawn(benchmark::State& state, const TFixture& f, int before)
{
    if (!ProcessUntilPainted(*f.listPaints, before))
        state.SkipWithError("the list was not drawn");
}

void SizedArgs(benchmark::internal::Benchmark* b)
{
    for (const int count : {2000, 10000, 50000, 100000})
        b->Arg(count);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_ListBareViewDrawn(benchmark::State& state)
{
    TFixture& f = Fixture();
    const TSized& sized = SizedFile(static_cast<int>(state.range(0)));
    static TBareNames* model = nullptr;
    static QTreeView* view = nullptr;
    static TPaintCounter* paints = nullptr;
    if (!view) {
        view = new QTreeView(f.window.get());
        view->setWindowFlags(Qt::Window);
        view->setUniformRowHeights(true);
        view->setRootIsDecorated(false);
        model = new TBareNames;
        view->setModel(model);
        view->resize(257, 345);
        view->show();
        paints = new TPaintCounter(view->viewport());
    }
    for (auto _ : state) {
        const int before = paints->Count;
        model->Set(sized.names);
        view->setCurrentIndex(model->index(0, 0));
        if (!ProcessUntilPainted(*paints, before))
            state.SkipWithError("the bare view was not drawn");
    }
}
BENCHMARK(BM_ListBareViewDrawn)->Apply(SizedArgs);

void BM_ListOpenDrawn(benchmark::State& state)
{
    TFixture& f = Fixture();
    const int count = static_cast<int>(state.range(0));
    const TSized& sized = SizedFile(count);
    bool other = false;
    for (auto _ : state) {
        const int before = f.listPaints->Count;
        f.catalogue.FreeAllItems();
        f.catalogue.CurrentFileName = other ? sized.otherPath : sized.path;
        other = !other;
        if (!ReadDataFile(f.catalogue))
            state.SkipWithError("the data file could not be read");
        f.window->RefreshItemList(0);
        Drawn(state, f, before);
    }
    if (f.window->ItemList->count() != count)
        state.SkipWithError("the list does not show every item");
}
BENCHMARK(BM_ListOpenDrawn)->Apply(SizedArgs);

void BM_ListKindFilterDrawn(benchmark::State& state)
{
    TFixture& f = SizedListShown(static_cast<int>(state.range(0)));
    f.window->ShowOnly->blockSignals(true);
    f.window->ShowOnly->setCurrentIndex(TFixture::ShownKind);
    f.window->ShowOnly->blockSignals(false);
    for (auto _ : state) {
        const int before = f.listPaints->Count;
        f.window->ShowOnlyChange();
        Drawn(state, f, before);
    }
    f.window->NumberPanelClick();
}
BENCHMARK(BM_ListKindFilterDrawn)->Apply(SizedArgs);

// A GP range as the range dialog's OK runs it, among the listed items: half of the table listed.
void BM_ListRangeAmongListedDrawn(benchmark::State& state)
{
    TFixture& f = SizedListShown(static_cast<int>(state.range(0)));
    for (int i = 0; i < f.catalogue.ItemCount(); i += 2)
        f.catalogue.Items[i].Shown = false;
    const std::vector<bool> listed = ShownFlags(f.catalogue.Items);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < f.catalogue.ItemCount(); ++i)
            f.catalogue.Items[i].Shown = listed[static_cast<std::size_t>(i)];
        state.ResumeTiming();
        const int before = f.listPaints->Count;
        const std::vector<bool> shown = ShownFlags(f.catalogue.Items);
        SearchValueRange(f.catalogue.Items, false, 0, 100000);
        KeepAmong(f.catalogue.Items, shown);
        RestoreIfNoneAmong(f.catalogue.Items, shown);
        f.catalogue.ListFilter.Add(RangeFilterPart(false, 0, 100000), true);
        f.window->RefreshItemList(0);
        Drawn(state, f, before);
    }
    f.window->NumberPanelClick();
}
BENCHMARK(BM_ListRangeAmongListedDrawn)->Apply(SizedArgs);

// A name search of the whole table, as the search dialog's OK runs it.
void BM_ListNameSearchDrawn(benchmark::State& state)
{
    TFixture& f = SizedListShown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int before = f.listPaints->Count;
        AcceptSearchText(f.catalogue, "ring", false);
        RunAcceptedSearch(f.catalogue, TSearchField::Names);
        f.window->RefreshItemList(0);
        Drawn(state, f, before);
    }
    f.window->NumberPanelClick();
}
BENCHMARK(BM_ListNameSearchDrawn)->Apply(SizedArgs);

void BM_ListQuickKeystrokeDrawn(benchmark::State& state)
{
    TFixture& f = SizedListShown(static_cast<int>(state.range(0)));
    int key = 0;
    f.window->Quick->setText(QuickKeys[1]); // the keys made, as after the first keystroke
    for (auto _ : state) {
        const int before = f.listPaints->Count;
        f.window->Quick->setText(QuickKeys[key]);
        key ^= 1;
        Drawn(state, f, before);
    }
    f.window->Quick->clear();
}
BENCHMARK(BM_ListQuickKeystrokeDrawn)->Apply(SizedArgs);

// Sorted by GP, then by XP, then by name again: three sorts per iteration.
// The counters are the fastest of each sort, drawn, in ms.
void BM_ListSortThreeWaysDrawn(benchmark::State& state)
{
    TFixture& f = SizedListShown(static_cast<int>(state.range(0)));
    TFastest gp, xp, name;
    for (auto _ : state)
        for (const auto& [key, fastest] :
             {std::pair {TSortKey::GP, &gp}, {TSortKey::XP, &xp}, {TSortKey::Name, &name}}) {
            const TFastest::TStart start;
            const int before = f.listPaints->Count;
            f.window->SetSortKey(key);
            Drawn(state, f, before);
            fastest->Take(start);
        }
    state.counters["gp_ms"] = gp.Ms;
    state.counters["xp_ms"] = xp.Ms;
    state.counters["name_ms"] = name.Ms;
}
BENCHMARK(BM_ListSortThreeWaysDrawn)->Apply(SizedArgs);

// Add, undo, redo, then Delete of the new item: four commands per iteration.
// The counters are the fastest of each command, drawn, in ms.
void BM_ListAddUndoRedoDeleteDrawn(benchmark::State& state)
{
    TFixture& f = SizedListShown(static_cast<int>(state.range(0)));
    MessageBox::setTestMode(true);
    TFastest add, undo, redo, remove;
    const auto timed = [&](TFastest& fastest, auto command) {
        const TFastest::TStart start;
        const int before = f.listPaints->Count;
        command();
        Drawn(state, f, before);
        fastest.Take(start);
    };
    for (auto _ : state) {
        timed(add, [&] { f.window->AddItemClick(); });
        timed(undo, [&] { f.window->UndoClick(); });
        timed(redo, [&] { f.window->RedoClick(); });
        MessageBox::setNextAnswer(QMessageBox::Ok);
        timed(remove, [&] { f.window->DeleteItemClick(); });
    }
    if (f.catalogue.ItemCount() != state.range(0))
        state.SkipWithError("the list did not end as it began");
    MessageBox::setTestMode(false);
    state.counters["add_ms"] = add.Ms;
    state.counters["undo_ms"] = undo.Ms;
    state.counters["redo_ms"] = redo.Ms;
    state.counters["delete_ms"] = remove.Ms;
}
// A full list takes no new item: the largest size is one below the limit.
BENCHMARK(BM_ListAddUndoRedoDeleteDrawn)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(MaxItems - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The sized table as a CSV (0) or JSON (1) file, written once; `other`: its
// names as in TSized::otherPath.
const QString& SizedExchangeFile(int count, int json, bool other)
{
    static std::map<std::tuple<int, int, bool>, QString> files;
    auto at = files.find({count, json, other});
    if (at != files.end())
        return at->second;
    TItemTable table;
    BuildBenchTable(table, count);
    if (other)
        RenameForOtherFile(table);
    std::vector<const TItemRec*> items;
    for (int i = 0; i < table.Count(); ++i)
        items.push_back(&table[i]);
    const TExportFormat format = json ? TExportFormat::Json : TExportFormat::Csv;
    QStringList problems;
    const QString path = Fixture().dir.filePath(QStringLiteral("list-%1%2.%3")
                                                    .arg(count)
                                                    .arg(other ? QStringLiteral("-other") : QString())
                                                    .arg(json ? QStringLiteral("json") : QStringLiteral("csv")));
    if (WriteExportFile(path, ExportBytes(format, items, 0, problems)))
        std::abort();
    return files.emplace(std::tuple {count, json, other}, path).first->second;
}

// A CSV or JSON file of the sized table opened as the list, until drawn
// (alternating with the file of the other names, as the data file's open).
void BM_ListOpenExchangeDrawn(benchmark::State& state)
{
    TFixture& f = Fixture();
    const int count = static_cast<int>(state.range(0));
    const int json = static_cast<int>(state.range(1));
    const QString* paths[2] = {&SizedExchangeFile(count, json, false), &SizedExchangeFile(count, json, true)};
    const TImportFormat format = ImportFormatForName(*paths[0]);
    int next = 0;
    for (auto _ : state) {
        const QString& path = *paths[next];
        next ^= 1;
        const int before = f.listPaints->Count;
        f.catalogue.FreeAllItems();
        f.catalogue.CurrentFileName = path;
        if (!ReportOpen(ReadItemFile(path, format, f.catalogue.Items)))
            state.SkipWithError("the file could not be read");
        f.window->RefreshItemList(0);
        Drawn(state, f, before);
    }
    if (f.window->ItemList->count() != count)
        state.SkipWithError("the list does not show every item");
}
BENCHMARK(BM_ListOpenExchangeDrawn)
    ->ArgsProduct({{2000, 10000, 50000, 100000}, {0, 1}})
    ->ArgNames({"", "json"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
    RemoveProgramHooks();
    return 0;
}
