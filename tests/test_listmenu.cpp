// Tests of the item list's context menu: its entries, the orders by XP and GP, a roll shown, the item window, output.
// The menu opens by right click and by the menu key; the orders last, and lines map to items in them; the
// print/save dialog puts out the listed items in the list's order.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "app/ItemListModel.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/KindIcons.h"
#include "catalogue/TItemShow.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "controls/SpinEdit.h"
#include "files/DataFile.h"
#include "output/TForm2.h"
#include "search/HoardRoll.h"
#include "search/THoardDialog.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

struct Shape
{
    const char* name;
    int kind;
    int xp;
    int gp;
};

// Clearing first makes an item's place in the braces its record number, starting at 0. The tests
// name records by these numbers.
void FillTable(std::initializer_list<Shape> shapes)
{
    Catalogue().Items.Clear();
    for (const Shape& s : shapes)
        Catalogue().Items.Append(MakeItem({QString::fromLatin1(s.name), s.kind, s.xp, s.gp}));
}

// Doubled names and equal values. Records: 0 Ring, 1 axe, 2 Cloak, 3 Ring, 4 Boots, 5 Wand.
void FillDoubles()
{
    // The values are chosen to collide: three items have XP 500 and three have GP 100, so the
    // order among equals shows. The small letter of "axe" tells an order that ignores case from
    // one that does not, and Wand's negative values belong at the low end.
    FillTable({{"Ring", 10, 500, 100},
               {"axe", 15, 500, 300},
               {"Cloak", 2, 900, 100},
               {"Ring", 10, 200, 700},
               {"Boots", 2, 500, 100},
               {"Wand", 14, -50, -1}});
}

// Copies record by record, giving a snapshot that a test can compare with the live table after a
// dialog has been closed.
TItemTable Copy(const TItemTable& table)
{
    TItemTable copy;
    for (int i = 0; i < table.Count(); ++i)
        copy.Append(table[i]);
    return copy;
}

// The table's names are converted from the ANSI code page to Unicode, so that the result can be
// compared with the texts the list shows.
QStringList Names(const std::vector<int>& records)
{
    QStringList names;
    for (const int i : records)
        names.push_back(AnsiToUnicode(Catalogue().Items[i].Name));
    return names;
}

// Finds an entry by its object name, not its caption, so a reworded caption breaks only the test
// that checks captions. An unknown name gives null, with a warning that says which one it was.
QAction* Action(const char* name)
{
    QAction* action = MainWindow()->ListMenu()->findChild<QAction*>(QString::fromLatin1(name));
    if (!action)
        qWarning("no action %s", name);
    return action;
}

// A right click on a list line, as the platform delivers it: the press,
// then the context menu event at the same place.
void RightClickLine(int line)
{
    // LineRect is used in viewport coordinates, so the events go to the viewport. QTest's mouse
    // events do not bring a context menu event along, which is why one is built by hand with both
    // the local and the global position.
    TItemListView* list = MainWindow()->ItemList;
    const QPoint at = list->LineRect(line).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

// The menu key on the list: the event comes without a place of its own.
void MenuKey()
{
    TItemListView* list = MainWindow()->ItemList;
    // The point (1, 1) is only filler. The test of the menu key expects the menu at the current
    // line instead, so a menu opened at the event's position would be noticed.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), list->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(list, &event);
}

// Chooses an entry of the open menu with the keyboard, as a user would.
void Choose(QMenu* menu, const char* name)
{
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but the caller
    // carries on with its next line.
    QVERIFY(action);
    // Makes the entry the active one, as the arrow keys would, so that Return triggers it and
    // closes the menu.
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

class TestListMenu : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rightClickOpensMenu();
    void menuKeyOpensMenuAtCurrentLine();
    void emptyListDisablesItemEntries();
    void sortOrders_data();
    void sortOrders();
    void columnsByWidth_data();
    void columnsByWidth();
    void headerSorts();
    void addUnderValueSort_data();
    void addUnderValueSort();
    void orderLastsThroughEditsSearchesAndLoads();
    void rollShowsOnlyThePicks();
    void rollFromTheListedItemsOnly();
    void closingTheRollChangesNothing();
    void rollOverDoubledNames();
    void openInItsOwnWindow();
    void printListedOpensMinimized();
    void savedListedItemsFollowTheOrder();

private:
    void ShowTable();
};

void TestListMenu::initTestCase()
{
    InitWindowTests();
}

// Runs before each test function and also before each data row, so rows do not share windows made
// for an earlier one.
void TestListMenu::init()
{
    InitCase();
    Windows().CreateWindows();
    ShowMainWindow();
}

void TestListMenu::cleanup()
{
    CleanupCase(); // an open menu is closed first
}

// Called once the table has been filled, since the tests read the list's lines straight
// afterwards. The focus goes to the list so that a later move into an edit field and back counts
// as leaving the editor.
void TestListMenu::ShowTable()
{
    Windows().OpenMainWindow();
    MainWindow()->ItemList->setFocus();
}

void TestListMenu::rightClickOpensMenu()
{
    FillDoubles();
    ShowTable();
    RightClickLine(2); // Cloak, in name order: axe, Boots, Cloak, Ring, Ring, Wand
    QMenu* menu = OpenMenu();
    QVERIFY(menu);
    // Separators are turned into "-", so a single comparison covers the captions, their order and
    // their grouping.
    QStringList texts;
    for (QAction* a : menu->actions())
        texts.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(
        texts,
        (QStringList {QStringLiteral("Roll a hoard from the listed items…"), QStringLiteral("-"),
                      QStringLiteral("Sort by Name"), QStringLiteral("Sort by XP"), QStringLiteral("Sort by GP"),
                      QStringLiteral("-"), QStringLiteral("Open in its own window"),
                      QStringLiteral("Print or save the listed items…"),
                      QStringLiteral("Print cards of the listed items…"), QStringLiteral("Restore the full list")}));
    QVERIFY(Action("SortByName")->isChecked());
    QVERIFY(!Action("SortByXP")->isChecked());
    // The line clicked is the current one, its item in the editor.
    QCOMPARE(MainWindow()->ItemList->currentRow(), 2);
    // CurrentItem is a record number and currentRow a line number. Both are 2 here only because
    // Cloak is third in the table and third in name order too.
    QCOMPARE(Catalogue().CurrentItem, 2);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Cloak"));
    // The menu stands where the click was.
    const QRect line = MainWindow()->ItemList->LineRect(2);
    // A menu's position is in screen coordinates, hence the mapping from the viewport.
    QCOMPARE(menu->pos(), MainWindow()->ItemList->viewport()->mapToGlobal(line.center()));
}

void TestListMenu::menuKeyOpensMenuAtCurrentLine()
{
    FillDoubles();
    ShowTable();
    MainWindow()->ItemList->setCurrentRow(3);
    MenuKey();
    QMenu* menu = OpenMenu();
    QVERIFY(menu);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 3); // the key chooses no other line
    const QRect line = MainWindow()->ItemList->LineRect(3);
    // The menu stands at the centre of the current line, although the event named another point.
    QCOMPARE(menu->pos(), MainWindow()->ItemList->viewport()->mapToGlobal(line.center()));
    Choose(menu, "SortByGP");
    QVERIFY(!OpenMenu());
    QCOMPARE(MainWindow()->SortKey(), TSortKey::GP);
    // Both Ring records have the same name, but the one with GP 700 has the highest value in the
    // table and so comes first.
    QCOMPARE(ListLines().constFirst(), QStringLiteral("Ring")); // GP 700
}

void TestListMenu::emptyListDisablesItemEntries()
{
    FillDoubles();
    // Hides the items without removing them: the list is empty while the table still holds six
    // records, which is why restoring the list brings back six lines.
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        Catalogue().Items[i].Shown = false;
    ShowTable();
    QCOMPARE(MainWindow()->ItemList->count(), 0);
    MenuKey();
    QVERIFY(OpenMenu());
    QVERIFY(!Action("RollHoardAction")->isEnabled());
    QVERIFY(!Action("OpenItemWindowAction")->isEnabled());
    QVERIFY(!Action("PrintCardsAction")->isEnabled());
    // The one entry checked here that must stay usable on an empty list, because it is the way
    // back to a full one.
    QVERIFY(Action("RestoreListAction")->isEnabled());
    Choose(OpenMenu(), "RestoreListAction");
    QCOMPARE(MainWindow()->ItemList->count(), 6);
}

// Values run from high to low. By XP that is Cloak 900, then axe, Boots and Ring with 500 each,
// then Ring 200 and Wand -50. The records column says which record a click on each line selects.
void TestListMenu::sortOrders_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("records"); // what each line leads to

    // Equal values in name order; both Ring lines lead to the last Ring, as in the name order.
    QTest::newRow("XP") << QStringLiteral("SortByXP")
                        << QStringList {QStringLiteral("Cloak"), QStringLiteral("axe"),  QStringLiteral("Boots"),
                                        QStringLiteral("Ring"),  QStringLiteral("Ring"), QStringLiteral("Wand")}
                        << QList<int> {2, 1, 4, 3, 3, 5};
    // GP runs 700, 300, 100, 100, 100, -1. The second Ring line stands where record 0 with GP 100
    // belongs, yet clicking it leads to record 3, since lines are matched to records by name.
    QTest::newRow("GP") << QStringLiteral("SortByGP")
                        << QStringList {QStringLiteral("Ring"),  QStringLiteral("axe"),  QStringLiteral("Boots"),
                                        QStringLiteral("Cloak"), QStringLiteral("Ring"), QStringLiteral("Wand")}
                        << QList<int> {3, 1, 4, 2, 3, 5};
    QTest::newRow("Name") << QStringLiteral("SortByName")
                          << QStringList {QStringLiteral("axe"),  QStringLiteral("Boots"), QStringLiteral("Cloak"),
                                          QStringLiteral("Ring"), QStringLiteral("Ring"),  QStringLiteral("Wand")}
                          << QList<int> {1, 4, 2, 3, 3, 5};
}

void TestListMenu::sortOrders()
{
    QFETCH(QString, action);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, records);

    FillDoubles();
    ShowTable();
    if (action != QLatin1String("SortByName"))
        Action("SortByXP")->trigger(); // from another order than the name order
    RightClickLine(4);
    QMenu* menu = OpenMenu();
    QVERIFY(menu);
    Choose(menu, qPrintable(action));
    QCOMPARE(ListLines(), lines);
    QVERIFY(Action(qPrintable(action))->isChecked());
    // The item in the editor (the last Ring, which the right click chose)
    // stays selected and shown, at its line in the new order.
    QCOMPARE(Catalogue().CurrentItem, 3);
    // Checked first because the row is used as an index next, and a list without a current line
    // would give -1.
    QVERIFY(MainWindow()->ItemList->currentRow() >= 0);
    // Goes through the records column since either Ring line may be the current one; both lead to
    // record 3.
    QCOMPARE(records.at(MainWindow()->ItemList->currentRow()), 3);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Ring"));
    for (int line = 0; line < lines.size(); ++line) {
        QTest::mouseClick(MainWindow()->ItemList->viewport(), Qt::LeftButton, {},
                          MainWindow()->ItemList->LineRect(line).center());
        QCOMPARE(Catalogue().CurrentItem, records.at(line));
        QCOMPARE(Catalogue().SelectedLine, line);
        // The editor must show the values of the record the line leads to. For both Ring lines
        // that is XP 200, even for the one sorted at the place of 500.
        QCOMPARE(MainWindow()->XP->value(), Catalogue().Items[records.at(line)].XPValue);
    }
}

// Each column appears once the extra width reaches its step: GP at 64, XP at 128, Kind at 248,
// Source at 388. The expected lists are in the model's column order, not the order of appearance,
// so Kind comes before XP.
void TestListMenu::columnsByWidth_data()
{
    QTest::addColumn<int>("extra"); // pixels wider than the window's first size
    QTest::addColumn<QList<int>>("columns"); // the columns shown

    using M = TItemListModel;
    QTest::newRow("first size: the names alone") << 0 << QList<int> {M::NameColumn};
    // One pixel under the first step, so together with the next row it pins the limit exactly.
    QTest::newRow("not yet wide enough for GP") << 63 << QList<int> {M::NameColumn};
    QTest::newRow("GP first") << 64 << QList<int> {M::NameColumn, M::GPColumn};
    QTest::newRow("then XP") << 128 << QList<int> {M::NameColumn, M::XPColumn, M::GPColumn};
    QTest::newRow("then Kind") << 248 << QList<int> {M::NameColumn, M::KindColumn, M::XPColumn, M::GPColumn};
    QTest::newRow("then Source") << 388
                                 << QList<int> {M::NameColumn, M::KindColumn, M::XPColumn, M::GPColumn,
                                                M::SourceColumn};
    QTest::newRow("wider still: the names take it")
        << 700 << QList<int> {M::NameColumn, M::KindColumn, M::XPColumn, M::GPColumn, M::SourceColumn};
}

void TestListMenu::columnsByWidth()
{
    QFETCH(int, extra);
    QFETCH(QList<int>, columns);

    FillDoubles();
    ShowTable();
    const QSize first = MainWindow()->size();
    MainWindow()->resize(first.width() + extra, first.height());
    // Waits, because the layout may pass the new size on only after resize has returned. The list
    // is expected to take the whole of the extra width.
    QTRY_COMPARE(MainWindow()->ItemList->width(), TItemListView::DesignWidth + extra);
    QList<int> shown;
    int widths = 0;
    // Walks the columns by their index in the model, so the result comes out in the order the
    // expected lists use.
    for (int c = 0; c < TItemListModel::ColumnCount; ++c)
        if (!MainWindow()->ItemList->isColumnHidden(c)) {
            shown.push_back(c);
            widths += MainWindow()->ItemList->columnWidth(c);
        }
    QCOMPARE(shown, columns);
    // The columns fill the list's width; the header shows only over columns.
    QCOMPARE(widths, MainWindow()->ItemList->viewport()->width());
    // With the name column alone there is no header; it appears together with the second column.
    QCOMPARE(MainWindow()->ItemList->isHeaderHidden(), columns.size() == 1);
    // The cells show the record of their line.
    const QModelIndex gp = MainWindow()->ItemList->model()->index(0, TItemListModel::GPColumn);
    QCOMPARE(gp.data().toString(),
             QString::number(Catalogue().Items[MainWindow()->ItemList->ListModel()->Lines().front()].GPValue));
    const QModelIndex kind = MainWindow()->ItemList->model()->index(0, TItemListModel::KindColumn);
    QCOMPARE(kind.data().toString(), QStringLiteral("Weapon")); // axe, kind 15
    MainWindow()->resize(first);
}

// A click on a header sorts by its column, a second click the other way;
// the menu's entries and the header's arrow agree with the order.
void TestListMenu::headerSorts()
{
    FillDoubles();
    ShowTable();
    // The extra 400 pixels are beyond the 388 at which the last column appears, so every header
    // can be clicked.
    MainWindow()->resize(MainWindow()->width() + 400, MainWindow()->height());
    QTRY_VERIFY(!MainWindow()->ItemList->isHeaderHidden());
    QHeaderView* header = MainWindow()->ItemList->header();
    // Aims at the middle of the section, away from the borders between columns, where a press
    // would start resizing a column instead of sorting.
    const auto clickHeader = [header](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    ClickLine(2); // Cloak, record 2, stays selected through every sort
    QCOMPARE(Catalogue().CurrentItem, 2);
    // Reads the text of whichever line is current now, so it shows whether the selection moved
    // along with its item.
    const auto current = [] { return MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()); };

    clickHeader(TItemListModel::GPColumn);
    QCOMPARE(MainWindow()->SortKey(), TSortKey::GP);
    // For values the first click puts the highest on top, and this counts as not reversed. The
    // arrow then reads descending.
    QVERIFY(!MainWindow()->SortReversed());
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("Ring"), QStringLiteral("axe"), QStringLiteral("Boots"),
                           QStringLiteral("Cloak"), QStringLiteral("Ring"), QStringLiteral("Wand")}));
    QCOMPARE(header->sortIndicatorSection(), int(TItemListModel::GPColumn));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(Action("SortByGP")->isChecked());
    QCOMPARE(current(), QStringLiteral("Cloak"));
    QCOMPARE(Catalogue().CurrentItem, 2);

    clickHeader(TItemListModel::GPColumn); // again: the other way
    QVERIFY(MainWindow()->SortReversed());
    // Only the values turn round: Wand with -1 comes first and the GP 700 Ring last, while Boots,
    // Cloak and Ring, all at 100, keep their name order.
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("Wand"), QStringLiteral("Boots"), QStringLiteral("Cloak"),
                           QStringLiteral("Ring"), QStringLiteral("axe"), QStringLiteral("Ring")}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(Action("SortByGP")->isChecked());
    QCOMPARE(current(), QStringLiteral("Cloak"));
    // The selected line must also be scrolled into view after the sort, not merely stay current.
    QVERIFY(MainWindow()->ItemList->viewport()->rect().contains(
        MainWindow()->ItemList->LineRect(MainWindow()->ItemList->currentRow())));

    // A column the menu has no entry for: none of its entries is ticked.
    clickHeader(TItemListModel::KindColumn);
    QCOMPARE(MainWindow()->SortKey(), TSortKey::Kind);
    // The kinds here run 2, 2, 10, 10, 14, 15, with equal kinds in name order, so axe lands at the
    // end.
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("Boots"), QStringLiteral("Cloak"), QStringLiteral("Ring"),
                           QStringLiteral("Ring"), QStringLiteral("Wand"), QStringLiteral("axe")}));
    for (const char* name : {"SortByName", "SortByXP", "SortByGP"})
        QVERIFY2(!Action(name)->isChecked(), name);
    QCOMPARE(header->sortIndicatorSection(), int(TItemListModel::KindColumn));

    // The menu's entry sorts its way and moves the header's arrow.
    RightClickLine(0);
    QMenu* menu = OpenMenu();
    QVERIFY(menu);
    Choose(menu, "SortByXP");
    QCOMPARE(MainWindow()->SortKey(), TSortKey::XP);
    // Choosing from the menu sets a direction along with the key, so the list starts again with
    // the highest value.
    QVERIFY(!MainWindow()->SortReversed());
    QCOMPARE(header->sortIndicatorSection(), int(TItemListModel::XPColumn));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    clickHeader(TItemListModel::NameColumn);
    // Names start from A on the first click, the opposite of the value columns, so here the arrow
    // reads ascending while the order is not reversed.
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("axe"), QStringLiteral("Boots"), QStringLiteral("Cloak"),
                           QStringLiteral("Ring"), QStringLiteral("Ring"), QStringLiteral("Wand")}));
    QVERIFY(Action("SortByName")->isChecked());
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(TItemListModel::NameColumn);
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("Wand"), QStringLiteral("Ring"), QStringLiteral("Ring"),
                           QStringLiteral("Cloak"), QStringLiteral("Boots"), QStringLiteral("axe")}));
    // Every line still leads to its own record.
    for (int line = 0; line < MainWindow()->ItemList->count(); ++line) {
        // Goes through ClickLine, so the whole way from line to record to editor is tried in the
        // reversed order as well.
        ClickLine(line);
        QCOMPARE(MainWindow()->IName->text(), MainWindow()->ItemList->LineText(line));
    }
}

void TestListMenu::addUnderValueSort_data()
{
    // The key is passed as an int and cast back to TSortKey in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("reversed");

    QTest::newRow("XP") << int(TSortKey::XP) << false;
    QTest::newRow("GP") << int(TSortKey::GP) << false;
    QTest::newRow("GP, lowest first") << int(TSortKey::GP) << true;
    // An empty name sorts before all others, so with names reversed it would belong at the very
    // end. This row shows that a new item goes on top regardless.
    QTest::newRow("names from Z") << int(TSortKey::Name) << true;
}

// A new item is on the first line and in the editor whatever the order, and
// a second Add finds it there.
void TestListMenu::addUnderValueSort()
{
    QFETCH(int, key);
    QFETCH(bool, reversed);

    FillDoubles();
    ShowTable();
    MainWindow()->SetSortKey(static_cast<TSortKey>(key), reversed);
    // Moves the selection away from the first line, so that row 0 afterwards is the work of the
    // Add button and not a leftover.
    ClickLine(3);
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 7);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QCOMPARE(MainWindow()->ItemList->LineText(0), QString());
    QCOMPARE(Catalogue().CurrentItem, 6);
    QVERIFY(MainWindow()->IName->text().isEmpty());
    QVERIFY(MessageBox::shown().empty());

    ClickLine(4);
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    // The second Add creates nothing: the count stays at 7, and a single message is shown instead.
    QCOMPARE(Catalogue().ItemCount(), 7);
    QCOMPARE(MessageBox::shown().size(), std::size_t {1});
    QCOMPARE(MessageBox::shown().front().text,
             QStringLiteral("An empty item alread exists, use it first before creating a new one."));
    // The empty item is selected, to be used.
    QCOMPARE(Catalogue().CurrentItem, 6);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
}

void TestListMenu::orderLastsThroughEditsSearchesAndLoads()
{
    FillDoubles();
    ShowTable();
    Action("SortByGP")->trigger();
    QCOMPARE(ListLines().constFirst(), QStringLiteral("Ring"));

    // An edit: Wand's GP raised to the top, then the editor left.
    QTest::mouseClick(MainWindow()->ItemList->viewport(), Qt::LeftButton, {},
                      MainWindow()->ItemList->LineRect(5).center());
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Wand"));
    MainWindow()->GP->setFocus();
    MainWindow()->GP->setValue(5000);
    // Taking the focus out of the GP field ends the edit, and the list is then expected to have
    // moved the item to its new place.
    MainWindow()->ItemList->setFocus();
    QCOMPARE(ListLines().constFirst(), QStringLiteral("Wand"));
    QCOMPARE(MainWindow()->SortKey(), TSortKey::GP);

    // A filter: clothing alone (Cloak GP 100, Boots GP 100: name order between them).
    ChooseShowOnly(2);
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Boots"), QStringLiteral("Cloak")}));
    // Lifts the filter, so the comparison after the load sees all the items and not clothing
    // alone.
    MainWindow()->NumberPanelClick();

    // A load that adds items: they take their places by GP.
    TItemTable file;
    TItemRec big;
    big.Name = "Crown";
    big.GPValue = 100000;
    file.Append(big);
    TItemRec small;
    small.Name = "Acorn";
    small.GPValue = -100;
    file.Append(small);
    const QString path = m_work->filePath(QStringLiteral("more.dat"));
    // The call gives a value that tests as false when the file was written.
    QVERIFY(!WriteDataFileFrom(file, path));
    // Sets the answer of the next file dialog in advance, so the load below can run without a
    // user.
    FileDialog::setNextFileName(path);
    QVERIFY(MainWindow()->Mult->isChecked()); // down: merge
    MainWindow()->LoadDataIconClick();
    // Six items and two from the file make 8. A load that replaced the table would leave 2.
    QCOMPARE(Catalogue().ItemCount(), 8);
    // GP now runs 100000, 5000, 700, 300, 100, 100, 100, -100. The loaded items are placed at both
    // ends, so appending them unsorted would show.
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("Crown"), QStringLiteral("Wand"), QStringLiteral("Ring"),
                           QStringLiteral("axe"), QStringLiteral("Boots"), QStringLiteral("Cloak"),
                           QStringLiteral("Ring"), QStringLiteral("Acorn")}));
    QVERIFY(Action("SortByGP")->isChecked());
}

void TestListMenu::rollShowsOnlyThePicks()
{
    Catalogue().Items.Clear();
    for (int i = 0; i < 40; ++i) {
        TItemRec r;
        r.SetName("Gem " + std::to_string(i));
        r.Kind = 5;
        r.XPValue = i * 10;
        // Spreads the values between 50 and 949 without repeats, as 131 and 900 share no factor:
        // item 1 gets 181 and item 7 gets 50 + 917 % 900 = 67. With no equal values the order by
        // GP has a single right answer.
        r.GPValue = 50 + (i * 131) % 900;
        Catalogue().Items.Append(r);
    }
    ShowTable();
    Action("SortByGP")->trigger();
    // What the core rolls from the seed over the whole list.
    const std::vector<int> expected = RollHoard(Catalogue().Items, {TValueField::GP, 3000, 0, 2026}).Picks;

    std::vector<int> picks;
    // The driver must exist before the menu entry is chosen, because the modal dialog holds up
    // that call until it closes. The lambda works the dialog in the meantime.
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<THoardDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Roll a Hoard"));
        dialog->Budget->setText(QStringLiteral("3000"));
        dialog->Seed->setText(QStringLiteral("2026"));
        QTest::mouseClick(dialog->RollButton, Qt::LeftButton);
        // The picks are read before the next click, which ends the dialog and applies them to the
        // list.
        picks = dialog->Picks();
        QTest::mouseClick(dialog->ShowOnly, Qt::LeftButton);
    });
    RightClickLine(0);
    Choose(OpenMenu(), "RollHoardAction");
    QVERIFY(driver.seen());

    // The same seed and budget must give the same picks through the dialog as through a direct
    // call of RollHoard, in the same order.
    QCOMPARE(picks, expected);
    // With only one or two picks the order and the counter would hardly be tested.
    QVERIFY(picks.size() >= 3);
    // Listed: exactly the picks, by GP; the counter says so.
    std::vector<int> byValue = picks;
    // The picks come in the order they were rolled but are listed by GP, so the expected lines are
    // sorted in the same way first.
    std::stable_sort(byValue.begin(), byValue.end(),
                     [](int a, int b) { return Catalogue().Items[a].GPValue > Catalogue().Items[b].GPValue; });
    QCOMPARE(ListLines(), Names(byValue));
    QCOMPARE(MainWindow()->Current->text(), QString::number(picks.size()));
    QCOMPARE(MainWindow()->Total->text(), QStringLiteral("40"));
    // The Shown flag must be set for the picks and cleared for the other records, as the list is
    // built from the items shown.
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        QCOMPARE(Catalogue().Items[i].Shown, std::find(picks.begin(), picks.end(), i) != picks.end());
    // Minimized puts out the hoard, in the list's order.
    QCOMPARE(MainWindow()->OutputDialog()->SelectedItems(2), byValue);

    // The full list again, still by GP.
    RightClickLine(0);
    Choose(OpenMenu(), "RestoreListAction");
    QCOMPARE(MainWindow()->ItemList->count(), 40);
    QCOMPARE(MainWindow()->SortKey(), TSortKey::GP);
}

void TestListMenu::rollFromTheListedItemsOnly()
{
    FillDoubles();
    ShowTable();
    ChooseShowOnly(2); // clothing: Cloak and Boots
    QCOMPARE(MainWindow()->ItemList->count(), 2);
    QSet<int> picked;
    // One roll proves little, so the picks of twelve are collected in a set. An item outside the
    // filter that turned up in just one round would remain in it.
    for (int round = 0; round < 12; ++round) {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<THoardDialog*>(modal);
            QVERIFY(dialog);
            // Far above the 200 GP that Cloak and Boots are worth together, so the budget shuts
            // neither of them out.
            dialog->Budget->setText(QStringLiteral("100000"));
            QTest::mouseClick(dialog->RollAgain, Qt::LeftButton);
            for (const int i : dialog->Picks())
                picked.insert(i);
            QTest::mouseClick(dialog->CloseButton, Qt::LeftButton);
        });
        MainWindow()->RollHoardClick();
        QVERIFY(driver.seen());
    }
    // Equality checks both directions: nothing but records 2 and 4 was picked, and each of them
    // was picked at least once.
    QCOMPARE(picked, (QSet<int> {2, 4}));
}

void TestListMenu::closingTheRollChangesNothing()
{
    FillDoubles();
    ShowTable();
    Action("SortByXP")->trigger();
    MainWindow()->ItemList->setCurrentRow(2);
    // The table itself is copied, not just the names, so a changed flag or value in a record can
    // be noticed after the dialog has closed.
    const TItemTable before = Copy(Catalogue().Items);
    const QStringList lines = ListLines();
    const int current = Catalogue().CurrentItem;
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<THoardDialog*>(modal);
        QVERIFY(dialog);
        dialog->Budget->setText(QStringLiteral("2000"));
        QTest::mouseClick(dialog->RollButton, Qt::LeftButton);
        // There has to be a roll to throw away, or closing the dialog would not test anything.
        QVERIFY(!dialog->Picks().empty());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    MainWindow()->RollHoardClick();
    QVERIFY(driver.seen());
    QVERIFY(Catalogue().Items == before);
    QCOMPARE(ListLines(), lines);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 2);
    QCOMPARE(Catalogue().CurrentItem, current);
    QVERIFY(!Catalogue().TableChanged());
}

void TestListMenu::rollOverDoubledNames()
{
    // Both Ring lines stand for the last Ring (record 3): the first Ring
    // cannot be reached from the list, so it is never picked, and the hoard
    // listed is the hoard rolled.
    FillDoubles();
    ShowTable();
    Action("SortByGP")->trigger();
    QSet<int> picked;
    for (int round = 0; round < 8; ++round) {
        std::vector<int> picks;
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<THoardDialog*>(modal);
            QVERIFY(dialog);
            dialog->Budget->setText(QStringLiteral("100000"));
            // Three picks out of four candidates, records 1 to 4, so a round leaves one out and
            // the set must fill up over several rounds.
            dialog->Count->setValue(3);
            QTest::mouseClick(dialog->RollAgain, Qt::LeftButton);
            picks = dialog->Picks();
            QTest::mouseClick(dialog->ShowOnly, Qt::LeftButton);
        });
        MainWindow()->RollHoardClick();
        QVERIFY(driver.seen());
        QCOMPARE(picks.size(), std::size_t {3});
        std::vector<int> listed = MainWindow()->OutputDialog()->SelectedItems(2);
        // Both lists are sorted by record number before the comparison, since one is in the list's
        // order and the other in the order rolled.
        std::sort(listed.begin(), listed.end());
        std::sort(picks.begin(), picks.end());
        QCOMPARE(listed, picks);
        for (const int i : picks)
            picked.insert(i);
        // Shows all the items again. Without this the next round could draw only from the three
        // picks still listed.
        MainWindow()->NumberPanelClick();
    }
    QVERIFY(!picked.contains(0));
    QVERIFY(!picked.contains(5)); // GP -1: never a candidate
    QCOMPARE(picked, (QSet<int> {1, 2, 3, 4}));
}

void TestListMenu::openInItsOwnWindow()
{
    FillDoubles();
    ShowTable();
    RightClickLine(1); // Boots
    Choose(OpenMenu(), "OpenItemWindowAction");
    // Searches the main window's direct children only, so the count covers item windows that
    // belong to it and nothing nested deeper.
    const QList<TItemShow*> windows = MainWindow()->findChildren<TItemShow*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.constFirst()->isVisible());
    QCOMPARE(windows.constFirst()->windowTitle(), QStringLiteral("Boots"));
}

void TestListMenu::printListedOpensMinimized()
{
    FillDoubles();
    ShowTable();
    bool checked = false;
    {
        // The inner block ends this driver's life before a second one is set up for the next
        // dialog.
        ModalDriver driver([&](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(MainWindow()->OutputDialog()));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Printing..."));
            QVERIFY(!MainWindow()->Form2()->BFull->isEnabled());
            QVERIFY(!MainWindow()->Form2()->BCurrent->isEnabled());
            QVERIFY(MainWindow()->Form2()->Minimized->isEnabled());
            QCOMPARE(MainWindow()->Form2()->focusWidget(), static_cast<QWidget*>(MainWindow()->Form2()->Minimized));
            // Set after the checks: one that fails leaves the lambda early, so the flag stays
            // false and is caught outside.
            checked = true;
            QTest::mouseClick(MainWindow()->Form2()->BitBtn1, Qt::LeftButton);
        });
        RightClickLine(0);
        Choose(OpenMenu(), "PrintListedAction");
        QVERIFY(driver.seen());
    }
    QVERIFY(checked);
    // The top-bar buttons open it with every choice, as before.
    ModalDriver driver([&](QWidget*) {
        // The dialog is the same object as before, so the choices disabled for the listed items
        // must have been enabled again, and the focus must be back on the first of them.
        QVERIFY(MainWindow()->Form2()->BFull->isEnabled());
        QVERIFY(MainWindow()->Form2()->BCurrent->isEnabled());
        QCOMPARE(MainWindow()->Form2()->focusWidget(), static_cast<QWidget*>(MainWindow()->Form2()->BFull));
        QTest::mouseClick(MainWindow()->Form2()->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(MainWindow()->SaveItems, Qt::LeftButton);
    QVERIFY(driver.seen());
}

void TestListMenu::savedListedItemsFollowTheOrder()
{
    FillDoubles();
    ShowTable();
    Action("SortByXP")->trigger();
    const QString path = m_work->filePath(QStringLiteral("listed.ind"));
    ModalDriver driver([&](QWidget*) {
        // The dialog opens set for printing, so it is switched to saving before the file name is
        // entered.
        MainWindow()->Form2()->PannelClick(); // to saving
        MainWindow()->Form2()->ItemIndex->setText(path);
        // Space on the focused choice works like a click on it, which writes the file and lets the
        // call below return.
        QTest::keyClick(MainWindow()->Form2()->Minimized, Qt::Key_Space);
    });
    MainWindow()->PrintListedClick();
    QVERIFY(driver.seen());
    QStringList names;
    const QList<QByteArray> lines = FileBytes(path).split('\n');
    // An item's name stands two lines above its "XP Value:" line, so names are found by looking
    // ahead. The bound keeps i + 2 inside the list, and trimming removes the carriage return left
    // by splitting at the line feed.
    for (int i = 0; i + 2 < lines.size(); ++i)
        if (lines.at(i + 2).startsWith("XP Value:"))
            names.push_back(QString::fromLatin1(lines.at(i).trimmed()));
    // The lines' items in the list's order; both Ring lines are the last Ring.
    QCOMPARE(names,
             (QStringList {QStringLiteral("Cloak"), QStringLiteral("axe"), QStringLiteral("Boots"),
                           QStringLiteral("Ring"), QStringLiteral("Ring"), QStringLiteral("Wand")}));
    // XP 200 with GP 700 belongs to record 3 alone, so finding the pair twice shows that both Ring
    // lines put out the last Ring.
    QCOMPARE(FileBytes(path).count("XP Value:  200\r\nGP Value:  700\r\n"), 2);
    QCOMPARE(FileBytes(path).count("XP Value:  500\r\n"), 2); // axe and Boots; the first Ring never
}

QTEST_MAIN(TestListMenu)
#include "test_listmenu.moc"
