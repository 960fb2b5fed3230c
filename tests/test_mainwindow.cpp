// Tests of the main window: the item list and its order, the editor's commits, add, delete, kinds, load and save.
// Also the spin edits, the resize rule and the status bar.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "catalogue/Notify.h"
#include "catalogue/TChange.h"
#include "catalogue/TItemShow.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "controls/SpinEdit.h"
#include "files/DataFile.h"
#include "files/FileNames.h"
#include "files/LastFile.h"
#include "files/OpenFile.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// A table of items named after `names`; each record's XP value is its index
// times 100, so the editor tells which record it shows.
void FillTable(const QStringList& names)
{
    // Starting from a cleared table makes a record's index equal its place in `names`, which every
    // later check by index relies on. The window is not touched here, so a caller has to open or
    // refresh it before the list shows these items.
    Catalogue().Items.Clear();
    // MakeItem takes name, kind, XP, GP, source and description lines, in that order. The third
    // name, for example, becomes record 2 with kind 6, XP 200, GP 2, source "Src 2" and no
    // description, so both the XP box and the source box give away the record behind a line.
    for (int i = 0; i < names.size(); ++i)
        Catalogue().Items.Append(MakeItem({names.at(i), 6, i * 100, i, QStringLiteral("Src %1").arg(i), {}}));
}

// How often the list was filled anew: unchanged, the lines were only moved between.
int ListFills()
{
    // Tests use this count as a difference: they read it before an action and compare it with a
    // second reading afterwards. Equal readings mean that the lines were kept, which looking at
    // the texts alone could not prove.
    return MainWindow()->ItemList->Fills();
}

// `kind` indexes the icon table without a check, so it must lie in 0 to KindCount - 1. It is
// converted to the same pixel format as ShownIconImage, because QImage comparison works on whole
// images and the two sources need not share a format.
QImage IconImage(int kind)
{
    // The 32 by 32 size is part of the comparison, since two QImages of different sizes are
    // unequal. If the icon label in the window were given another size, this number would have to
    // follow.
    return KindIcons[static_cast<std::size_t>(kind)].pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The counterpart of IconImage, read from the label the user sees. Comparing the two tells whether
// the window redrew the icon, which the Kind field of the record alone would not show.
QImage ShownIconImage()
{
    // The pixmap goes through the same conversion to ARGB32 as in IconImage. Dropping it on one
    // side could make equal pictures compare as different.
    return MainWindow()->ItemIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a companion named with
// _data once for each row of that table. init and cleanup run around each of those rows, so a row
// starts with fresh windows and may leave its items, its answers and its temporary files behind.
class TestMainWindow : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void captionNamesFileAndMarksChanges();
    void twoWindowsOverTwoLists();
    void standardKeys_data();
    void standardKeys();
    void deleteKeyInTextBoxesDeletesText_data();
    void deleteKeyInTextBoxesDeletesText();
    void keyboardReachesEveryMouseCommand();

    void listOrderAndMapping_data();
    void listOrderAndMapping();
    void keyboardInList();
    void hiddenItemsAndCounters();
    void emptyTable();
    void everythingHidden();
    void typingCommitsInPlace_data();
    void typingCommitsInPlace();
    void leavingEditorResorts_data();
    void leavingEditorResorts();
    void addItem_data();
    void addItem();
    void deleteItem_data();
    void deleteItem();
    void deleteAfterEditNamesEditedItem_data();
    void deleteAfterEditNamesEditedItem();
    void leavingUnchangedKeepsList();
    void leavingAfterEditKeepsItem_data();
    void leavingAfterEditKeepsItem();
    void clickAfterEditSelectsClickedItem_data();
    void clickAfterEditSelectsClickedItem();
    void longDescriptionShownWhole();
    void changeKind_data();
    void changeKind();
    void spinEdits_data();
    void spinEdits();
    void spinArrowButtons();
    void resizeRule_data();
    void resizeRule();
    void stepProgress_data();
    void stepProgress();
    void statusBar();
    void shortWorkDrawsNothingMeanwhile();
    void refillDrawsOnlyWhatChanged();
    void textSetLetterByLetter();
    void longWorkShowsGaugeAndStatus();
    void longStatusKeepsItsEnd_data();
    void longStatusKeepsItsEnd();
    void memoParagraphs_data();
    void memoParagraphs();
    void displayLinesOfAnEarlierVersion();
    void descriptionCut_data();
    void descriptionCut();
    void memoLimit();
    void windows1252Name_data();
    void windows1252Name();
    void windows1252DescriptionReload();
    void proposeDataFileName_data();
    void proposeDataFileName();
    void dialogProposal_data();
    void dialogProposal();
    void mergeWithMultDown();
    void openExchangeFiles_data();
    void openExchangeFiles();
    void openTextImportFile_data();
    void openTextImportFile();
    void replaceWithMultUp_data();
    void replaceWithMultUp();
    void failedReplaceKeepsItems();
    void openingWhatNeverEndsIsRefused_data();
    void openingWhatNeverEndsIsRefused();
    void cancelledDialog_data();
    void cancelledDialog();
    void saveAndReload();
    void closeAsksAboutChanges_data();
    void closeAsksAboutChanges();
    void saveKeyWritesOwnFile_data();
    void saveKeyWritesOwnFile();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void addedFileLeavesListItsOwn();
    void multShowsItsState();
    void tabGoesDownTheEditor();
    void newItemTypedWithTab();
    void doubleNameRefused_data();
    void doubleNameRefused();
    void commandsStoreTypedTextFirst_data();
    void commandsStoreTypedTextFirst();
    void pasteFromEmptyClipboard_data();
    void pasteFromEmptyClipboard();

private:
    // Fills the table and brings the window to a known, unchanged state. Tests that must hide
    // items or build records by hand do the same steps themselves, since a record has to be
    // complete before the window lists it.
    void ShowTable(const QStringList& names);
};

void TestMainWindow::initTestCase()
{
    // Runs once, before the first test, for what the whole run shares. Anything that a single row
    // could alter belongs in init instead, which is repeated for each row.
    InitWindowTests();
}

void TestMainWindow::init()
{
    // The per-case setup comes before the windows are made, and the main window is shown last. It
    // is therefore already up when a test fills the table, which is why the tests call
    // OpenMainWindow or RefreshItemList again after they have changed the items directly.
    InitCase();
    Windows().CreateWindows();
    ShowMainWindow();
}

void TestMainWindow::cleanup()
{
    // Qt Test calls this after a failed row as well. A failing QCOMPARE returns from the test
    // function at once, so the tidying that must happen in any case belongs here and not at the
    // end of a test.
    CleanupCase();
}

void TestMainWindow::ShowTable(const QStringList& names)
{
    // The order matters. The records must be in the table before the window is opened over them,
    // and the changed mark is taken away last, so whatever filling and opening did to it is gone.
    // A mark found later in the test then comes from the test's own actions.
    FillTable(names);
    Windows().OpenMainWindow();
    Catalogue().SetTableChanged(false);
}

void TestMainWindow::listOrderAndMapping_data()
{
    // `names` is the table order and `lines` the order expected in the list. Clicking `line` must
    // lead to `record`, which is an index into `names`.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("record");

    const QStringList abab {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")};
    const QStringList abLines {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B")};
    QTest::newRow("lower-case a leads to the third record") << abab << abLines << 1 << 2;
    QTest::newRow("upper-case A leads to the first record") << abab << abLines << 0 << 0;
    QTest::newRow("upper-case B leads to the fourth record") << abab << abLines << 3 << 3;

    const QStringList rings {QStringLiteral("Sword"),  QStringLiteral("Axe"),   QStringLiteral("Cloak"),
                             QStringLiteral("Ring"),   QStringLiteral("Boots"), QStringLiteral("Helm"),
                             QStringLiteral("Dagger"), QStringLiteral("Ring")};
    const QStringList ringLines {QStringLiteral("Axe"),    QStringLiteral("Boots"), QStringLiteral("Cloak"),
                                 QStringLiteral("Dagger"), QStringLiteral("Helm"),  QStringLiteral("Ring"),
                                 QStringLiteral("Ring"),   QStringLiteral("Sword")};
    // Both lines with the text "Ring" lead to the later record. Two items of one name cannot be
    // told apart from the list, and the expected answer for either line is 7, never 3.
    QTest::newRow("first Ring line leads to record 7") << rings << ringLines << 5 << 7;
    QTest::newRow("second Ring line leads to record 7") << rings << ringLines << 6 << 7;

    QTest::newRow("an empty name sorts first")
        << QStringList {QStringLiteral("zed"), QString(), QStringLiteral("Alpha")}
        << QStringList {QString(), QStringLiteral("Alpha"), QStringLiteral("zed")} << 0 << 1;
    QTest::newRow("accented names are ordered without case")
        << QStringList {QStringLiteral("\u00C9p\u00E9e"), QStringLiteral("\u00E9cu"), QStringLiteral("Dague")}
        << QStringList {QStringLiteral("Dague"), QStringLiteral("\u00E9cu"), QStringLiteral("\u00C9p\u00E9e")} << 2
        << 0;
}

void TestMainWindow::listOrderAndMapping()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(int, record);

    // After opening, the first line is current and both counters show the number of names, since
    // no item is hidden here. These are the starting conditions that the click below changes.
    ShowTable(names);
    QCOMPARE(ListLines(), lines);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QCOMPARE(MainWindow()->Current->text(), QString::number(names.size()));
    QCOMPARE(MainWindow()->Total->text(), QString::number(names.size()));

    // After the click, the list, the catalogue's CurrentItem and SelectedLine, and the editor have
    // to agree. With two items named Ring the name proves nothing, but XP 700 and "Src 7" show
    // that record 7 and not record 3 is in the editor.
    ClickLine(line);
    QCOMPARE(MainWindow()->ItemList->currentRow(), line);
    QCOMPARE(Catalogue().CurrentItem, record);
    QCOMPARE(Catalogue().SelectedLine, line);
    QCOMPARE(MainWindow()->IName->text(), names.at(record));
    QCOMPARE(MainWindow()->XP->value(), record * 100);
    QCOMPARE(MainWindow()->Page->text(), QStringLiteral("Src %1").arg(record));
    // The mapping names the same record when asked directly.
    QCOMPARE(MainWindow()->FindItemByListIndex(line), record);
}

void TestMainWindow::keyboardInList()
{
    ShowTable({QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")});
    MainWindow()->ItemList->setFocus();
    QTest::keyClick(MainWindow()->ItemList, Qt::Key_Down);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 1);
    QCOMPARE(Catalogue().CurrentItem, 0);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("b"));
    QTest::keyClick(MainWindow()->ItemList, Qt::Key_End);
    QCOMPARE(Catalogue().CurrentItem, 1);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("C"));
    QCOMPARE(Catalogue().SelectedLine, 2);
}

void TestMainWindow::hiddenItemsAndCounters()
{
    // FillTable is used here because the Shown flag has to be cleared before the window builds its
    // list. ShowTable would have listed all three items first.
    FillTable({QStringLiteral("Wand"), QStringLiteral("Orb"), QStringLiteral("Cup")});
    Catalogue().Items[1].Shown = false;
    Windows().OpenMainWindow();
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Cup"), QStringLiteral("Wand")}));
    // Current counts the lines in the list and Total the records in the table, so one hidden item
    // out of three gives 2 and 3.
    QCOMPARE(MainWindow()->Current->text(), QStringLiteral("2"));
    QCOMPARE(MainWindow()->Total->text(), QStringLiteral("3"));
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Cup"));
    // The first line is "Cup", which is record 2. A mapping that skipped the hidden record wrongly
    // would give 1 here.
    QCOMPARE(Catalogue().CurrentItem, 2);
}

void TestMainWindow::emptyTable()
{
    // With no record there is nothing the editor could write to, so the panel is disabled,
    // EditorReady is false and the boxes are blank. The commands below must cope with that state.
    ShowTable({});
    QCOMPARE(MainWindow()->ItemList->count(), 0);
    QCOMPARE(MainWindow()->Current->text(), QStringLiteral("0"));
    QCOMPARE(MainWindow()->Total->text(), QStringLiteral("0"));
    QVERIFY(!MainWindow()->InfoPanel->isEnabled());
    QVERIFY(!Catalogue().EditorReady);
    QVERIFY(MainWindow()->IName->text().isEmpty());
    QVERIFY(MainWindow()->Desc->toPlainText().isEmpty());

    // Leaving the (disabled) editor and changing kinds do nothing.
    MainWindow()->INameExit();
    MainWindow()->ItemIconClick();
    QCOMPARE(Catalogue().ItemCount(), 0);

    // The refusal for a table with no item has the same text as the one for a single item. It is
    // an error and not a question, so no answer has to be primed.
    QTest::mouseClick(MainWindow()->DeleteItem, Qt::LeftButton);
    QCOMPARE(ShownTexts(), QStringList {QStringLiteral("Cannot delete last item")});
    QCOMPARE(Catalogue().ItemCount(), 0);

    // Add also has to work without a current item. It makes one record with an empty name, which
    // shows as one line of empty text, and it switches the editor on again.
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 1);
    QCOMPARE(ListLines(), QStringList {QString()});
    QVERIFY(MainWindow()->InfoPanel->isEnabled());
    QVERIFY(Catalogue().EditorReady);
    QCOMPARE(Catalogue().Items[0].Kind, NewItemKind);
    QCOMPARE(MainWindow()->Current->text(), QStringLiteral("1"));
    QCOMPARE(MainWindow()->Total->text(), QStringLiteral("1"));
}

void TestMainWindow::everythingHidden()
{
    // The records must be hidden before the window is opened, so the list is built without a
    // single line. The table itself stays at two items, which separates this case from the empty
    // table.
    FillTable({QStringLiteral("Wand"), QStringLiteral("Orb")});
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        Catalogue().Items[i].Shown = false;
    Windows().OpenMainWindow();
    // An empty list with items behind it: nothing is shown or editable.
    QCOMPARE(MainWindow()->ItemList->count(), 0);
    QCOMPARE(MainWindow()->Current->text(), QStringLiteral("0"));
    QCOMPARE(MainWindow()->Total->text(), QStringLiteral("2"));
    QVERIFY(!MainWindow()->InfoPanel->isEnabled());
    QVERIFY(!Catalogue().EditorReady);
    QVERIFY(MainWindow()->IName->text().isEmpty());
    // The editor's boxes are blank now. Had leaving the editor still committed, the blank name
    // would have gone into a record, and the check that record 0 is still "Wand" would notice it.
    MainWindow()->INameExit();
    QCOMPARE(QString::fromLatin1(Catalogue().Items[0].Name), QStringLiteral("Wand"));
    // Add makes a listed item even so.
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    // The new record is appended as number 2 and is shown. The two others stay hidden, so the list
    // holds that one line while the table holds three items.
    QCOMPARE(Catalogue().ItemCount(), 3);
    QCOMPARE(ListLines(), QStringList {QString()});
    QCOMPARE(Catalogue().CurrentItem, 2);
    QVERIFY(MainWindow()->InfoPanel->isEnabled());
}

void TestMainWindow::typingCommitsInPlace_data()
{
    // A "\b" in `typed` stands for the Backspace key and other characters are typed as they are.
    // `line` is the place in the sorted list, and `name` is what the record must hold at the end.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");

    // Axe, Boots, Cloak, Dagger: type into the name of one of them.
    QTest::newRow("append one character") << 2 << QStringLiteral("s") << QStringLiteral("Cloaks");
    QTest::newRow("name that would sort first")
        << 3 << QStringLiteral(" of Aardvarks") << QStringLiteral("Dagger of Aardvarks");
    QTest::newRow("backspace to empty") << 0 << QStringLiteral("\b\b\b") << QString();
}

void TestMainWindow::typingCommitsInPlace()
{
    QFETCH(int, line);
    QFETCH(QString, typed);
    QFETCH(QString, name);

    // Sorted, the lines Axe, Boots, Cloak, Dagger are records 1, 3, 2 and 0. The record is read
    // from the catalogue after the click, because the line number would be the wrong index for
    // most of them.
    ShowTable({QStringLiteral("Dagger"), QStringLiteral("Axe"), QStringLiteral("Cloak"), QStringLiteral("Boots")});
    ClickLine(line);
    const int record = Catalogue().CurrentItem;
    const QStringList before = ListLines();
    const int fills = ListFills();

    // A pending source edit reaches the record only with the next keystroke in the name.
    MainWindow()->Page->setFocus();
    // The old source is selected first so that typing replaces it. The record must still hold
    // "Src" and its number afterwards: typing in the source box alone commits nothing.
    MainWindow()->Page->selectAll();
    QTest::keyClicks(MainWindow()->Page, QStringLiteral("DMG p.12"));
    QCOMPARE(QString::fromLatin1(Catalogue().Items[record].Source), QStringLiteral("Src %1").arg(record));

    MainWindow()->IName->setFocus();
    // The false means without selecting. The caret goes behind the last letter, so what is typed
    // is appended and Backspace takes letters from the end.
    MainWindow()->IName->end(false);
    // The keys are sent one at a time so that the checks run after each of them. For "Axe" and
    // three Backspaces the record must read "Ax", "A" and then the empty string, with the list
    // line following each time.
    for (const QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(MainWindow()->IName, Qt::Key_Backspace);
        else
            QTest::keyClicks(MainWindow()->IName, QString(c));
        // Every keystroke writes through at once, and the line changes in place.
        QCOMPARE(AnsiToUnicode(Catalogue().Items[record].Name), MainWindow()->IName->text());
        // The line takes the new text but keeps its place, and the list is not filled anew.
        // Sorting at each keystroke would move the line away from under the user who is still
        // typing.
        QCOMPARE(MainWindow()->ItemList->LineText(line), MainWindow()->IName->text());
        QCOMPARE(ListFills(), fills);
        QCOMPARE(MainWindow()->ItemList->currentRow(), line);
    }
    // The source typed earlier is in the record now as well. A keystroke in the name commits the
    // other pending boxes along with it.
    QCOMPARE(AnsiToUnicode(Catalogue().Items[record].Name), name);
    QCOMPARE(QString::fromLatin1(Catalogue().Items[record].Source), QStringLiteral("DMG p.12"));
    QVERIFY(Catalogue().TableChanged());

    // The expected list is the earlier one with a single text exchanged, so it may be out of order
    // at this moment. Sorting waits until the editor is left.
    QStringList expected = before;
    expected[line] = name;
    QCOMPARE(ListLines(), expected);
    QCOMPARE(Catalogue().ItemCount(), 4);
}

void TestMainWindow::leavingEditorResorts_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("line"); // selected afterwards
    QTest::addColumn<QString>("shown"); // in the editor afterwards
    const QString amulet = QStringLiteral("Amulet");
    QTest::newRow("focus to the list") << QStringLiteral("ItemList") << 0 << amulet;
    QTest::newRow("click into the quick-search box") << QStringLiteral("Quick") << 0 << amulet;
    QTest::newRow("click on the load button") << QStringLiteral("LoadDataIcon") << 0 << amulet;
    QTest::newRow("click on the save button") << QStringLiteral("SaveDataIcon") << 0 << amulet;
    // The click runs after the commit: it picks the line under the pointer in the new order.
    QTest::newRow("click on the last line") << QStringLiteral("line 3") << 3 << QStringLiteral("Dagger");
}

void TestMainWindow::leavingEditorResorts()
{
    QFETCH(QString, target);
    QFETCH(int, line);
    QFETCH(QString, shown);

    ShowTable({QStringLiteral("Dagger"), QStringLiteral("Axe"), QStringLiteral("Cloak"), QStringLiteral("Boots")});
    ClickLine(2); // Cloak, record 2
    QCOMPARE(Catalogue().CurrentItem, 2);
    MainWindow()->IName->setFocus();
    MainWindow()->IName->selectAll();
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("Amulet"));
    // The focus goes from the name to the description and on to the source, all inside the editor.
    // That must not count as leaving it, which the unsorted third line confirms just below.
    MainWindow()->Desc->setFocus();
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral("Glows."));
    MainWindow()->Page->setFocus();
    MainWindow()->Page->selectAll();
    QTest::keyClicks(MainWindow()->Page, QStringLiteral("Tome 3"));
    // Not yet sorted: the renamed line is still third.
    QCOMPARE(MainWindow()->ItemList->LineText(2), QStringLiteral("Amulet"));

    if (target == QStringLiteral("line 3")) {
        ClickLine(3);
    } else {
        // The widget is found by its object name, so these names are part of what the test relies
        // on. The check on the pointer stops the row if one is renamed.
        QWidget* w = MainWindow()->findChild<QWidget*>(target);
        QVERIFY(w);
        // The list only gets the focus here, because a click would also select a line and blur
        // what is tested. The other widgets get a real click, which moves the focus as a user
        // would.
        if (target == QStringLiteral("ItemList"))
            w->setFocus(Qt::TabFocusReason);
        else
            QTest::mouseClick(w, Qt::LeftButton);
    }

    // The commit took name, source and description, then the list was refilled and sorted.
    QCOMPARE(QString::fromLatin1(Catalogue().Items[2].Name), QStringLiteral("Amulet"));
    // All three boxes must have been stored although the focus was only in the last of them when
    // the editor was left.
    QCOMPARE(QString::fromLatin1(Catalogue().Items[2].Source), QStringLiteral("Tome 3"));
    QCOMPARE(UnpackDescription(Catalogue().Items[2]), std::vector<AnsiString> {"Glows."});
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("Amulet"), QStringLiteral("Axe"), QStringLiteral("Boots"),
                           QStringLiteral("Dagger")}));
    QCOMPARE(MainWindow()->ItemList->currentRow(), line);
    QCOMPARE(MainWindow()->IName->text(), shown);
    QCOMPARE(AnsiToUnicode(Catalogue().Items[Catalogue().CurrentItem].Name), shown);
    QVERIFY(Catalogue().TableChanged());
    // Load and save were cancelled (no name primed): nothing else changed.
    QCOMPARE(Catalogue().ItemCount(), 4);
    QVERIFY(MessageBox::shown().empty());
}

void TestMainWindow::addItem_data()
{
    // `count` is the number of records expected afterwards, hidden ones included. `messages` holds
    // the texts of the boxes shown, in order.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("hiddenIndex"); // -1: none
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("messages");

    const QStringList five {QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"),
                            QStringLiteral("A")};
    const QString refused = QStringLiteral("An empty item alread exists, use it first before creating a new one.");
    // One click appends a sixth record. In the next row the second click finds that record still
    // without a name, refuses, and leaves the count at 6.
    QTest::newRow("add to five items") << five << -1 << 1 << 6 << QStringList {};
    QTest::newRow("second add refused") << five << -1 << 2 << 6 << QStringList {refused};
    // The refusal does not depend on how the empty item came about. Here it was in the table from
    // the start, so the very first click is refused.
    QTest::newRow("an existing empty item refuses")
        << QStringList {QStringLiteral("A"), QString()} << -1 << 1 << 2 << QStringList {refused};
    // The empty item is found wherever it is, and listed and shown to be used.
    QTest::newRow("a hidden empty item refuses too")
        << QStringList {QStringLiteral("A"), QString()} << 1 << 1 << 2 << QStringList {refused};
    // The table may be empty to begin with, in which case Add makes record 0 without any message.
    QTest::newRow("empty table: the first item") << QStringList {} << -1 << 1 << 1 << QStringList {};
}

void TestMainWindow::addItem()
{
    QFETCH(QStringList, names);
    QFETCH(int, hiddenIndex);
    QFETCH(int, clicks);
    QFETCH(int, count);
    QFETCH(QStringList, messages);

    FillTable(names);
    // The hidden flag has to be set between filling the table and opening the window, which is why
    // ShowTable is not used. For the same reason the changed mark is cleared here by hand.
    if (hiddenIndex >= 0)
        Catalogue().Items[hiddenIndex].Shown = false;
    Windows().OpenMainWindow();
    Catalogue().SetTableChanged(false);
    // The size before the clicks tells the two outcomes apart further down: a larger count means
    // that an item was made, an equal one that the click was refused.
    const int before = Catalogue().ItemCount();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);

    QCOMPARE(ShownTexts(), messages);
    QCOMPARE(Catalogue().ItemCount(), count);
    // A refusal pointing at an item the user cannot see would be of no help, so the hidden item
    // must have been turned visible, listed and selected.
    if (!messages.isEmpty() && hiddenIndex >= 0) {
        // The empty item that refused is listed and in the editor.
        QVERIFY(Catalogue().Items[hiddenIndex].Shown);
        QCOMPARE(Catalogue().CurrentItem, hiddenIndex);
        QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QString());
    }
    if (count > before) {
        const TItemRec& r = Catalogue().Items[count - 1];
        QVERIFY(r.Name.empty());
        QCOMPARE(r.Kind, NewItemKind);
        QCOMPARE(r.XPValue, 0);
        QCOMPARE(r.GPValue, 0);
        QVERIFY(r.Source.empty());
        QCOMPARE(r.DescLen(), 0);
        QVERIFY(r.Shown);
        QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
        QCOMPARE(MainWindow()->ItemList->LineText(0), QString());
        QCOMPARE(Catalogue().CurrentItem, count - 1);
        QVERIFY(MainWindow()->IName->text().isEmpty());
        // The icon is compared as a picture because the new item's kind shows nowhere else in the
        // editor.
        QCOMPARE(ShownIconImage(), IconImage(NewItemKind));
        QVERIFY(Catalogue().TableChanged());
    } else {
        // A refused Add is no change to the list, not even when it made a hidden item visible. The
        // Shown flag does not count as an unsaved edit.
        QVERIFY(!Catalogue().TableChanged());
    }
    QCOMPARE(MainWindow()->Total->text(), QString::number(count));
}

void TestMainWindow::deleteItem_data()
{
    // A `line` of -1 means that no line is clicked. `answer` is what the question box would be
    // given, and rows in which no question is asked carry one all the same.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("hideAll");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("after"); // the table's names afterwards
    QTest::addColumn<int>("selected"); // the line selected after a delete
    QTest::addColumn<bool>("deselect"); // the line Ctrl+clicked off before the delete

    const QStringList five {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                            QStringLiteral("E")};
    QTest::newRow("OK deletes index 2 of 5")
        << five << false << 2 << int(QMessageBox::Ok) << QStringList {QStringLiteral("Delet Item \"C\" ?")}
        << QStringList {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("E")} << 2
        << false;
    // The next line's item is selected, the previous one's at the end.
    QTest::newRow("OK deletes the last line")
        << five << false << 4 << int(QMessageBox::Ok) << QStringList {QStringLiteral("Delet Item \"E\" ?")}
        << QStringList {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")} << 3
        << false;
    QTest::newRow("Cancel keeps everything")
        << five << false << 2 << int(QMessageBox::Cancel) << QStringList {QStringLiteral("Delet Item \"C\" ?")} << five
        << 2 << false;
    // The last remaining item cannot be deleted, so the refusal comes in place of the question,
    // and the primed OK must not get through.
    QTest::newRow("last item") << QStringList {QStringLiteral("Solo")} << false << 0 << int(QMessageBox::Ok)
                               << QStringList {QStringLiteral("Cannot delete last item")}
                               << QStringList {QStringLiteral("Solo")} << 0 << false;
    QTest::newRow("empty table") << QStringList {} << false << -1 << int(QMessageBox::Ok)
                                 << QStringList {QStringLiteral("Cannot delete last item")} << QStringList {} << -1
                                 << false;
    // Here the table has five items but the list has no line. The message must then be about the
    // missing selection and not about the last item.
    QTest::newRow("no line selected") << five << true << -1 << int(QMessageBox::Ok)
                                      << QStringList {QStringLiteral("No Item Selected")} << five << -1 << false;
    QTest::newRow("line deselected by Ctrl+click")
        << five << false << 1 << int(QMessageBox::Ok) << QStringList {QStringLiteral("No Item Selected")} << five << 1
        << true;
    const QStringList rings {QStringLiteral("Ring"), QStringLiteral("Cup"), QStringLiteral("Ring")};
    QTest::newRow("of two Rings the later one goes")
        << rings << false << 2 << int(QMessageBox::Ok) << QStringList {QStringLiteral("Delet Item \"Ring\" ?")}
        << QStringList {QStringLiteral("Ring"), QStringLiteral("Cup")} << 1 << false;
}

void TestMainWindow::deleteItem()
{
    QFETCH(QStringList, names);
    QFETCH(bool, hideAll);
    QFETCH(int, line);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, after);
    QFETCH(int, selected);
    QFETCH(bool, deselect);

    FillTable(names);
    if (hideAll)
        for (int i = 0; i < Catalogue().ItemCount(); ++i)
            Catalogue().Items[i].Shown = false;
    Windows().OpenMainWindow();
    if (line >= 0)
        ClickLine(line);
    // The list is in a scroll area, so the mouse events go to its viewport, at the middle of the
    // line's rectangle. The check afterwards makes sure that the line really lost its selection
    // before Delete is tried.
    if (deselect) {
        TItemListView* list = MainWindow()->ItemList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->LineRect(line).center());
        QVERIFY(!list->IsCurrentSelected());
    }
    const int fills = ListFills();

    // The answer must be set before the click, because the question comes up while the click is
    // being handled.
    MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    QTest::mouseClick(MainWindow()->DeleteItem, Qt::LeftButton);

    QCOMPARE(ShownTexts(), messages);
    // The first word of the message tells the kind of box to expect: a question with OK and
    // Cancel, or an error with OK alone. Reading the first message is possible because each row of
    // the table expects one.
    if (messages.constFirst().startsWith(QStringLiteral("Delet"))) {
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::ConfirmKind);
        QCOMPARE(MessageBox::shown().front().title, QStringLiteral("Confirm"));
        QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    } else {
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::ErrorKind);
        QCOMPARE(MessageBox::shown().front().title, QStringLiteral("Error"));
        QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // The names are read in table order, not from the sorted list, so a record removed from the
    // wrong place would show.
    QStringList names_after;
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        names_after.push_back(QString::fromLatin1(Catalogue().Items[i].Name));
    QCOMPARE(names_after, after);
    if (after.size() < names.size()) {
        // Refreshed: the later records moved down; the item that followed the
        // deleted one (the one before it, at the end) is selected and shown.
        QCOMPARE(MainWindow()->ItemList->currentRow(), selected);
        QCOMPARE(MainWindow()->IName->text(), MainWindow()->ItemList->LineText(selected));
        QCOMPARE(MainWindow()->Total->text(), QString::number(after.size()));
        QVERIFY(Catalogue().TableChanged());
    } else {
        // Not refreshed: the same lines, the same selection.
        QCOMPARE(ListFills(), fills);
        QCOMPARE(MainWindow()->ItemList->currentRow(), line);
        QCOMPARE(MainWindow()->ItemList->currentRow(), selected);
        QVERIFY(!Catalogue().TableChanged());
    }
    // The tag is a plain C string. Comparing it with a QByteArray compares the contents, where two
    // C strings would have compared addresses.
    if (QTest::currentDataTag() == QByteArrayLiteral("OK deletes index 2 of 5")) {
        // D and E moved down by one place, with their own values.
        QCOMPARE(Catalogue().Items[2].XPValue, 300);
        QCOMPARE(Catalogue().Items[3].XPValue, 400);
    }
}

void TestMainWindow::deleteAfterEditNamesEditedItem_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");
    // Cancel undoes the deletion and not the rename: the item stays in the list as "Zither".
    QTest::newRow("Cancel keeps it") << int(
        QMessageBox::Cancel) << QStringList {QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Zither")};
    QTest::newRow("OK deletes the edited item")
        << int(QMessageBox::Ok) << QStringList {QStringLiteral("Axe"), QStringLiteral("Boots")};
}

void TestMainWindow::deleteAfterEditNamesEditedItem()
{
    QFETCH(int, answer);
    QFETCH(QStringList, after);

    ShowTable({QStringLiteral("Boots"), QStringLiteral("Axe"), QStringLiteral("Cloak")});
    ClickLine(2); // Cloak
    MainWindow()->IName->setFocus();
    MainWindow()->IName->selectAll();
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("Zither"));
    MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    // The click takes the focus out of the name box first, which commits the edit and sorts the
    // list. The question must then name the item by its new name.
    QTest::mouseClick(MainWindow()->DeleteItem, Qt::LeftButton);
    // The commit ran first and kept the edited item selected, at its new line.
    QCOMPARE(ShownTexts(), QStringList {QStringLiteral("Delet Item \"Zither\" ?")});
    QCOMPARE(ListLines(), after);
}

namespace {

// The numbers are padded with zeros to three digits so that sorting by text gives the order of the
// numbers: "Item 002" comes before "Item 010", where "Item 2" would come after "Item 10". Up to
// 1000 names, line n is therefore record n.
QStringList Numbered(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'));
    return names;
}

} // namespace

// Into the editor and out again without typing: the list is not filled again
// and does not move.
void TestMainWindow::leavingUnchangedKeepsList()
{
    ShowTable(Numbered(300));
    ClickLine(250);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Item 250"));
    const int scroll = MainWindow()->ItemList->verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    const int fills = ListFills();
    // The click goes to the memo's viewport, the child that receives mouse events in a scroll
    // area. The focus checks after each click prove that the editor was really entered and really
    // left.
    QTest::mouseClick(MainWindow()->Desc->viewport(), Qt::LeftButton);
    QVERIFY(MainWindow()->Desc->hasFocus());
    QTest::mouseClick(MainWindow()->Quick, Qt::LeftButton);
    QVERIFY(MainWindow()->Quick->hasFocus());
    // No new fill, the same line, the same scroll position and no changed mark. A refill would
    // have been visible to the user as a jump of the list although nothing was edited.
    QCOMPARE(ListFills(), fills);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 250);
    QCOMPARE(MainWindow()->ItemList->verticalScrollBar()->value(), scroll);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Item 250"));
    QVERIFY(!Catalogue().TableChanged());
}

void TestMainWindow::leavingAfterEditKeepsItem_data()
{
    QTest::addColumn<QString>("name"); // typed over the name; empty: the description is edited instead
    QTest::addColumn<int>("line"); // of the edited item afterwards
    QTest::addColumn<bool>("sameScroll");

    // A `sameScroll` of true demands the same scroll position afterwards. False means that it is
    // not checked, since the item moved far enough for the list to have to scroll.
    QTest::newRow("description edited: nothing moves") << QString() << 250 << true;
    QTest::newRow("renamed to the top") << QStringLiteral("Aardvark Horn") << 0 << false;
    QTest::newRow("renamed to the end") << QStringLiteral("Zzz Pillow") << 299 << false;
    QTest::newRow("renamed, same place") << QStringLiteral("Item 249b") << 250 << true;
    QTest::newRow("renamed one place up") << QStringLiteral("Item 248b") << 249 << true;
}

void TestMainWindow::leavingAfterEditKeepsItem()
{
    QFETCH(QString, name);
    QFETCH(int, line);
    QFETCH(bool, sameScroll);

    ShowTable(Numbered(300));
    ClickLine(250);
    // The record index is kept because it does not change when the list is sorted, while the line
    // does. All checks of the stored data below go through it.
    const int record = Catalogue().CurrentItem;
    const int scroll = MainWindow()->ItemList->verticalScrollBar()->value();
    if (name.isEmpty()) {
        MainWindow()->Desc->setFocus();
        QTest::keyClicks(MainWindow()->Desc, QStringLiteral("Hums."));
    } else {
        MainWindow()->IName->setFocus();
        MainWindow()->IName->selectAll();
        QTest::keyClicks(MainWindow()->IName, name);
    }
    // The click into the quick-search box leaves the editor and so triggers the commit and, for a
    // new name, the sorting.
    QTest::mouseClick(MainWindow()->Quick, Qt::LeftButton);

    // The edited item is still the selected one, at its new line, in view.
    QCOMPARE(MainWindow()->ItemList->currentRow(), line);
    QCOMPARE(Catalogue().CurrentItem, record);
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()),
             AnsiToUnicode(Catalogue().Items[record].Name));
    QCOMPARE(MainWindow()->IName->text(), AnsiToUnicode(Catalogue().Items[record].Name));
    // The selected line must lie wholly inside the visible area. For a rename to the top or to the
    // end this means that the list scrolled along with the item.
    const QRect shown = MainWindow()->ItemList->LineRect(MainWindow()->ItemList->currentRow());
    QVERIFY(MainWindow()->ItemList->viewport()->rect().contains(shown));
    if (sameScroll)
        QCOMPARE(MainWindow()->ItemList->verticalScrollBar()->value(), scroll);
    if (name.isEmpty())
        QCOMPARE(UnpackDescription(Catalogue().Items[record]), std::vector<AnsiString> {"Hums."});
    QVERIFY(Catalogue().TableChanged());
}

void TestMainWindow::clickAfterEditSelectsClickedItem_data()
{
    // An empty `edit` means that the editor is entered but nothing is typed, "description" means
    // that text goes into the memo, and any other value is typed over the name.
    QTest::addColumn<QString>("edit"); // "", "description" or a new name
    QTest::addColumn<QString>("opens"); // "" or "window": a double-click opens the item window

    QTest::newRow("nothing typed") << QString() << QString();
    QTest::newRow("description typed") << QStringLiteral("description") << QString();
    QTest::newRow("renamed to the top") << QStringLiteral("Aardvark Horn") << QString();
    QTest::newRow("nothing typed, double-click") << QString() << QStringLiteral("window");
    QTest::newRow("description typed, double-click") << QStringLiteral("description") << QStringLiteral("window");
    QTest::newRow("renamed to the top, double-click") << QStringLiteral("Aardvark Horn") << QStringLiteral("window");
    // The clicked line moves one down when the list is sorted again.
    QTest::newRow("renamed above the clicked line") << QStringLiteral("Item 000a") << QString();
    QTest::newRow("renamed above the clicked line, double-click")
        << QStringLiteral("Item 000a") << QStringLiteral("window");
}

// A click on a line while the editor has the focus selects the item the user
// saw on that line, after the edit is stored.
void TestMainWindow::clickAfterEditSelectsClickedItem()
{
    QFETCH(QString, edit);
    QFETCH(QString, opens);

    ShowTable(Numbered(300));
    ClickLine(250);
    const int edited = Catalogue().CurrentItem;
    TItemListView* list = MainWindow()->ItemList;
    QVERIFY(list->viewport()->rect().contains(list->LineRect(246)));
    // The name and the point are noted before the edit. After a rename to the top the same point
    // would be over "Item 245", so a click resolved only after the sort would pick the wrong item.
    const QString targetName = list->LineText(246);
    const QPoint at = list->LineRect(246).center();
    if (edit == QLatin1String("description")) {
        MainWindow()->Desc->setFocus();
        QTest::keyClicks(MainWindow()->Desc, QStringLiteral("Hums."));
    } else if (!edit.isEmpty()) {
        MainWindow()->IName->setFocus();
        MainWindow()->IName->selectAll();
        QTest::keyClicks(MainWindow()->IName, edit);
    } else {
        // Even without typing, the focus has to be in the editor, so that the click on the list
        // leaves it and runs through the same path as after an edit.
        QTest::mouseClick(MainWindow()->Desc->viewport(), Qt::LeftButton);
    }
    // The focus may sit in a child of the editor panel, so the test asks for the ancestor and not
    // for one particular widget. Without the focus in there, the click below would not test a
    // commit at all.
    QVERIFY(MainWindow()->InfoPanel->isAncestorOf(QApplication::focusWidget()));

    // The point was taken before the edit. The press has to find the line the user saw there,
    // although handling it stores the edit and may sort the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // A double-click: the second press comes as a double-click of its own.
    if (opens == QLatin1String("window"))
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);

    // The list line, the editor and the record behind CurrentItem are compared with the same name,
    // because each is updated separately and any of them could be left on the old item.
    QCOMPARE(list->LineText(list->currentRow()), targetName);
    QCOMPARE(MainWindow()->IName->text(), targetName);
    QCOMPARE(AnsiToUnicode(Catalogue().Items[Catalogue().CurrentItem].Name), targetName);
    // The edit was stored in the item that was edited.
    if (edit == QLatin1String("description"))
        QCOMPARE(UnpackDescription(Catalogue().Items[edited]), std::vector<AnsiString> {"Hums."});
    else if (!edit.isEmpty())
        QCOMPARE(AnsiToUnicode(Catalogue().Items[edited].Name), edit);
    // The window for the item may come up a little later, so the test waits for it. It must show
    // the item that was clicked and not the one that took its place on the line.
    if (opens == QLatin1String("window")) {
        QTRY_VERIFY(MainWindow()->ItemShow());
        QCOMPARE(MainWindow()->ItemShow()->Iname->text(), targetName);
        MainWindow()->ItemShow()->close();
    }
}

// A stored description longer than what the editor lets the user type (a data
// file allows 65535 bytes) is shown whole, without a warning.
void TestMainWindow::longDescriptionShownWhole()
{
    // 236 lines of 250 characters, each stored behind one length byte, make 236 * 251 = 59236
    // bytes. That is under the 65535 a file allows and far over what the memo lets a user type.
    std::vector<AnsiString> lines(236, AnsiString(250, 'w'));
    Catalogue().Items.Clear();
    // The item is made without a description and the block is put in afterwards, packed with 65535
    // as the limit in place of the default. The check that follows makes sure that nothing was cut
    // in the preparation.
    TItemRec item = MakeItem({QStringLiteral("Long Scroll"), 11, 0, 0, QString(), {}});
    item.Desc = PackDescription(lines, 65535).Block;
    QVERIFY(item.DescLen() > 59000);
    Catalogue().Items.Append(item);
    Catalogue().Items.Append(MakeItem({QStringLiteral("Short"), 1, 0, 0, QString(), {QStringLiteral("s")}}));
    int warnings = 0;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the counter.
    // The static pointer gives it a way to the local variable.
    static int* s_warnings = nullptr;
    s_warnings = &warnings;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
              if (type == QtWarningMsg && s_warnings)
                  ++*s_warnings;
          });
    Windows().OpenMainWindow();
    // Going to the other item and back puts the long text into the memo once more, so warnings
    // would be caught on a second showing too.
    ClickLine(1);
    ClickLine(0);
    // The old handler is put back before the first check, because a failing check returns from the
    // function and would leave the handler in place. The pointer is cleared as well, since the
    // counter it leads to ends with this function.
    qInstallMessageHandler(previous);
    s_warnings = nullptr;
    QCOMPARE(warnings, 0);
    // The memo must hold 236 * 250 = 59000 characters plus the 235 line breaks between the lines.
    // The lines do not end in a blank, so each is shown as a paragraph of its own.
    QCOMPARE(MainWindow()->Desc->toPlainText().size(), qsizetype(236 * 250 + 235));
    QVERIFY(MessageBox::shown().empty());
    QVERIFY(!Catalogue().TableChanged());
    // Showing the item must not have rewritten it: the stored block still has its full 59236
    // bytes.
    QCOMPARE(int(Catalogue().Items[0].DescLen()), int(236 * 251));

    // Edited, it is cut as it is stored, with the message that says so.
    MainWindow()->Desc->setFocus();
    // Ctrl+End puts the caret behind the last character. One key there followed by leaving the
    // editor is enough to have the whole text stored again, this time under the smaller limit.
    QTest::keyClick(MainWindow()->Desc, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral("!"));
    QTest::mouseClick(MainWindow()->Quick, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QVERIFY(MessageBox::shown().front().text.contains(QStringLiteral("too long to store whole")));
    // The cut falls between lines. With the 30000 that memoLimit gives for DescWorkArea, 119 lines
    // of 251 bytes make 29869 and a 120th would make 30120. Less than one line is lost below the
    // limit, which is why 300 bytes of slack are enough.
    QVERIFY(Catalogue().Items[0].DescLen() <= DescWorkArea);
    QVERIFY(Catalogue().Items[0].DescLen() > DescWorkArea - 300);
}

void TestMainWindow::changeKind_data()
{
    QTest::addColumn<QString>("how");
    // `kind` is the kind the item must have afterwards. The lines of the dialog stand in the order
    // of the kinds, so it is also the line to click in the "click" rows.
    QTest::addColumn<int>("kind");
    QTest::newRow("click the Potion line") << QStringLiteral("click") << 9;
    QTest::newRow("click the first line") << QStringLiteral("click") << 0;
    QTest::newRow("click the last line") << QStringLiteral("click") << 16;
    QTest::newRow("Down key takes the first line, Enter chooses it") << QStringLiteral("down") << 0;
    QTest::newRow("Down key after a click elsewhere") << QStringLiteral("focus-down") << 0;
    // The arrow keys move without choosing, so a keyboard user reaches every kind.
    QTest::newRow("ten Down keys and Enter choose Potion") << QStringLiteral("down10") << 9;
    QTest::newRow("every line and back up, then Enter") << QStringLiteral("down17-up1") << 15;
    QTest::newRow("Escape after moving keeps the kind") << QStringLiteral("down-escape") << 3;
}

void TestMainWindow::changeKind()
{
    QFETCH(QString, how);
    QFETCH(int, kind);

    // "Cup" sorts first and is therefore current when the window opens. Its kind 3 differs from
    // all kinds expected after a choice, so a choice that did nothing cannot pass.
    Catalogue().Items.Clear();
    Catalogue().Items.Append(
        MakeItem({QStringLiteral("Cup"), 3, 10, 20, QStringLiteral("DMG"), {QStringLiteral("Old.")}}));
    Catalogue().Items.Append(MakeItem({QStringLiteral("Orb"), 6, 0, 0, QString(), {}}));
    Windows().OpenMainWindow();
    Catalogue().SetTableChanged(false);
    QCOMPARE(Catalogue().CurrentItem, 0);
    QCOMPARE(ShownIconImage(), IconImage(3));

    // Pending edits that no commit has taken yet.
    MainWindow()->Page->setFocus();
    MainWindow()->Page->selectAll();
    QTest::keyClicks(MainWindow()->Page, QStringLiteral("Tome 7"));
    MainWindow()->Desc->setFocus();
    MainWindow()->Desc->selectAll();
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral("New text."));

    // The dialog is examined in the callback, but the checks come after it, because a QCOMPARE
    // inside the lambda would return from the lambda alone. The starting values are ones the
    // checks refuse, so a callback that gave up early makes the test fail.
    QString caption;
    QSize size;
    int lines = -1;
    int selectedAtFirst = -1;
    QStringList captions;
    int kindWhileOpen = -1;
    bool openBeforeChoice = false;
    // The driver is set up before the click that opens the dialog, so that it is there when the
    // dialog appears. It works on the dialog as a user would and ends it with a choice or with
    // Escape.
    ModalDriver driver([&](QWidget* modal) {
        auto* change = qobject_cast<TChange*>(modal);
        if (!change)
            return;
        // As the user meets it: shown, active, the keyboard focus inside.
        if (!QTest::qWaitForWindowActive(change))
            return;
        QTest::qWait(20);
        if (!change->isVisible())
            return;
        caption = change->windowTitle();
        size = change->size();
        lines = change->ItemKindList->count();
        selectedAtFirst = static_cast<int>(change->ItemKindList->selectedItems().size());
        for (int i = 0; i < change->ItemKindList->count(); ++i)
            captions.push_back(change->ItemKindList->item(i)->text());
        QListWidget* list = change->ItemKindList;
        // Opening and focusing the dialog chooses nothing by itself.
        kindWhileOpen = Catalogue().Items[0].Kind;
        openBeforeChoice = change->isVisible();
        // The click near the dialog's corner is beside the list. It must neither close the dialog
        // nor choose a kind, and the Down key afterwards still has to start at the first line.
        if (how == QStringLiteral("focus-down")) {
            QTest::mouseClick(change, Qt::LeftButton, {}, QPoint(4, 4));
            openBeforeChoice = openBeforeChoice && change->isVisible();
        }
        if (how == QStringLiteral("click")) {
            // A line outside the visible part has a rectangle outside the viewport too, so a click
            // at its middle would miss. Scrolling to it first makes the last line reachable.
            list->scrollToItem(list->item(kind));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(kind)).center());
        } else {
            list->setFocus();
            // The number of steps is 10, 17 or, for the other keyboard rows, 1. In the row
            // "down17-up1" one step up follows the loop.
            const int downs = how == QStringLiteral("down10") ? 10 : how == QStringLiteral("down17-up1") ? 17 : 1;
            for (int i = 0; i < downs; ++i) {
                QTest::keyClick(list, Qt::Key_Down);
                // Moving chooses nothing: the dialog stays open, the kind as it was.
                openBeforeChoice = openBeforeChoice && change->isVisible() && Catalogue().Items[0].Kind == 3;
            }
            // Going back up from the last line shows that the arrow keys work in both directions
            // without choosing anything on the way.
            if (how == QStringLiteral("down17-up1"))
                QTest::keyClick(list, Qt::Key_Up);
            // Either key ends the dialog. Return takes the line reached, Escape must leave the
            // kind at 3 although the selection had moved.
            QTest::keyClick(list, how == QStringLiteral("down-escape") ? Qt::Key_Escape : Qt::Key_Return);
        }
    });
    QTest::mouseClick(MainWindow()->ItemIcon, Qt::LeftButton);
    // Waits until the dialog was met and then until no modal window is left, so that the checks
    // below see the state after the choice was taken over.
    QTRY_VERIFY(driver.seen());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(caption, QStringLiteral("Change Item Type"));
    QCOMPARE(size, QSize(429, 279));
    // The dialog must offer one line for each kind, and none may be selected at first, since a
    // preset line would shift the count of Down steps.
    QCOMPARE(lines, KindCount);
    QCOMPARE(selectedAtFirst, 0);
    QVERIFY(openBeforeChoice);
    QCOMPARE(kindWhileOpen, 3);
    QCOMPARE(captions.constFirst(), QStringLiteral("Armor or Shield"));
    QCOMPARE(captions.constLast(), QStringLiteral("Weird Stuff"));
    QVERIFY(MainWindow()->findChildren<TChange*>().isEmpty()); // released after use

    QCOMPARE(int(Catalogue().Items[0].Kind), kind);
    QCOMPARE(ShownIconImage(), IconImage(kind));
    // The pending edits were committed, not dropped.
    QCOMPARE(MainWindow()->Page->text(), QStringLiteral("Tome 7"));
    QCOMPARE(QString::fromLatin1(Catalogue().Items[0].Source), QStringLiteral("Tome 7"));
    QCOMPARE(MainWindow()->Desc->toPlainText(), QStringLiteral("New text."));
    QCOMPARE(UnpackDescription(Catalogue().Items[0]), std::vector<AnsiString> {"New text."});
    QCOMPARE(Catalogue().Items[0].XPValue, 10);
    // The other item was made with kind 6 and must not have been touched. The check names it
    // NewItemKind, so it also depends on that constant being 6.
    QCOMPARE(Catalogue().Items[1].Kind, NewItemKind);
    QVERIFY(Catalogue().TableChanged());
}

void TestMainWindow::spinEdits_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("start");
    // The keys are given as a small script that spinEdits runs letter by letter. Typed text
    // reaches up to the next u, d or e, so it cannot contain those letters itself.
    QTest::addColumn<QString>("keys"); // u: Up, d: Down, e: Escape, t: type the text that follows
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");

    // One arrow step is 500. Up from 0 gives 500, and two steps down give -1000, so the value may
    // go below zero.
    QTest::newRow("XP up") << QStringLiteral("XP") << 0 << QStringLiteral("u") << QStringLiteral("500") << 500;
    QTest::newRow("XP down below zero") << QStringLiteral("XP") << 0 << QStringLiteral("dd") << QStringLiteral("-1000")
                                        << -1000;
    // Steps are added to the value as it is and not rounded to a multiple of 500: 1234 + 3 * 500 =
    // 2734.
    QTest::newRow("GP up from an odd value")
        << QStringLiteral("GP") << 1234 << QStringLiteral("uuu") << QStringLiteral("2734") << 2734;
    QTest::newRow("GP far past any bound")
        << QStringLiteral("GP") << 2000000 << QStringLiteral("u") << QStringLiteral("2000500") << 2000500;
    QTest::newRow("XP typed number") << QStringLiteral("XP") << 7 << QStringLiteral("t-1500") << QStringLiteral("-1500")
                                     << -1500;
    // Text that is no number never replaces the value stored.
    QTest::newRow("XP typed text") << QStringLiteral("XP") << 7 << QStringLiteral("tabc") << QStringLiteral("abc") << 7;
    // Escape puts the stored value back into the box, so the text reads "7" again where the row
    // before kept "abc".
    QTest::newRow("XP typed text, then Escape")
        << QStringLiteral("XP") << 7 << QStringLiteral("tabce") << QStringLiteral("7") << 7;
    // Typed key by key, the number of the last keystroke but one was stored; it stays.
    QTest::newRow("GP typed past 32 bits")
        << QStringLiteral("GP") << 7 << QStringLiteral("t2147483648") << QStringLiteral("2147483648") << 214748364;
    // The import's rules for numbers.
    QTest::newRow("GP typed with a comma and a unit")
        << QStringLiteral("GP") << 7 << QStringLiteral("t16,000 gp") << QStringLiteral("16,000 gp") << 16000;
    QTest::newRow("XP typed with a blank")
        << QStringLiteral("XP") << 7 << QStringLiteral("t16 000") << QStringLiteral("16 000") << 16000;
    // The largest value a 32-bit int holds must be accepted, one less than the number refused in
    // the row for text past 32 bits. All its shorter beginnings fit as well, so each keystroke
    // stores a value.
    QTest::newRow("GP typed 32-bit maximum")
        << QStringLiteral("GP") << 7 << QStringLiteral("t2147483647") << QStringLiteral("2147483647") << 2147483647;
    // The text "abc" is no number, so the stored 7 stays the base of the step, and 7 + 500 = 507
    // replaces the text.
    QTest::newRow("XP arrow on text counts from the value kept")
        << QStringLiteral("XP") << 7 << QStringLiteral("tabcu") << QStringLiteral("507") << 507;
}

void TestMainWindow::spinEdits()
{
    QFETCH(QString, box);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, stored);

    Catalogue().Items.Clear();
    // XP and GP start with the same value, so a keystroke that went into the wrong record field
    // would show in the check of the other box. The second item is there to be clicked later.
    Catalogue().Items.Append(MakeItem({QStringLiteral("Gem"), 5, start, start, QString(), {}}));
    Catalogue().Items.Append(MakeItem({QStringLiteral("Rod"), 11, 1, 1, QString(), {}}));
    Windows().OpenMainWindow();
    QCOMPARE(Catalogue().CurrentItem, 0);
    // The row names the box, and the rest of the test runs the same for both. `xp` picks the
    // matching record field in the checks.
    TSpinEdit* spin = box == QStringLiteral("XP") ? MainWindow()->XP : MainWindow()->GP;
    const bool xp = box == QStringLiteral("XP");
    QCOMPARE(spin->text(), QString::number(start));

    spin->setFocus();
    // Each pass handles one key letter. A "t" takes a whole stretch of text and moves the index
    // past it.
    for (int i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == QLatin1Char('u')) {
            QTest::keyClick(spin, Qt::Key_Up);
        } else if (c == QLatin1Char('d')) {
            QTest::keyClick(spin, Qt::Key_Down);
        } else if (c == QLatin1Char('e')) {
            QTest::keyClick(spin, Qt::Key_Escape);
        } else if (c == QLatin1Char('t')) {
            // The typed text runs up to a following key letter.
            int end = i + 1;
            // With "tabcu" the search starts at index 1 and stops at the u at index 4. The text is
            // then the three characters from index 1, and the index is set to 3 so that the loop's
            // own step goes on with the u.
            while (end < keys.size() && keys.at(end) != QLatin1Char('u') && keys.at(end) != QLatin1Char('d')
                   && keys.at(end) != QLatin1Char('e'))
                ++end;
            // The old number is selected so that the text replaces it. Otherwise "-1500" would be
            // added to the "7" in the box.
            spin->selectAll();
            QTest::keyClicks(spin, keys.mid(i + 1, end - i - 1));
            i = end - 1;
        }
    }
    QCOMPARE(spin->text(), text);
    // The stored value is compared apart from the text, because the two may differ on purpose:
    // "16,000 gp" in the box stands for 16000 in the record.
    QCOMPARE(xp ? Catalogue().Items[0].XPValue : Catalogue().Items[0].GPValue, stored);
    QCOMPARE(xp ? Catalogue().Items[0].GPValue : Catalogue().Items[0].XPValue, start); // the other box is untouched

    // The text stays in the box when the focus moves on inside the editor.
    MainWindow()->Page->setFocus();
    QCOMPARE(spin->text(), text);
    QCOMPARE(xp ? Catalogue().Items[0].XPValue : Catalogue().Items[0].GPValue, stored);
    // Showing the item again writes the stored value into the box.
    ClickLine(1);
    // Coming back to the item fills the box from the record. Text that was not a number, such as
    // "abc", is gone then, and "16,000 gp" reads "16000".
    ClickLine(0);
    QCOMPARE(spin->text(), QString::number(stored));
}

void TestMainWindow::spinArrowButtons()
{
    ShowTable({QStringLiteral("Harp")});
    TSpinEdit* spin = MainWindow()->XP;
    QCOMPARE(spin->value(), 0);
    // Asks the current style where it draws an arrow, so the test does not depend on the look of
    // one platform. The option is filled in much as a spin box would for itself.
    auto arrow = [spin](QStyle::SubControl control) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.rect = spin->rect();
        option.subControls
            = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        // Both directions are marked as possible, so that the style treats both arrows as usable.
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = true;
        // The rectangle was given as the box's own, so the middle of the arrow comes out in the
        // coordinates that mouseClick expects for that widget.
        return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, control, spin).center();
    };
    QTest::mouseClick(spin, Qt::LeftButton, {}, arrow(QStyle::SC_SpinBoxUp));
    QCOMPARE(spin->value(), 500);
    QCOMPARE(Catalogue().Items[0].XPValue, 500);
    // Three steps down from 500 end at 500 - 1500 = -1000. Each click must count as one step and
    // be stored at once.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(spin, Qt::LeftButton, {}, arrow(QStyle::SC_SpinBoxDown));
    QCOMPARE(spin->value(), -1000);
    QCOMPARE(Catalogue().Items[0].XPValue, -1000);
}

void TestMainWindow::resizeRule_data()
{
    // The requested client size; the window's outer size is 6 wider and 25 higher.
    QTest::addColumn<QSize>("request");
    // The minimum client size is 631 by 439. Extra width goes to the list, extra height to the
    // list and the description, and the editor panel keeps its width and moves to the right.
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("list");
    QTest::addColumn<int>("quickWidth");
    QTest::addColumn<int>("panelLeft");
    QTest::addColumn<int>("panelHeight");
    QTest::addColumn<int>("memoHeight");
    QTest::addColumn<int>("sourceTop");
    // The gauge and the counters beside it share what the status leaves.
    QTest::addColumn<int>("gaugeAndCounters");

    // A request below the minimum in both directions must end in the same numbers as the next row,
    // which asks for the minimum itself.
    QTest::newRow("smaller than the minimum snaps back")
        << QSize(400, 300) << QSize(637, 464) << QSize(257, 345) << 203 << 265 << 379 << 231 << 348 << 370;
    QTest::newRow("exactly the minimum") << QSize(631, 439) << QSize(637, 464) << QSize(257, 345) << 203 << 265 << 379
                                         << 231 << 348 << 370;
    // 100 more in width appears in the list (257 to 357), the quick-search box (203 to 303), the
    // panel's left edge (265 to 365) and the room for gauge and counters (370 to 470). All heights
    // stay.
    QTest::newRow("100 wider") << QSize(731, 439) << QSize(737, 464) << QSize(357, 345) << 303 << 365 << 379 << 231
                               << 348 << 470;
    // 50 more in height appears in the list (345 to 395), the panel (379 to 429), the memo (231 to
    // 281) and the top of the source line (348 to 398). All widths stay.
    QTest::newRow("50 higher") << QSize(631, 489) << QSize(637, 514) << QSize(257, 395) << 203 << 265 << 429 << 281
                               << 398 << 370;
    QTest::newRow("wider and higher") << QSize(731, 489) << QSize(737, 514) << QSize(357, 395) << 303 << 365 << 429
                                      << 281 << 398 << 470;
    // Each direction is limited by itself: the width of 900 is kept, 269 over the minimum, so the
    // list is 257 + 269 = 526 wide, while the height of 100 is raised to 439.
    QTest::newRow("wide but too low") << QSize(900, 100) << QSize(906, 464) << QSize(526, 345) << 472 << 534 << 379
                                      << 231 << 348 << 639;
}

void TestMainWindow::resizeRule()
{
    QFETCH(QSize, request);
    QFETCH(QSize, outer);
    QFETCH(QSize, list);
    QFETCH(int, quickWidth);
    QFETCH(int, panelLeft);
    QFETCH(int, panelHeight);
    QFETCH(int, memoHeight);
    QFETCH(int, sourceTop);
    QFETCH(int, gaugeAndCounters);

    ShowTable({QStringLiteral("Lute")});
    MainWindow()->resize(request);
    // Takes the frame off again: an outer size of 637 by 464 is a client size of 631 by 439. The
    // widget's own size leaves the frame out, so this is what it is compared with.
    const QSize client(outer.width() - 6, outer.height() - 25);
    // The size may be corrected and the children laid out only after further events, so the first
    // two comparisons wait. Once they hold, the rest can be compared at once.
    QTRY_COMPARE(MainWindow()->size(), client);
    QTRY_COMPARE(MainWindow()->ItemList->size(), list);
    QCOMPARE(MainWindow()->ItemList->pos(), QPoint(4, 68));
    QCOMPARE(MainWindow()->Quick->width(), quickWidth);
    QCOMPARE(MainWindow()->InfoPanel->x(), panelLeft);
    QCOMPARE(MainWindow()->InfoPanel->y(), 36);
    QCOMPARE(MainWindow()->InfoPanel->width(), 363);
    QCOMPARE(MainWindow()->InfoPanel->height(), panelHeight);
    QCOMPARE(MainWindow()->Desc->height(), memoHeight);
    QCOMPARE(MainWindow()->Desc->width(), 347);
    QCOMPARE(MainWindow()->Page->y(), sourceTop);
    QCOMPARE(MainWindow()->LPage->y(), sourceTop);
    QCOMPARE(MainWindow()->ProgPanel->width() + MainWindow()->NumberPanel->width(), gaugeAndCounters);
    // Each counter holds the largest count the list can reach.
    const int counter = MainWindow()->Current->width();
    QVERIFY2(counter >= MainWindow()->Current->fontMetrics().horizontalAdvance(QString::number(MaxItems)),
             qPrintable(QStringLiteral("a counter %1 wide").arg(counter)));
    QCOMPARE(MainWindow()->Total->width(), counter);
    // The panel is at least 98 wide and grows with the counters. A counter of 40 would need 2 *
    // (40 + 20) = 120, while one of 25 would need 90 and leave it at 98.
    QCOMPARE(MainWindow()->NumberPanel->width(), std::max(98, 2 * (counter + 20)));
    QCOMPARE(MainWindow()->Status->width(), 229);
    // The status bar spans the bottom, the counters at its right end.
    QCOMPARE(MainWindow()->StatusPanel->geometry(), QRect(0, client.height() - 22, client.width(), 22));
    // The right edge of the counters must meet the right edge of the window at each size, so the
    // gauge and not the counters takes up the change.
    QCOMPARE(MainWindow()->NumberPanel->x() + MainWindow()->NumberPanel->width(), client.width());
}

void TestMainWindow::stepProgress_data()
{
    // Calls (pos, total) and the gauge (position, maximum) after each.
    QTest::addColumn<QList<QPoint>>("calls");
    QTest::addColumn<QList<QPoint>>("gauge");

    // A step at position `pos` stands for pos + 1 done, and the gauge moves when a further
    // twentieth is reached. With 400 a twentieth is 20, so position 39 reaches 40 and moves it,
    // position 40 (41 done) does not, and 399 fills it.
    QTest::newRow("400: 39, 40, 399") << QList<QPoint> {{39, 400}, {40, 400}, {399, 400}}
                                      << QList<QPoint> {{40, 400}, {40, 400}, {400, 400}};
    // Positions 0 and 18 mean 1 and 19 done, below the first twentieth of 20, so the gauge keeps
    // its resting state of 0 out of 100. Position 19 makes 20 done and moves it.
    QTest::newRow("400: no move before the first twentieth")
        << QList<QPoint> {{0, 400}, {18, 400}, {19, 400}} << QList<QPoint> {{0, 100}, {0, 100}, {20, 400}};
    // Position 25 is past the first twentieth, so the gauge moves, and to the 26 really done, not
    // to 20. 32 done is still within the same twentieth and changes nothing, and 46 done is past
    // 40 and moves it again.
    QTest::newRow("400: positions that skip the twentieths move it at each one passed")
        << QList<QPoint> {{25, 400}, {31, 400}, {45, 400}, {399, 400}}
        << QList<QPoint> {{26, 400}, {26, 400}, {46, 400}, {400, 400}};
    QList<QPoint> calls7;
    QList<QPoint> gauge7;
    // With fewer than twenty steps in all, each one passes at least a twentieth, so the gauge
    // moves every time, from 1 to 7.
    for (int pos = 0; pos < 7; ++pos) {
        calls7.push_back({pos, 7});
        gauge7.push_back({pos + 1, 7});
    }
    QTest::newRow("total 7 moves at every step") << calls7 << gauge7;
    QTest::newRow("total 1") << QList<QPoint> {{0, 1}} << QList<QPoint> {{1, 1}};
    // A short run of total 3 comes first, which leaves the gauge full. The run of 19 must then
    // start again from 1 and not be measured against the earlier run.
    QList<QPoint> calls19 {{2, 3}};
    QList<QPoint> gauge19 {{3, 3}};
    for (int pos = 0; pos < 19; ++pos) {
        calls19.push_back({pos, 19});
        gauge19.push_back({pos + 1, 19});
    }
    QTest::newRow("total 19 after a smaller run") << calls19 << gauge19;
}

void TestMainWindow::stepProgress()
{
    QFETCH(QList<QPoint>, calls);
    QFETCH(QList<QPoint>, gauge);

    ShowTable({QStringLiteral("Orb")});
    // The resting state of the gauge is 0 out of 100. It is also what the rows expect as long as
    // no step has moved it.
    QCOMPARE(MainWindow()->Prog->value(), 0);
    QCOMPARE(MainWindow()->Prog->maximum(), 100);
    Progress().SetStatus(QStringLiteral("Searching..."));
    for (int i = 0; i < calls.size(); ++i) {
        // A changed total marks the start of another command, and commands are separated by
        // ResetStatus. Without it, the progress of the first run would still count in the second.
        if (i > 0 && calls.at(i).y() != calls.at(i - 1).y())
            MainWindow()->ResetStatus(); // a new command
        Progress().StepProgress(calls.at(i).x(), calls.at(i).y());
        // Position and maximum are packed into a QPoint, so one comparison covers both and a
        // failure prints the pair.
        QCOMPARE(QPoint(MainWindow()->Prog->value(), MainWindow()->Prog->maximum()), gauge.at(i));
    }
    MainWindow()->ResetStatus();
}

void TestMainWindow::statusBar()
{
    // With no delay the gauge appears as soon as a status is set. The two tests of short and long
    // work cover the waiting itself.
    MainWindow()->SetGaugeDelay(std::chrono::milliseconds(0)); // a gauge for the shortest command too
    ShowTable({QStringLiteral("Orb"), QStringLiteral("Cup")});
    QVERIFY(MainWindow()->Prog->isHidden());
    QVERIFY(!QApplication::overrideCursor());

    Progress().SetStatus(QStringLiteral("Searching..."));
    QCOMPARE(MainWindow()->Status->text(), QStringLiteral("Searching..."));
    // A status may hold a text the user typed: never taken for markup.
    QCOMPARE(MainWindow()->Status->textFormat(), Qt::PlainText);
    QVERIFY(!MainWindow()->Prog->isHidden());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Progress().StepProgress(0, 2);
    // Position 0 of 2 means one step done, so the gauge stands at 1.
    QCOMPARE(MainWindow()->Prog->value(), 1);

    // A second status text keeps one hourglass.
    Progress().SetStatus(QStringLiteral("Printing..."));
    QCOMPARE(MainWindow()->Status->text(), QStringLiteral("Printing..."));

    // Qt keeps override cursors on a stack. Two status texts were set and a single reset must
    // bring the normal cursor back, so the second text may not have pushed another hourglass.
    MainWindow()->ResetStatus();
    QVERIFY(MainWindow()->Status->text().isEmpty());
    QVERIFY(MainWindow()->Prog->isHidden());
    QCOMPARE(MainWindow()->Prog->value(), 0);
    QVERIFY(!QApplication::overrideCursor());

    // RefreshItemList ends a long command the same way.
    Progress().SetStatus(QStringLiteral("Filtering..."));
    Progress().StepProgress(1, 2);
    // Commands that end by showing the list call this and no ResetStatus of their own. It must
    // therefore clear the text, hide and empty the gauge and restore the cursor.
    MainWindow()->RefreshItemList(0);
    QVERIFY(MainWindow()->Status->text().isEmpty());
    QVERIFY(MainWindow()->Prog->isHidden());
    QCOMPARE(MainWindow()->Prog->value(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

namespace {
// Counts the paint events a widget receives.
class TPaintCount final : public QObject
{
public:
    // The counter is a child of the widget, but the tests make it as a local variable. It goes out
    // of scope before the widget does and takes itself off the parent then, so the widget does not
    // delete it a second time.
    explicit TPaintCount(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    // Returns false for each event, so the widget still handles it as usual. Watching must not
    // change what is drawn.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison gives 0 or 1, which adds one for each paint event and nothing for others.
        // Child widgets receive paint events of their own, which are not counted here.
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// Collects the parts of a widget that its paint events draw.
class TPaintRegion final : public QObject
{
public:
    explicit TPaintRegion(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    // Adds up the regions of all paint events, in the widget's own coordinates. A point that is
    // missing at the end was not redrawn since the filter was installed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            drawn += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion drawn;
};
} // namespace

void TestMainWindow::shortWorkDrawsNothingMeanwhile()
{
    // The gauge waits for long work; meanwhile nothing is drawn behind the
    // event loop's back, and the status text is drawn with the next paint.
    MainWindow()->SetGaugeDelay(std::chrono::hours(1));
    ShowTable({QStringLiteral("Orb"), QStringLiteral("Cup")});
    // Lets the window finish its pending painting before the counters are installed. Otherwise
    // that painting would be taken for a result of the status and the steps.
    QCoreApplication::processEvents();
    const TPaintCount status(MainWindow()->Status);
    const TPaintCount gauge(MainWindow()->Prog);
    const TPaintCount window(MainWindow());
    Progress().SetStatus(QStringLiteral("Searching..."));
    // Forty steps out of forty fill the gauge, and with twenty or more moves on the way there are
    // plenty of chances for a paint that should not happen.
    for (int i = 0; i < 40; ++i)
        Progress().StepProgress(i, 40);
    QCOMPARE(MainWindow()->Status->text(), QStringLiteral("Searching..."));
    QVERIFY(MainWindow()->Prog->isHidden());
    QCOMPARE(MainWindow()->Prog->value(), 40); // it moves all the same
    QVERIFY(QApplication::overrideCursor());
    // The event loop has not run since the counters were set up, so a paint event could only have
    // been forced by the status or by a step.
    QCOMPARE(status.count + gauge.count + window.count, 0);
    // Here the waiting check lets the event loop run, and the status text is painted as any other
    // update. The gauge is hidden and must still get no paint.
    QTRY_VERIFY(status.count > 0);
    QCOMPARE(gauge.count, 0);
    MainWindow()->ResetStatus();
    QVERIFY(MainWindow()->Prog->isHidden());
}

void TestMainWindow::refillDrawsOnlyWhatChanged()
{
    // A refill draws the list's lines and the memo's text anew; the frames
    // around them, which did not change, are left as they were.
    ShowTable(Numbered(300));
    QTest::qWait(50); // the first show drawn and settled
    // The first two watch the scroll areas themselves, which draw the frames, and the third
    // watches the list's viewport, where the lines are drawn.
    const TPaintRegion list(MainWindow()->ItemList);
    const TPaintRegion memo(MainWindow()->Desc);
    const TPaintCount lines(MainWindow()->ItemList->viewport());
    MainWindow()->RefreshItemList(0);
    // The viewport must have been painted before the test can conclude anything from the frames
    // not being painted.
    QTRY_VERIFY(lines.count > 0);
    QCoreApplication::processEvents();
    // The corner point (0, 0) belongs to the frame of the widget. If it is in the region, the
    // whole widget was redrawn and not just its contents.
    QVERIFY(!list.drawn.contains(QPoint(0, 0)));
    QVERIFY(!memo.drawn.contains(QPoint(0, 0)));
    QCOMPARE(MainWindow()->ItemList->count(), 300);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Item 000"));
}

void TestMainWindow::textSetLetterByLetter()
{
    // Every text of the window is laid out without kerning or a font's
    // shaping rules, as the classic window drew it.
    for (QWidget* w : std::initializer_list<QWidget*> {MainWindow()->ItemList, MainWindow()->Desc, MainWindow()->IName,
                                                       MainWindow()->Page, MainWindow()->Quick, MainWindow()->Status}) {
        // The widget's object name is given as the failure message, since all of them share these
        // two lines in the loop.
        QVERIFY2(!w->font().kerning(), qPrintable(w->objectName()));
        QVERIFY2(w->font().styleStrategy() & QFont::PreferNoShaping, qPrintable(w->objectName()));
    }
}

void TestMainWindow::longStatusKeepsItsEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");

    // The parts of a status are separated by a middle dot with blanks around it.
    // longStatusKeepsItsEnd uses the same separator to find the last part.
    const QString dot = QStringLiteral(" \u00B7 ");
    QTest::newRow("a short text shows whole") << QStringLiteral("Weapon") + dot + QStringLiteral("12 of 71") << true;
    QTest::newRow("a long one loses its middle") << QStringLiteral("Weapon") + dot + QStringLiteral("GP 0\u201350000")
            + dot + QStringLiteral("\u201Ccloak\u201D in names") + dot
            + QStringLiteral("207 of 100000") << false;
}

void TestMainWindow::longStatusKeepsItsEnd()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);

    ShowTable({QStringLiteral("Orb")});
    // The text is set directly on the label, so the test covers the label's shortening alone and
    // no command has to run.
    MainWindow()->Status->setText(text);
    const QString shown = MainWindow()->Status->ShownText();
    QCOMPARE(MainWindow()->Status->text(), text); // the text itself stays whole
    QCOMPARE(shown == text, whole);
    // What is drawn fits the label, and begins and ends as the text does.
    QVERIFY2(MainWindow()->Status->fontMetrics().horizontalAdvance(shown)
                 <= MainWindow()->Status->contentsRect().width(),
             qPrintable(shown));
    QVERIFY(shown.startsWith(QStringLiteral("Weapon")));
    // Section -1 is the part behind the last separator, such as "207 of 100000". The count is the
    // part that must stay readable when the middle is left out.
    QVERIFY(shown.endsWith(text.section(QStringLiteral(" \u00B7 "), -1)));
    if (!whole)
        QVERIFY(shown.contains(QChar(0x2026)));
    MainWindow()->ResetStatus();
}

void TestMainWindow::longWorkShowsGaugeAndStatus()
{
    // A delay of 20 milliseconds is short enough for a test and still leaves a stretch before it
    // in which the gauge must stay hidden.
    MainWindow()->SetGaugeDelay(std::chrono::milliseconds(20));
    ShowTable({QStringLiteral("Orb"), QStringLiteral("Cup")});
    QCoreApplication::processEvents();
    const TPaintCount status(MainWindow()->Status);
    const TPaintCount gauge(MainWindow()->Prog);
    Progress().SetStatus(QStringLiteral("Printing..."));
    // With a total of 40 a twentieth is 2, so position 1 (2 done) is a step of the gauge, position
    // 2 (3 done) is not, and position 3 (4 done) is the next one.
    Progress().StepProgress(1, 40); // a step of the gauge...
    QVERIFY(MainWindow()->Prog->isHidden()); // ...but not yet long enough
    QTest::qSleep(40); // the command goes on without the event loop
    Progress().StepProgress(2, 40); // not a gauge step: nothing changes
    QVERIFY(MainWindow()->Prog->isHidden());
    // The delay has passed during the sleep, but the gauge is brought up by a step that moves it,
    // so this call and not the one before shows it.
    Progress().StepProgress(3, 40);
    // Seen now, without the event loop: the gauge and the status text.
    QVERIFY(MainWindow()->Prog->isVisible());
    QCOMPARE(MainWindow()->Prog->value(), 4);
    // No events were processed since the counters were installed, so these paints were made
    // directly by the step. During long work the event loop does not run and an ordinary update
    // would stay unseen.
    QVERIFY(gauge.count > 0);
    QVERIFY(status.count > 0);
    // Position 5 means 6 done, again a multiple of 2. The count must grow with it, still without
    // the event loop.
    const int drawn = gauge.count;
    Progress().StepProgress(5, 40);
    QVERIFY(gauge.count > drawn); // each step of the gauge is drawn
    MainWindow()->ResetStatus();
    QVERIFY(MainWindow()->Prog->isHidden());

    // The next command waits again.
    Progress().SetStatus(QStringLiteral("Searching..."));
    // The waiting time counts from the new status and not from the first command. Even a step that
    // fills the gauge does not show it before the delay is over.
    Progress().StepProgress(39, 40);
    QVERIFY(MainWindow()->Prog->isHidden());
    MainWindow()->ResetStatus();
}

void TestMainWindow::memoParagraphs_data()
{
    QTest::addColumn<QString>("typed"); // \n: Return
    QTest::addColumn<QStringList>("stored"); // the stored lines
    QTest::addColumn<QString>("shown"); // the memo's text when the item is shown again

    // "glimmering " has 11 characters, so 18 of them make 198 and the cut at 200 falls after "gl".
    // The paragraph thus ends in a letter, and the rule that drops blanks at the end does not
    // interfere.
    QString paragraph;
    while (paragraph.size() < 200)
        paragraph += QStringLiteral("glimmering ");
    paragraph = paragraph.left(200);
    QTest::newRow("a 200-character paragraph the memo wraps: one line")
        << paragraph << QStringList {paragraph} << paragraph;
    // Over 255 bytes: split after the last blank that fits, which stays at the line's end.
    QString longer;
    while (longer.size() < 600)
        longer += QStringLiteral("the lantern hums ");
    // The phrase has 17 characters. 36 of them make 612, and without the final blank 611 remain.
    longer = longer.trimmed();
    QStringList split;
    for (QString rest = longer; !rest.isEmpty();) {
        // The expected split, worked out here on its own. 255 is 15 * 17, so the first 255
        // characters end in a blank and form a whole piece. The second piece is alike, and the
        // third has the remaining 101: 255 + 255 + 101 = 611.
        const qsizetype len = rest.size() <= 255 ? rest.size() : rest.left(255).lastIndexOf(QLatin1Char(' ')) + 1;
        split.push_back(rest.left(len));
        rest = rest.mid(len);
    }
    // Guards the table itself. If the phrase were changed so that the text splits into another
    // number of pieces, the row's name and purpose would no longer fit.
    QCOMPARE(split.size(), 3);
    // In the memo the three pieces appear as one paragraph again, because a stored line ending in
    // a blank is joined to the next one. "Short." follows a piece without such a blank and stays
    // apart.
    QTest::newRow("a 600-character paragraph: three lines, shown as one paragraph")
        << longer + QStringLiteral("\nShort.") << split + QStringList {QStringLiteral("Short.")}
        << longer + QStringLiteral("\nShort.");
    // With no text there must be no stored line at all, not one empty line. memoParagraphs checks
    // that the block has length 0.
    QTest::newRow("empty memo") << QString() << QStringList {} << QString();
    QTest::newRow("final empty line not taken")
        << QStringLiteral("Cold.\n") << QStringList {QStringLiteral("Cold.")} << QStringLiteral("Cold.");
    QTest::newRow("empty line between paragraphs is kept")
        << QStringLiteral("One.\n\nTwo.") << QStringList {QStringLiteral("One."), QString(), QStringLiteral("Two.")}
        << QStringLiteral("One.\n\nTwo.");
    // The text ends in two empty lines, and the last is dropped as in the "Cold." row. One empty
    // line is left to store, and shown again the text ends in a single line break.
    QTest::newRow("two trailing line breaks keep one empty line")
        << QStringLiteral("One.\n\n") << QStringList {QStringLiteral("One."), QString()} << QStringLiteral("One.\n");
    // A blank at the end of a stored line means that the paragraph goes on. Blanks the user typed
    // there have to be dropped, or "Cold." and "Warm." would be shown as one paragraph.
    QTest::newRow("blanks typed at a paragraph's end are dropped")
        << QStringLiteral("Cold.   \nWarm. ") << QStringList {QStringLiteral("Cold."), QStringLiteral("Warm.")}
        << QStringLiteral("Cold.\nWarm.");
}

void TestMainWindow::memoParagraphs()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(QString, shown);

    Catalogue().Items.Clear();
    // The item starts with a text of its own, so that the row for the empty memo really has
    // something to delete.
    Catalogue().Items.Append(
        MakeItem({QStringLiteral("Tome"), 1, 0, 0, QString(), {QStringLiteral("Old description.")}}));
    Windows().OpenMainWindow();
    MainWindow()->Desc->setFocus();
    MainWindow()->Desc->selectAll();
    QTest::keyClick(MainWindow()->Desc, Qt::Key_Delete);
    // The text goes in key by key, as typed, with Return for a line break, so the memo splits the
    // paragraphs itself.
    for (const QChar c : typed) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(MainWindow()->Desc, Qt::Key_Return);
        else
            QTest::keyClicks(MainWindow()->Desc, QString(c));
    }
    // True for the two long rows. Both must wrap on screen, or they would not show that a display
    // line and a stored line are different things.
    if (typed.size() > 100) {
        // The memo shows the first paragraph over several display lines; they are not what is stored.
        const QTextBlock block = MainWindow()->Desc->document()->firstBlock();
        QVERIFY(block.layout());
        QVERIFY2(block.layout()->lineCount() > 1, "the paragraph must wrap in the memo");
    }

    MainWindow()->Quick->setFocus(); // leave the editor
    // The table gives the lines as QStrings, while records hold Windows-1252 bytes, so they are
    // converted before the comparison.
    std::vector<AnsiString> expected;
    for (const QString& line : stored)
        expected.push_back(UnicodeToAnsi(line));
    QCOMPARE(UnpackDescription(Catalogue().Items[0]), expected);
    // Compares the packed size as well. A line takes its bytes and one length byte, so "Cold."
    // alone needs 6.
    QCOMPARE(Catalogue().Items[0].DescLen(), PackDescription(expected).Block.size());
    if (stored.isEmpty())
        QCOMPARE(Catalogue().Items[0].DescLen(), 0);
    // Shown again as the paragraphs.
    QCOMPARE(MainWindow()->Desc->toPlainText(), shown);
    // After the commit the memo holds the stored text and counts as unmodified, so leaving the
    // editor a second time has no new edit to store.
    QVERIFY(!MainWindow()->Desc->document()->isModified());
}

// A description that an earlier version stored as the memo's display lines
// (each ending in the blank where it wrapped) shows as the paragraphs typed;
// left unchanged it stays as stored, and changed it is stored as paragraphs.
void TestMainWindow::displayLinesOfAnEarlierVersion()
{
    // The first two lines end in a blank and so run on into the next, while "near." ends its
    // paragraph. The empty line is a paragraph by itself, which gives three paragraphs from five
    // stored lines.
    const QStringList old = {QStringLiteral("The lantern hums "), QStringLiteral("when danger is "),
                             QStringLiteral("near."), QString(), QStringLiteral("It never goes out.")};
    Catalogue().Items.Clear();
    Catalogue().Items.Append(MakeItem({QStringLiteral("Lantern"), 4, 0, 0, QString(), old}));
    Windows().OpenMainWindow();
    // A copy and not a reference, because it has to keep the old bytes for the comparison after
    // the editor was left.
    const TDescBlock stored = Catalogue().Items[0].Desc;
    QCOMPARE(MainWindow()->Desc->toPlainText(),
             QStringLiteral("The lantern hums when danger is near.\n\nIt never goes out."));
    MainWindow()->Desc->setFocus();
    MainWindow()->Quick->setFocus(); // leave the editor, nothing typed
    QVERIFY(Catalogue().Items[0].Desc == stored);

    // One addition at the end of the text is enough to have all of it stored anew, the untouched
    // first paragraph included. Its three old lines become one, since it is shorter than 255
    // bytes.
    MainWindow()->Desc->setFocus();
    MainWindow()->Desc->moveCursor(QTextCursor::End);
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral(" Ever."));
    MainWindow()->Quick->setFocus();
    QCOMPARE(UnpackDescription(Catalogue().Items[0]),
             (std::vector<AnsiString> {"The lantern hums when danger is near.", "", "It never goes out. Ever."}));
}

void TestMainWindow::descriptionCut_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("cut");
    // 29990 characters fit into the memo, but not into the store. They split into 118 lines of at
    // most 255 characters, and with one length byte for each the block would take 30108 bytes,
    // over the 30000 that memoLimit gives as the limit.
    QTest::newRow("a long wrapped paragraph is cut") << 29990 << true;
    QTest::newRow("a short one is not") << 2000 << false;
}

void TestMainWindow::descriptionCut()
{
    QFETCH(int, characters);
    QFETCH(bool, cut);

    ShowTable({QStringLiteral("Codex")});
    QString text;
    while (text.size() < characters)
        text += QStringLiteral("word ");
    // "word " has five characters and 255 is a multiple of five, so the full pieces each end in a
    // blank. That is the case in which a cut has to remove a joining blank.
    text = text.left(characters);
    MainWindow()->Desc->setFocus();
    MainWindow()->Desc->insertPlainText(text);
    // One paragraph, stored as the lines it splits into.
    const std::vector<AnsiString> lines = SplitParagraphs({UnicodeToAnsi(text)});
    QVERIFY(lines.size() > 1);

    MainWindow()->Quick->setFocus(); // leave the editor
    const std::vector<AnsiString> stored = UnpackDescription(Catalogue().Items[0]);
    // In the long row 117 full lines of 256 bytes make 29952, and the last one loses its blank.
    // The remaining piece does not fit any more and is left out whole.
    QVERIFY(Catalogue().Items[0].DescLen() <= DescWorkArea);
    QVERIFY(stored.size() <= lines.size());
    // Cut, the last line kept ends the paragraph, without the blank that joined it to the next line.
    for (std::size_t i = 0; i < stored.size(); ++i)
        QCOMPARE(stored[i], cut && i + 1 == stored.size() ? AnsiString(TrimParagraph(lines[i])) : lines[i]);
    if (cut) {
        QVERIFY(lines[stored.size() - 1].ends_with(' '));
        // Together with the next check this shows that the cut is neither missing nor too early:
        // lines were left out, and the first of them would have gone over the limit with its
        // length byte.
        QVERIFY(stored.size() < lines.size());
        // The next line would not have fitted.
        QVERIFY(Catalogue().Items[0].DescLen() + 1 + lines[stored.size()].size() > std::size_t(DescWorkArea));
        // A single message must tell the user, and it has to name the item, since by then the
        // editor may show another one.
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::ErrorKind);
        QVERIFY(MessageBox::shown().front().text.contains(QStringLiteral("Codex")));
        QVERIFY(MessageBox::shown().front().text.contains(QStringLiteral("cut")));
    } else {
        QCOMPARE(stored.size(), lines.size());
        QVERIFY(MessageBox::shown().empty());
    }
}

void TestMainWindow::memoLimit()
{
    ShowTable({QStringLiteral("Codex")});
    MainWindow()->Desc->setFocus();
    // Leaves room for five characters. Of the ten typed next five go in, and the text ends in
    // "abbbbb".
    MainWindow()->Desc->insertPlainText(QString(DescWorkArea - 5, QLatin1Char('a')));
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral("bbbbbbbbbb"));
    // The memo holds at most 30000 characters: the last keystrokes did not go in.
    QCOMPARE(MainWindow()->Desc->toPlainText().size(), DescWorkArea);
    QVERIFY(MainWindow()->Desc->toPlainText().endsWith(QStringLiteral("abbbbb")));
    // Text inserted by the program and containing a line break must be held to the same limit as
    // typed text.
    MainWindow()->Desc->insertPlainText(QStringLiteral("cc\ncc"));
    QCOMPARE(MainWindow()->Desc->toPlainText().size(), DescWorkArea);
}

void TestMainWindow::windows1252Name_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    // Characters that Windows-1252 has are stored as its single byte. The euro sign shows that
    // this is not Latin-1, since it has the byte 0x80 there and not its Unicode number.
    QTest::newRow("euro sign") << QStringLiteral("\u20AC") << QByteArray("\x80");
    QTest::newRow("e acute") << QStringLiteral("\u00E9") << QByteArray("\xE9");
    QTest::newRow("left guillemet") << QStringLiteral("\u00AB") << QByteArray("\xAB");
    // Characters outside that code page become one question mark. The last row is a surrogate
    // pair, two QChars, and still must not give two.
    QTest::newRow("A macron") << QStringLiteral("\u0100") << QByteArray("?");
    QTest::newRow("arrow") << QStringLiteral("\u2192") << QByteArray("?");
    QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600") << QByteArray("?");
}

void TestMainWindow::windows1252Name()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);

    ShowTable({QStringLiteral("Cup")});
    MainWindow()->IName->setFocus();
    MainWindow()->IName->end(false);
    // The text is sent in one key event of its own, because these characters belong to no ordinary
    // key and both halves of a surrogate pair must arrive together.
    QTest::sendKeyEvent(QTest::Click, MainWindow()->IName, Qt::Key_unknown, typed, Qt::NoModifier);
    // While typing goes on the box keeps the character as typed. The replacement is found in the
    // record first and in the box once the item is shown again.
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Cup") + typed);
    const QByteArray expected = QByteArray("Cup") + stored;
    // The record's bytes are compared as they are. Any conversion to QString on the way could hide
    // a wrongly stored byte.
    QCOMPARE(QByteArray::fromStdString(Catalogue().Items[0].Name), expected);
    // The same goes for the source.
    MainWindow()->Page->setFocus();
    MainWindow()->Page->end(false);
    QTest::sendKeyEvent(QTest::Click, MainWindow()->Page, Qt::Key_unknown, typed, Qt::NoModifier);
    MainWindow()->Quick->setFocus();
    QCOMPARE(QByteArray::fromStdString(Catalogue().Items[0].Source), QByteArray("Src 0") + stored);
    // Shown again from the store.
    QCOMPARE(MainWindow()->IName->text(), AnsiToUnicode(Catalogue().Items[0].Name));
}

void TestMainWindow::windows1252DescriptionReload()
{
    ShowTable({QStringLiteral("Scroll")});
    MainWindow()->Desc->setFocus();
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral("\u00AB 1 \u00B0"));
    MainWindow()->Quick->setFocus();
    // Stored as typed (171, 176), shown with 171 as the one-half sign.
    QCOMPARE(
        QByteArray(reinterpret_cast<const char*>(Catalogue().Items[0].Desc.data()), Catalogue().Items[0].DescLen()),
        QByteArray("\x05\xAB 1 \xB0"));
    QCOMPARE(MainWindow()->Desc->toPlainText(), QStringLiteral("\u00BD 1 \u00B0"));

    // After a save and a reload the same.
    const QString path = m_work->filePath(QStringLiteral("scroll.dat"));
    // The file name is primed before the click, as the dialog is answered from it. The file lies
    // in the test's own work folder.
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QVERIFY(QFile::exists(path));
    // With the toggle up, loading replaces the table. Otherwise the file's item would be a double
    // of the one already there and the description would not be read back.
    MainWindow()->Mult->setChecked(false);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QVERIFY(MessageBox::shown().empty());
    QCOMPARE(Catalogue().ItemCount(), 1);
    QCOMPARE(MainWindow()->Desc->toPlainText(), QStringLiteral("\u00BD 1 \u00B0"));
    // Byte 0 is the length of the line, so byte 1 is its first character. Showing it as one half
    // must not have changed the stored 171 into another byte.
    QCOMPARE(Catalogue().Items[0].Desc[1], std::uint8_t(171));
}

// Each window shows and edits the list it was made over: an item added and
// the changed mark in one leave the other window and its list alone.
void TestMainWindow::twoWindowsOverTwoLists()
{
    ShowTable({QStringLiteral("Scroll")});
    // Declared before the windows that work on it, so it is destroyed after them. The windows hold
    // on to this list for as long as they exist, as the check of its address below shows.
    TCatalogue other;
    other.Items.Append(MakeItem({QStringLiteral("Wand"), 6, 0, 0, QString(), {}}));
    other.Items.Append(MakeItem({QStringLiteral("Orb"), 6, 0, 0, QString(), {}}));
    TProgramWindows otherWindows(other);
    otherWindows.OpenMainWindow();
    TIList* second = otherWindows.MainWindow();
    QVERIFY(second && second != MainWindow());
    QCOMPARE(&second->Catalogue(), &other);
    QCOMPARE(second->ItemList->count(), 2);

    // Adds an item in the first window only. Its list grows from one to two, and the other list
    // has two already, so the checks of the changed mark and the lines matter more than the
    // counts.
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 2);
    QVERIFY(Catalogue().TableChanged());
    QVERIFY(MainWindow()->isWindowModified());
    QCOMPARE(other.ItemCount(), 2);
    QVERIFY(!other.TableChanged());
    QVERIFY(!second->isWindowModified());
    QCOMPARE(second->ItemList->count(), 2);
    QCOMPARE(second->ItemList->LineText(0), QStringLiteral("Orb"));

    // The mark is set and cleared on the lists, not in the windows. Each window's title has to
    // follow its own list, in both directions.
    other.SetTableChanged(true);
    QVERIFY(second->isWindowModified());
    Catalogue().SetTableChanged(false);
    QVERIFY(!MainWindow()->isWindowModified());
    QVERIFY(second->isWindowModified());
}

void TestMainWindow::captionNamesFileAndMarksChanges()
{
    ShowTable({QStringLiteral("Scroll")});
    // Without a file the caption says "Untitled". The [*] is Qt's placeholder for the modified
    // mark, which windowTitle returns as written, so the text is the same whether or not the list
    // is changed.
    MainWindow()->SetListFile(QString());
    QCOMPARE(MainWindow()->windowTitle(), QStringLiteral("Untitled[*] - Hoardex V 1.10 For Windows"));
    QVERIFY(!MainWindow()->isWindowModified());

    // An edit marks the caption.
    MainWindow()->Page->setFocus();
    QTest::keyClicks(MainWindow()->Page, QStringLiteral("p. 9"));
    // Moving the focus to the quick-search box leaves the editor, which stores the source and with
    // it marks the list as changed.
    MainWindow()->Quick->setFocus();
    QVERIFY(Catalogue().TableChanged());
    QVERIFY(MainWindow()->isWindowModified());

    // A save names the file and takes the mark away; it is remembered for the next start.
    const QString path = m_work->filePath(QStringLiteral("scrolls.dat"));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QVERIFY(MessageBox::shown().empty());
    QCOMPARE(MainWindow()->windowTitle(), QStringLiteral("scrolls.dat[*] - Hoardex V 1.10 For Windows"));
    QCOMPARE(MainWindow()->windowFilePath(), path);
    QVERIFY(!MainWindow()->isWindowModified());
    // The name is remembered only after a save that went through. The next step tries a load that
    // fails and expects this same value.
    QCOMPARE(LastFile(), path);

    // A failed load changes neither the caption nor the remembered file.
    FileDialog::setNextFileName(m_work->filePath(QStringLiteral("none.dat")));
    // The file does not exist, so one message is shown and the list goes on belonging to the file
    // saved before.
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(MainWindow()->windowFilePath(), path);
    QCOMPARE(LastFile(), path);

    // Adding a file's items to the list marks it changed; the list keeps its own file.
    const QString other = m_work->filePath(QStringLiteral("more.dat"));
    TItemTable more;
    TItemRec wand;
    wand.Name = "Wand of Hush";
    more.Append(wand);
    // The result counts as true when there was an error, so the negation means that the file was
    // written.
    QVERIFY(!WriteDataFileFrom(more, other));
    MainWindow()->Mult->setChecked(true);
    FileDialog::setNextFileName(other);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    // One item was in the list and one came from the file, with no name in common, so both are
    // kept.
    QCOMPARE(Catalogue().ItemCount(), 2);
    QCOMPARE(MainWindow()->windowTitle(), QStringLiteral("scrolls.dat[*] - Hoardex V 1.10 For Windows"));
    QCOMPARE(MainWindow()->windowFilePath(), path);
    QCOMPARE(Catalogue().CurrentFileName, path);
    QCOMPARE(LastFile(), path);
    QVERIFY(MainWindow()->isWindowModified());
}

void TestMainWindow::standardKeys_data()
{
    // `button` is the object name of a button. The key is passed as an int, since a column needs a
    // type that Qt Test can store, and is turned back into the enum in the test.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("standardKey");
    QTest::newRow("open") << QStringLiteral("LoadDataIcon") << int(QKeySequence::Open);
    QTest::newRow("save as") << QStringLiteral("SaveDataIcon") << int(QKeySequence::SaveAs);
    QTest::newRow("find in names") << QStringLiteral("NSearch") << int(QKeySequence::Find);
    QTest::newRow("find in descriptions") << QStringLiteral("DSearch") << int(QKeySequence::FindNext);
    QTest::newRow("print") << QStringLiteral("PrnButton") << int(QKeySequence::Print);
    QTest::newRow("new item") << QStringLiteral("AddItem") << int(QKeySequence::New);
    QTest::newRow("delete item") << QStringLiteral("DeleteItem") << int(QKeySequence::Delete);
    QTest::newRow("help") << QStringLiteral("BHelp") << int(QKeySequence::HelpContents);
    QTest::newRow("quit") << QStringLiteral("Exit") << int(QKeySequence::Quit);
}

void TestMainWindow::standardKeys()
{
    QFETCH(QString, button);
    QFETCH(int, standardKey);
    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    auto* b = MainWindow()->findChild<QPushButton*>(button);
    QVERIFY(b);
    // Qt's bindings differ between platforms and may be missing for Quit and Save As. The two
    // fallbacks below are the keys the window is expected to use then, so they have to be changed
    // together with it.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::StandardKey(standardKey));
    if (keys.isEmpty() && standardKey == int(QKeySequence::Quit))
        keys = {QKeySequence(Qt::CTRL | Qt::Key_Q)};
    if (keys.isEmpty() && standardKey == int(QKeySequence::SaveAs))
        keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    QVERIFY(!keys.isEmpty());
    // The hint names the key after its words.
    QVERIFY2(b->toolTip().endsWith(QStringLiteral(" (%1)").arg(keys.constFirst().toString(QKeySequence::NativeText))),
             qPrintable(b->toolTip()));
    // The key presses the button, from the list. (Exit's own work would end the
    // test program: for this button only the press is watched.)
    if (b == MainWindow()->Exit)
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
    // Made after the disconnect, which drops all connections of that signal and would have dropped
    // the spy's own as well.
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    MainWindow()->ItemList->setFocus();
    QTRY_VERIFY(MainWindow()->ItemList->hasFocus());
    // Some of the commands open a dialog, which would otherwise keep the test waiting. It is
    // rejected, because only the press of the button matters here.
    ModalDriver driver([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    MessageBox::setNextAnswer(QMessageBox::Cancel); // a question the command asks: no
    FileDialog::setNextFileName(QString()); // a file dialog: cancelled
    // A key sequence may hold several strokes, and the first one is taken apart into key and
    // modifiers, as keyClick wants them.
    const QKeyCombination combination = keys.constFirst()[0];
    QTest::keyClick(MainWindow()->ItemList, combination.key(), combination.keyboardModifiers());
    QTRY_COMPARE(clicked.count(), 1);
}

void TestMainWindow::deleteKeyInTextBoxesDeletesText_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("name") << QStringLiteral("IName");
    QTest::newRow("XP") << QStringLiteral("XP");
    QTest::newRow("description") << QStringLiteral("Desc");
    QTest::newRow("quick") << QStringLiteral("Quick");
}

void TestMainWindow::deleteKeyInTextBoxesDeletesText()
{
    QFETCH(QString, box);
    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    auto* widget = MainWindow()->findChild<QWidget*>(box);
    QVERIFY(widget);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    // The Delete key is also the shortcut of the Delete button, whose command would ask about the
    // item. In a text box the key has to reach the text.
    MessageBox::setNextAnswer(QMessageBox::Ok); // were the item's deletion asked, it would go on
    // Home puts the caret in front of the text, so Delete has a character to remove where the box
    // holds one. The test then looks at the items and the messages, which must be untouched.
    QTest::keyClick(widget, Qt::Key_Home);
    QTest::keyClick(widget, Qt::Key_Delete);
    QCOMPARE(Catalogue().ItemCount(), 2);
    QVERIFY(MessageBox::shown().empty());
}

void TestMainWindow::keyboardReachesEveryMouseCommand()
{
    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Cup")});
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));

    // The kind icon: reached from the description with Ctrl+Tab (Tab is a
    // character there), Space opens the change-kind dialog.
    MainWindow()->Desc->setFocus();
    QTRY_VERIFY(MainWindow()->Desc->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(MainWindow()->ItemIcon));
    // The items come from FillTable with kind 6, and the dialog is used to choose kind 0. The
    // later check that the old kind was not 0 makes sure that the choice really changed something.
    const int before = Catalogue().Items[Catalogue().CurrentItem].Kind;
    bool changeSeen = false;
    {
        // The inner block ends the driver's life before the test goes on, so it cannot act on
        // anything shown later.
        ModalDriver driver([&](QWidget* modal) {
            auto* change = qobject_cast<TChange*>(modal);
            if (!change)
                return;
            changeSeen = true;
            change->ItemKindList->setFocus();
            QTest::keyClick(change->ItemKindList, Qt::Key_Down); // to the first kind
            QTest::keyClick(change->ItemKindList, Qt::Key_Return); // and choose it
        });
        QTest::keyClick(MainWindow()->ItemIcon, Qt::Key_Space);
        QTRY_VERIFY(driver.seen());
    }
    QVERIFY(changeSeen);
    QCOMPARE(int(Catalogue().Items[Catalogue().CurrentItem].Kind), 0);
    QVERIFY(before != 0);

    // The + button: reached with Tab after the list, Space switches it.
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    MainWindow()->ItemList->setFocus();
    QTRY_VERIFY(MainWindow()->ItemList->hasFocus());
    QTest::keyClick(MainWindow()->ItemList, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(MainWindow()->Mult));
    const bool merging = MainWindow()->Mult->isChecked();
    QTest::keyClick(MainWindow()->Mult, Qt::Key_Space);
    QCOMPARE(MainWindow()->Mult->isChecked(), !merging);

    // The status bar's restore: after it with Tab, Enter shows every item again.
    for (int i = 1; i < Catalogue().ItemCount(); ++i)
        Catalogue().Items[i].Shown = false;
    // The loop above hid all records but the first, and the list takes notice only when it is
    // refilled. One line is left, which gives the restore something to do.
    MainWindow()->RefreshItemList(0);
    QCOMPARE(MainWindow()->ItemList->count(), 1);
    QTest::keyClick(MainWindow()->Mult, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(MainWindow()->NumberPanel));
    QTest::keyClick(MainWindow()->NumberPanel, Qt::Key_Return);
    QCOMPARE(MainWindow()->ItemList->count(), 3);

    // Enter on a list line opens its item in a window of its own, as a double-click does.
    MainWindow()->ItemList->setFocus();
    MainWindow()->ItemList->setCurrentRow(1);
    // Item windows are children of the main window. Counting them before and after shows that
    // Enter opened exactly one, whatever was open already.
    const int windows = static_cast<int>(MainWindow()->findChildren<TItemShow*>().size());
    QTest::keyClick(MainWindow()->ItemList, Qt::Key_Return);
    const QList<TItemShow*> shown = MainWindow()->findChildren<TItemShow*>();
    QCOMPARE(int(shown.size()), windows + 1);
    // Deletes the windows found at once, so none is still open when the case is cleaned up.
    qDeleteAll(shown);
}

void TestMainWindow::proposeDataFileName_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("proposed");
    // The extension goes, in whatever case it was written, and a dot in a folder name must not be
    // taken for the start of one.
    QTest::newRow("text file in a dotted directory")
        << QStringLiteral("/home/gm/my.games/items.TXT") << QStringLiteral("/home/gm/my.games/items.dat");
    QTest::newRow("no extension") << QStringLiteral("items") << QStringLiteral("items.dat");
    QTest::newRow("upper-case name") << QStringLiteral("/x/MAGIC.TXT") << QStringLiteral("/x/MAGIC.dat");
    QTest::newRow("dotted directory, no extension")
        << QStringLiteral("/home/gm/my.games/items") << QStringLiteral("/home/gm/my.games/items.dat");
    // The cut is at the first dot of the file name and not at the last: "a.b.c" becomes "a.dat"
    // and not "a.b.dat".
    QTest::newRow("first dot of the file name") << QStringLiteral("/x/a.b.c") << QStringLiteral("/x/a.dat");
    QTest::newRow("already a data file") << QStringLiteral("/x/Hoardex.dat") << QStringLiteral("/x/Hoardex.dat");
    // An empty name still gets the extension, so the result is ".dat" and not an empty string.
    QTest::newRow("empty") << QString() << QStringLiteral(".dat");
    // Never cut: a path holds what the system allows.
    QTest::newRow("a long path stays whole")
        << QStringLiteral("/") + QString(300, QLatin1Char('n'))
        << QStringLiteral("/") + QString(300, QLatin1Char('n')) + QStringLiteral(".dat");
}

void TestMainWindow::proposeDataFileName()
{
    QFETCH(QString, current);
    QFETCH(QString, proposed);
    QCOMPARE(ProposeDataFileName(current), proposed);
}

void TestMainWindow::dialogProposal_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("shownName"); // in the file dialog

    QTest::newRow("text file") << QStringLiteral("/srv/my.games/MAGIC.TXT") << QStringLiteral("/srv/my.games/MAGIC.dat")
                               << QStringLiteral("/srv/my.games/MAGIC.dat");
    const QString longDir = QStringLiteral("/srv/") + QString(90, QLatin1Char('d'));
    QTest::newRow("a long name whole in the dialog")
        << longDir + QStringLiteral("/items.TXT") << longDir + QStringLiteral("/items.dat")
        << longDir + QStringLiteral("/items.dat");
    // 96 characters: a folder of 70 one level down.
    const QString folder = QStringLiteral("/srv/gm/") + QString(70, QLatin1Char('f'));
    QTest::newRow("a data file of 96 characters")
        << folder + QStringLiteral("/items.dat") << folder + QStringLiteral("/items.dat")
        << folder + QStringLiteral("/items.dat");
}

void TestMainWindow::dialogProposal()
{
    QFETCH(QString, current);
    QFETCH(QString, proposed);
    QFETCH(QString, shownName);

    ShowTable({QStringLiteral("Orb")});
    // Loading and saving must propose the same name. The current name is set again for each
    // button, because the first round has already replaced it with the proposal.
    for (QPushButton* button : {MainWindow()->LoadDataIcon, MainWindow()->SaveDataIcon}) {
        Catalogue().CurrentFileName = current;
        QTest::mouseClick(button, Qt::LeftButton); // cancelled
        QCOMPARE(FileDialog::lastRequest().fileName, shownName);
        // The folder comes from the proposed path, so the dialog opens where the list's file is.
        QCOMPARE(FileDialog::lastRequest().directory, QFileInfo(proposed).absolutePath());
        QCOMPARE(Catalogue().CurrentFileName, proposed); // the whole proposal stays
    }
}

void TestMainWindow::mergeWithMultDown()
{
    const QString path = m_work->filePath(QStringLiteral("more.dat"));
    // "Boots" is in the list already and "Cloak" is not, so one load shows both a double that is
    // refused and an item that is added.
    TItemTable file;
    file.Append(MakeItem({QStringLiteral("Boots"), 2, 1, 2, QStringLiteral("file"), {QStringLiteral("x")}}));
    file.Append(MakeItem({QStringLiteral("Cloak"), 2, 3, 4, QStringLiteral("file"), {}}));
    QVERIFY(!WriteDataFileFrom(file, path));

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    QVERIFY(MainWindow()->Mult->isChecked()); // down at start
    // The list's own name is a text file here. The dialog must propose the same name with the data
    // extension, while a finished merge leaves the text name in place. After a cancelled dialog
    // the proposal would have stayed, as dialogProposal shows.
    Catalogue().CurrentFileName = m_work->filePath(QStringLiteral("start.TXT"));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(FileDialog::lastRequest().title, QStringLiteral("Load Data File Format as..."));
    QCOMPARE(FileDialog::lastRequest().fileName, m_work->filePath(QStringLiteral("start.dat")));
    QCOMPARE(FileDialog::lastRequest().filters,
             (QStringList {QStringLiteral("Data File (*.DAT)"), QStringLiteral("CSV (*.csv)"),
                           QStringLiteral("JSON (*.json)"), QStringLiteral("JSON Lines (*.jsonl)"),
                           QStringLiteral("All Files (*.*)")}));
    QCOMPARE(FileDialog::lastRequest().selectedFilter, QStringLiteral("Data File (*.DAT)"));
    // Added to the list: the list's own name stays what a save proposes.
    QCOMPARE(Catalogue().CurrentFileName, m_work->filePath(QStringLiteral("start.TXT")));
    // One report, naming the file first, then what was read and left out.
    QCOMPARE(ShownTexts(),
             QStringList {QDir::toNativeSeparators(path) + QStringLiteral("\n2 item(s) read.\n") + DoublesMessage()
                          + QStringLiteral("\n1 double(s) left out: \"Boots\".")});
    // Two items were listed and two were read, but the double is left out, which makes three.
    QCOMPARE(Catalogue().ItemCount(), 3);
    QCOMPARE(QString::fromLatin1(Catalogue().Items[1].Name), QStringLiteral("Boots"));
    QCOMPARE(QString::fromLatin1(Catalogue().Items[1].Source), QStringLiteral("Src 1")); // the first one stays
    QCOMPARE(QString::fromLatin1(Catalogue().Items[2].Name), QStringLiteral("Cloak"));
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Cloak")}));
    QCOMPARE(MainWindow()->Total->text(), QStringLiteral("3"));
    QVERIFY(Catalogue().TableChanged());

    // The same file again: nothing added, the doubles message once.
    MessageBox::clearShown();
    FileDialog::setNextFileName(path);
    // Now both names of the file are in the list. Reading it again must add nothing, and the
    // report has to name both doubles.
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(ShownTexts(),
             QStringList {QDir::toNativeSeparators(path) + QStringLiteral("\n2 item(s) read.\n") + DoublesMessage()
                          + QStringLiteral("\n2 double(s) left out: \"Boots\", \"Cloak\".")});
    QCOMPARE(Catalogue().ItemCount(), 3);
}

void TestMainWindow::openExchangeFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("merge");

    // This CSV packs several cases together: the UTF-8 byte order mark, a quoted field with a line
    // break in it, a kind given as a number and one given by name, and "1,500 gp", which needs the
    // quotes because of its comma.
    const QByteArray csv = "\xEF\xBB\xBFname,kind,xp,gp,source,description\r\nBoots,2,1,2,file,\"x\ny\"\r\n"
                           "Cloak,Clothing,3,\"1,500 gp\",file,\r\n";
    const QByteArray json = "[{\"name\": \"Boots\", \"kind\": 2, \"xp\": 1, \"gp\": 2, \"source\": \"file\", "
                            "\"desc\": [\"x\", \"y\"]},\n{\"name\": \"Cloak\", \"kind\": \"clothing\", \"xp\": 3, "
                            "\"gp\": 1500, \"source\": \"file\"}]";
    // Turns the JSON array into JSON Lines: the brackets at both ends go, and the comma between
    // the objects goes as well, so each object stands on a line of its own.
    QByteArray jsonl = json.mid(1, json.size() - 2);
    jsonl.replace(",\n{", "\n{");
    // Three formats in two modes give six rows. Two of the file names have capitals in the
    // extension, so choosing the reader must not depend on case.
    for (const bool merge : {true, false}) {
        const char* how = merge ? "merged" : "replacing";
        QTest::addRow("CSV, %s", how) << QStringLiteral("more.CSV") << csv << merge;
        QTest::addRow("JSON, %s", how) << QStringLiteral("more.json") << json << merge;
        QTest::addRow("JSON Lines, %s", how) << QStringLiteral("more.Jsonl") << jsonl << merge;
    }
}

// A CSV or JSON file opens with its own reader, by its name, with the rules
// of a data file: merged with doubles refused, or replacing the table.
void TestMainWindow::openExchangeFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, merge);
    const QString path = m_work->filePath(file);
    QVERIFY(WriteBytes(path, bytes));

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    MainWindow()->Mult->setChecked(merge);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    // Replacing the list, the file becomes its own; added to it, the list keeps its own (none here).
    QCOMPARE(Catalogue().CurrentFileName, merge ? QString() : path);
    QCOMPARE(MainWindow()->ListFile(), merge ? QString() : path);
    if (merge) {
        // Merging reports the double in the same words as for a data file, since the rules do not
        // depend on the format.
        QCOMPARE(ShownTexts(),
                 QStringList {QDir::toNativeSeparators(path) + QStringLiteral("\n2 item(s) read.\n") + DoublesMessage()
                              + QStringLiteral("\n1 double(s) left out: \"Boots\".")});
        QCOMPARE(ListLines(), (QStringList {QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Cloak")}));
        QCOMPARE(QString::fromLatin1(Catalogue().Items[1].Source), QStringLiteral("Src 1")); // the first one stays
        QVERIFY(Catalogue().TableChanged());
    } else {
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(ListLines(), (QStringList {QStringLiteral("Boots"), QStringLiteral("Cloak")}));
        QCOMPARE(QString::fromLatin1(Catalogue().Items[0].Source), QStringLiteral("file"));
        // The line break inside the CSV field and the two strings of the JSON array must arrive as
        // the same two description lines.
        QCOMPARE(UnpackDescription(Catalogue().Items[0]), (std::vector<AnsiString> {"x", "y"}));
        QVERIFY(!Catalogue().TableChanged());
    }
    // Cloak is the last record in both modes, number 2 after a merge and number 1 after replacing,
    // so the checks below need not know which it was.
    const TItemRec& cloak = Catalogue().Items[Catalogue().ItemCount() - 1];
    QCOMPARE(int(cloak.Kind), 2);
    QCOMPARE(cloak.XPValue, 3);
    // The CSV gives "1,500 gp" and the JSON files the number 1500. Both have to end as the same
    // value.
    QCOMPARE(cloak.GPValue, 1500);

    // A refused file changes nothing and says why.
    MessageBox::clearShown();
    // The lines are noted first, because the second load goes over the same path with contents
    // that must be refused, and the list has to look the same afterwards.
    const QStringList linesBefore = ListLines();
    QVERIFY(WriteBytes(path,
                       file.endsWith(QStringLiteral(".CSV")) ? QByteArray("name,xp\nOrb,9e99\n")
                                                             : QByteArray("{\"name\": \"Orb\", \"xp\": \"9e99\"}")));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    // The message quotes the text it could not take as a number, so the user can find the place in
    // the file.
    QVERIFY(ShownTexts().constFirst().contains(QStringLiteral("\"9e99\"")));
    QCOMPARE(ListLines(), linesBefore);
}

void TestMainWindow::openTextImportFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("merge");
    // Both modes with both ways of writing the extension make four rows.
    for (const bool merge : {true, false}) {
        QTest::addRow("%s, .txt", merge ? "merged" : "replacing") << QStringLiteral("more.txt") << merge;
        QTest::addRow("%s, .TXT", merge ? "merged" : "replacing") << QStringLiteral("more.TXT") << merge;
    }
}

// A text import file opens as the text import, as it does at start-up and in
// hoardex-tool: never read as a data file that does not look like one.
void TestMainWindow::openTextImportFile()
{
    QFETCH(QString, file);
    QFETCH(bool, merge);
    // The text format has one value on a line: the name, the letter for the kind, GP, XP, the
    // source, then the description up to the empty lines. For Cloak that is C, 1500, 3 and "file".
    const QString path = m_work->filePath(file);
    QVERIFY(WriteBytes(path,
                       "Boots\r\nC\r\n2\r\n1\r\nfile\r\nx\r\n\r\n\r\n"
                       "Cloak\r\nC\r\n1500\r\n3\r\nfile\r\n\r\n\r\n"));

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    // Gives the list a file of its own, so the two modes can be told apart: a merge keeps
    // "list.dat", and replacing puts the text file in its place.
    Catalogue().CurrentFileName = m_work->filePath(QStringLiteral("list.dat"));
    MainWindow()->Mult->setChecked(merge);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    // Added to, the list keeps its own file; replaced, the file is the list's.
    QCOMPARE(Catalogue().CurrentFileName, merge ? m_work->filePath(QStringLiteral("list.dat")) : path);
    // No file was loaded or saved in this case before, so after a merge there is still no last
    // file to remember.
    QCOMPARE(LastFile(), merge ? QString() : path);
    if (merge) {
        // No question whether it is a catalogue; the double is reported.
        QCOMPARE(ShownTexts(),
                 QStringList {QDir::toNativeSeparators(path) + QStringLiteral("\n2 item(s) read.\n") + DoublesMessage()
                              + QStringLiteral("\n1 double(s) left out: \"Boots\".")});
        QCOMPARE(ListLines(), (QStringList {QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Cloak")}));
        QCOMPARE(QString::fromLatin1(Catalogue().Items[1].Source), QStringLiteral("Src 1")); // the first one stays
        QVERIFY(Catalogue().TableChanged());
    } else {
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(ListLines(), (QStringList {QStringLiteral("Boots"), QStringLiteral("Cloak")}));
        // The single line "x" is the description. The empty lines behind it end the item and are
        // not part of its text.
        QCOMPARE(UnpackDescription(Catalogue().Items[0]), (std::vector<AnsiString> {"x"}));
        QVERIFY(!Catalogue().TableChanged());
    }
    const TItemRec& cloak = Catalogue().Items[Catalogue().ItemCount() - 1];
    // The letter C stands for kind 2 here. GP comes before XP in the file, so 1500 and 3 would be
    // exchanged if the two lines were read the wrong way round.
    QCOMPARE(int(cloak.Kind), 2);
    QCOMPARE(cloak.GPValue, 1500);
    QCOMPARE(cloak.XPValue, 3);

    // A text file that gives no item changes nothing and says so.
    MessageBox::clearShown();
    const QStringList linesBefore = ListLines();
    // A file of two empty lines can be read without an error but holds no item. It must not count
    // as an empty list that replaces the present one.
    QVERIFY(WriteBytes(path, "\r\n\r\n"));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(ShownTexts(), QStringList {NoItemMessage() + QLatin1Char('\n') + QDir::toNativeSeparators(path)});
    QCOMPARE(ListLines(), linesBefore);
}

void TestMainWindow::replaceWithMultUp_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");

    // The answer in this row is Cancel on purpose: had the question been asked, nothing would have
    // been replaced and the row would fail.
    QTest::newRow("nothing changed: no question") << false << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("changed, Discard replaces") << true << int(QMessageBox::Discard) << true << true;
    QTest::newRow("changed, Cancel keeps the table") << true << int(QMessageBox::Cancel) << true << false;
    // Save, the default, asks for a file (the list has none): cancelled, nothing is opened.
    QTest::newRow("changed, Save cancelled keeps the table") << true << int(QMessageBox::Save) << true << false;
}

void TestMainWindow::replaceWithMultUp()
{
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);

    const QString path = m_work->filePath(QStringLiteral("other.dat"));
    TItemTable file;
    // "Axe" is in the present list too, with other values. When the table is replaced it must be
    // read and not be refused as a double.
    file.Append(MakeItem({QStringLiteral("Wand"), 14, 5, 6, QStringLiteral("W"), {QStringLiteral("Zap.")}}));
    file.Append(MakeItem({QStringLiteral("Axe"), 15, 7, 8, QStringLiteral("A"), {}}));
    QVERIFY(!WriteDataFileFrom(file, path));

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    MainWindow()->Mult->setChecked(false);
    if (edit) {
        // A keystroke in the name is stored at once, so the list already counts as changed when
        // the load button is pressed.
        MainWindow()->IName->setFocus();
        QTest::keyClicks(MainWindow()->IName, QStringLiteral("!"));
    }
    QVERIFY(Catalogue().TableChanged() == edit);
    const QStringList linesBefore = ListLines();
    // Copies all records, so the comparison afterwards covers each field and not just the names in
    // the list.
    TItemTable before;
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        before.Append(Catalogue().Items[i]);

    MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    // In the Save row two dialogs could come up, first the one for saving and then the one for
    // opening. The names are primed in that order, and cancelling the first must keep the second
    // from being shown.
    if (answer == QMessageBox::Save)
        FileDialog::setNextFileName(QString()); // the save dialog, cancelled
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);

    // Only the rows with an unsaved change may ask, and they may ask once.
    QCOMPARE(MessageBox::shown().size(), std::size_t(asked ? 1 : 0));
    if (asked) {
        // Asked before the file is chosen: Save, the default, Discard or Cancel.
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::QuestionKind);
        QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(MessageBox::shown().front().text.endsWith(QStringLiteral("Save them before opening another list?")));
    }
    // The open dialog is shown only once the changes were seen to; Save showed the save dialog.
    QCOMPARE(FileDialog::requestCount(), answer == QMessageBox::Cancel && asked ? 0 : 1);
    // The one dialog request counted in this row was the save dialog. Had the open dialog come
    // instead, the count would have been the same and only the title tells.
    if (answer == QMessageBox::Save)
        QCOMPARE(FileDialog::lastRequest().title, QStringLiteral("Save Data File Format as..."));
    if (replaced) {
        // The file's items only, both read although Axe was in the old table.
        QVERIFY(Catalogue().Items == file);
        QCOMPARE(ListLines(), (QStringList {QStringLiteral("Axe"), QStringLiteral("Wand")}));
        // The list starts at its first line again. XP 7 is the value from the file, where the old
        // Axe had 0.
        QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Axe"));
        QCOMPARE(MainWindow()->XP->value(), 7);
        QVERIFY(!Catalogue().TableChanged());
    } else {
        QVERIFY(Catalogue().Items == before);
        QVERIFY(Catalogue().TableChanged());
    }
    // The records were compared above. This adds that the list still shows them as before, the
    // edited name included.
    if (!replaced)
        QCOMPARE(ListLines(), linesBefore);
}

void TestMainWindow::failedReplaceKeepsItems()
{
    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    MainWindow()->Mult->setChecked(false);
    TItemTable before;
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        before.Append(Catalogue().Items[i]);
    // With the toggle up a load would clear the table, so the file must be read successfully
    // before anything is removed. The fill count shows that the list was not even rebuilt.
    const int fills = ListFills();

    FileDialog::setNextFileName(m_work->filePath(QStringLiteral("missing.dat")));
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::IoErrorKind);
    QCOMPARE(MessageBox::shown().front().title, QStringLiteral("Hoardex"));
    // The program's message, then the file on a line of its own.
    QCOMPARE(MessageBox::shown().front().text,
             QStringLiteral("File not found.\n")
                 + QDir::toNativeSeparators(m_work->filePath(QStringLiteral("missing.dat"))));
    QVERIFY(Catalogue().Items == before);
    QCOMPARE(ListFills(), fills);
    // The list and the editor still show the old items, and the changed keystroke below checks
    // that the editor is still tied to its record.
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Axe"), QStringLiteral("Boots")}));
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Axe"));
    // The editor still commits into the kept records.
    MainWindow()->IName->setFocus();
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("s"));
    QCOMPARE(QString::fromLatin1(Catalogue().Items[0].Name), QStringLiteral("Axes"));
}

void TestMainWindow::openingWhatNeverEndsIsRefused_data()
{
    // The value "fifo" makes the test create a pipe in its work folder. Any other value is used as
    // a path as it stands.
    QTest::addColumn<QString>("what"); // "fifo" or a device
    QTest::addColumn<bool>("merge");
    QTest::newRow("a FIFO nobody writes, replacing") << QStringLiteral("fifo") << false;
    QTest::newRow("a FIFO nobody writes, adding") << QStringLiteral("fifo") << true;
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << true;
}

// Opening a FIFO or a device would wait or read forever: refused with a
// message at once, the list as it was.
void TestMainWindow::openingWhatNeverEndsIsRefused()
{
    QFETCH(QString, what);
    QFETCH(bool, merge);
    QString path = what;
    // The pipe gets the name of a data file, so it cannot be refused for its extension. Nobody
    // opens its other end, so reading it would block the test.
    if (what == QLatin1String("fifo")) {
        path = m_work->filePath(QStringLiteral("pipe.dat"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (!QFile::exists(path)) {
        // Leaves out the row where the device is missing, since the message expected below is
        // about something that exists.
        QSKIP("no such device here");
    }
    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    MainWindow()->Mult->setChecked(merge);
    const int fills = ListFills();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    // The program's message, then the file on a line of its own.
    QCOMPARE(ShownTexts(),
             QStringList {QStringLiteral("Not a file of items (a device, a pipe or a socket).\n")
                          + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())});
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::IoErrorKind);
    // Neither a refill nor a change in the number of items may come from the refused file,
    // whichever way the toggle stands.
    QCOMPARE(ListFills(), fills);
    QCOMPARE(Catalogue().ItemCount(), 2);
}

void TestMainWindow::cancelledDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("mult");
    QTest::newRow("load, adding") << QStringLiteral("LoadDataIcon") << true;
    QTest::newRow("load, replacing") << QStringLiteral("LoadDataIcon") << false;
    QTest::newRow("save") << QStringLiteral("SaveDataIcon") << true;
}

void TestMainWindow::cancelledDialog()
{
    QFETCH(QString, button);
    QFETCH(bool, mult);

    // A data file sits at the proposed name: a cancelled load must not read it,
    // a cancelled save must not replace it.
    const QString proposed = m_work->filePath(QStringLiteral("items.dat"));
    // The file is placed under the very name the dialog will propose, so a command that took the
    // proposal for an answer would either read "Intruder" or overwrite it.
    TItemTable file;
    file.Append(MakeItem({QStringLiteral("Intruder"), 0, 0, 0, QString(), {}}));
    QVERIFY(!WriteDataFileFrom(file, proposed));
    const QByteArray fileBefore = FileBytes(proposed);

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    MainWindow()->Mult->setChecked(mult);
    MainWindow()->IName->setFocus();
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("!"));
    ClickLine(1);
    const QStringList lines = ListLines();
    TItemTable before;
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        before.Append(Catalogue().Items[i]);
    // Set after the edit. The text name makes the dialog propose "items.dat", the file prepared
    // above.
    Catalogue().CurrentFileName = m_work->filePath(QStringLiteral("items.TXT"));
    // The lock that tells others of the unsaved changes may follow the list's
    // name; nothing else may appear.
    const auto files = [this] {
        // Hidden files are listed too, because a temporary file left behind may well have a name
        // with a dot in front. The lock file is taken out of the result by its prefix.
        QStringList names = QDir(m_work->path()).entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString& name) { return name.startsWith(QStringLiteral(".~hoardex.")); });
        return names;
    };
    const QStringList filesBefore = files();
    // Replacing a changed list asks first: the changes are let go, then the dialog is cancelled.
    const bool asks = button == QStringLiteral("LoadDataIcon") && !mult;
    if (asks)
        MessageBox::setNextAnswer(QMessageBox::Discard);

    QTest::mouseClick(MainWindow()->findChild<QPushButton*>(button), Qt::LeftButton); // no name primed: cancelled

    // One dialog was shown and cancelled. Except for the current name, which keeps the proposal,
    // the table, the list, the folder and the file must be as they were.
    QCOMPARE(FileDialog::requestCount(), 1);
    QCOMPARE(FileDialog::lastRequest().fileName, proposed);
    QCOMPARE(Catalogue().CurrentFileName, proposed); // the proposed name stays
    QCOMPARE(MessageBox::shown().size(), std::size_t(asks ? 1 : 0));
    QVERIFY(Catalogue().Items == before);
    QCOMPARE(ListLines(), lines);
    QCOMPARE(files(), filesBefore);
    QCOMPARE(FileBytes(proposed), fileBefore);
    // Discard let the load go on, but as it was cancelled, nothing was replaced and the edits are
    // still there. The list must therefore still count as changed.
    QVERIFY(Catalogue().TableChanged());
}

void TestMainWindow::saveAndReload()
{
    Catalogue().Items.Clear();
    // The three items carry values that a careless format would lose: an empty line inside a
    // description, a negative XP, the largest 32-bit GP, and a description that is one empty line
    // as opposed to none.
    Catalogue().Items.Append(MakeItem({QStringLiteral("Zweihander"),
                                       15,
                                       500,
                                       1500,
                                       QStringLiteral("PHB 12"),
                                       {QStringLiteral("Heavy."), QString(), QStringLiteral("Very heavy.")}}));
    Catalogue().Items.Append(MakeItem({QStringLiteral("amulet"), 2, -5, 0, QString(), {}}));
    Catalogue().Items.Append(MakeItem({QStringLiteral("Bag"), 3, 0, 2147483647, QStringLiteral("DMG"), {QString()}}));
    Catalogue().Items[1].Shown = false; // hidden items are saved too
    Windows().OpenMainWindow();
    // With "amulet" hidden the list starts with "Bag", record 2, so the letter goes into its
    // description. It is not committed yet when the copy below is taken.
    MainWindow()->Desc->setFocus();
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral("x"));
    // The copy is taken before the save and so still has Bag's old description. The descriptions
    // are copied over again later, once the save has stored the typed text.
    TItemTable saved;
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        saved.Append(Catalogue().Items[i]);

    Catalogue().CurrentFileName = m_work->filePath(QStringLiteral("MAGIC.TXT"));
    const QString proposed = m_work->filePath(QStringLiteral("MAGIC.dat"));
    FileDialog::setNextFileName(proposed);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QCOMPARE(FileDialog::lastRequest().title, QStringLiteral("Save Data File Format as..."));
    QCOMPARE(FileDialog::lastRequest().fileName, proposed);
    QCOMPARE(FileDialog::lastRequest().selectedFilter, QStringLiteral("Data File (*.DAT)"));
    QVERIFY(MessageBox::shown().empty());
    QCOMPARE(Catalogue().CurrentFileName, proposed);
    QVERIFY(!Catalogue().TableChanged());
    // The save took the pending description edit first (the click left the editor).
    QCOMPARE(UnpackDescription(Catalogue().Items[2]), std::vector<AnsiString> {"x"});
    // Brings the copy up to date after the commit. The other fields keep the values from before
    // the save, so a save that altered one of them would show.
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        saved[i].Desc = Catalogue().Items[i].Desc;
    // The length of the file is compared with what serializing the expected table gives, the
    // hidden item included.
    QCOMPARE(FileBytes(proposed).size(), qsizetype(SerializeDataFile(saved).size()));

    // Reload in place of the table: the same items, all shown.
    MainWindow()->Mult->setChecked(false);
    // Another item takes the place of the saved ones, so finding them afterwards proves that they
    // came from the file.
    Catalogue().Items.Clear();
    Catalogue().Items.Append(MakeItem({QStringLiteral("Other"), 0, 0, 0, QString(), {}}));
    MainWindow()->RefreshItemList(0);
    FileDialog::setNextFileName(proposed);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QVERIFY(MessageBox::shown().empty());
    // The Shown flag is not kept by a save: the item hidden before comes back visible, so the
    // expected copy is adjusted for it.
    saved[1].Shown = true;
    QVERIFY(Catalogue().Items == saved);
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("amulet"), QStringLiteral("Bag"), QStringLiteral("Zweihander")}));
}

void TestMainWindow::closeAsksAboutChanges_data()
{
    QTest::addColumn<QString>("change"); // none, name, desc, add
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");

    QTest::newRow("nothing changed closes at once")
        << QStringLiteral("none") << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("renamed, Cancel keeps the window")
        << QStringLiteral("name") << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("renamed, Discard closes") << QStringLiteral("name") << int(QMessageBox::Discard) << true << true;
    // Save, the default: the list has no file, so the save dialog asks for one; cancelled, the window stays.
    QTest::newRow("renamed, Save cancelled keeps the window")
        << QStringLiteral("name") << int(QMessageBox::Save) << true << false;
    // "named" makes the same edit as "name", but a file name is primed for the save dialog, so the
    // list is written and the window may close.
    QTest::newRow("renamed, Save to a file closes")
        << QStringLiteral("named") << int(QMessageBox::Save) << true << true;
    QTest::newRow("description typed, not yet committed")
        << QStringLiteral("desc") << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("item added") << QStringLiteral("add") << int(QMessageBox::Cancel) << true << false;
    // "saved" makes the edit and saves it before closing, so there is nothing left to ask about.
    QTest::newRow("changed, then saved") << QStringLiteral("saved") << int(QMessageBox::Cancel) << false << true;
}

void TestMainWindow::closeAsksAboutChanges()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    if (change == QStringLiteral("name") || change == QStringLiteral("saved") || change == QStringLiteral("named")) {
        MainWindow()->IName->setFocus();
        QTest::keyClicks(MainWindow()->IName, QStringLiteral("!"));
    } else if (change == QStringLiteral("desc")) {
        MainWindow()->Desc->setFocus();
        // The description is typed but the focus stays in the memo. Closing has to commit it
        // first, or the list would look unchanged and the text would be lost without a question.
        QTest::keyClicks(MainWindow()->Desc, QStringLiteral("Sharp."));
    } else if (change == QStringLiteral("add")) {
        QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    }
    if (change == QStringLiteral("saved")) {
        FileDialog::setNextFileName(m_work->filePath(QStringLiteral("saved.dat")));
        QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    }
    // Taken after the change, so in the row with an added item it already includes it. It is what
    // must be left if the window stays open.
    const int count = Catalogue().ItemCount();
    const QString file = m_work->filePath(QStringLiteral("closing.dat"));
    if (change == QStringLiteral("named"))
        FileDialog::setNextFileName(file);
    // Forgets the boxes shown so far, because the number and the text of those shown while closing
    // are compared below.
    MessageBox::clearShown();
    MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));

    // The close runs inside the program's event loop, which it ends.
    QTimer::singleShot(0, [] { QTest::mouseClick(MainWindow()->Exit, Qt::LeftButton); });
    // Both timers have no delay and are started one after the other, so this one runs once the
    // click on Exit was handled. Without it, a window that stays open would keep the event loop
    // running for good.
    QTimer::singleShot(0, [] {
        if (MainWindow()->isVisible())
            QApplication::exit(77); // still open: end the loop here
    });
    // Closing the window ends the loop with 0, and the second timer ends it with 77. The code thus
    // tells which of the two happened.
    const int code = QApplication::exec();

    QCOMPARE(MessageBox::shown().size(), std::size_t(asked ? 1 : 0));
    if (asked) {
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::QuestionKind);
        QCOMPARE(MessageBox::shown().front().title, QStringLiteral("Confirm"));
        QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(MessageBox::shown().front().text.endsWith(QStringLiteral("Save them before closing Hoardex?")));
    }
    // Saved on the way out: the file holds the renamed item.
    if (change == QStringLiteral("named")) {
        // Reading the file back proves that it was complete on disk before the program ended. The
        // "!" was typed behind "Axe" in record 0.
        TItemTable read;
        QVERIFY(!ReadDataFileInto(file, read).Error);
        QCOMPARE(read[0].Name, AnsiString("Axe!"));
    }
    if (closes) {
        QCOMPARE(code, 0);
        QVERIFY(!MainWindow()->isVisible());
        // Closing empties the table, so the number of items also tells whether the close went
        // through.
        QCOMPARE(Catalogue().ItemCount(), 0); // every item released
    } else {
        QCOMPARE(code, 77);
        QVERIFY(MainWindow()->isVisible());
        QCOMPARE(Catalogue().ItemCount(), count);
        QVERIFY(Catalogue().TableChanged());
    }
}

void TestMainWindow::saveKeyWritesOwnFile_data()
{
    QTest::addColumn<QString>("listFile"); // in the work folder; empty: a new list
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("proposed");

    // `proposed` is empty where the name in the dialog is not checked. In the two rows without a
    // dialog there is none to check.
    QTest::newRow("the list's own data file: written at once") << "own.dat" << false << "";
    QTest::newRow("upper-case extension") << "OWN.DAT" << false << "";
    QTest::newRow("a new list: Save As") << "" << true << "";
    QTest::newRow("a text file: Save As, a data file proposed") << "items.txt" << true << "items.dat";
    QTest::newRow("a CSV file: Save As, a data file proposed") << "items.csv" << true << "items.dat";
}

// Ctrl+S saves the list to its own data file without a dialog; with no data
// file of its own it asks as Save As does.
void TestMainWindow::saveKeyWritesOwnFile()
{
    QFETCH(QString, listFile);
    QFETCH(bool, dialog);
    QFETCH(QString, proposed);

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    const QString own = listFile.isEmpty() ? QString() : m_work->filePath(listFile);
    if (!own.isEmpty()) {
        // The file gets a content that is no data file, so it can be seen later whether it was
        // written. A cancelled dialog must leave these three bytes alone.
        QVERIFY(WriteBytes(own, "old"));
        Catalogue().CurrentFileName = own;
    }
    // The list's own file is told to the window apart from CurrentFileName, which is only the name
    // a dialog starts from. The key goes by the first of them to decide whether a dialog is
    // needed.
    MainWindow()->SetListFile(own);
    ClickLine(1);
    MainWindow()->Page->setFocus();
    QTest::keyClicks(MainWindow()->Page, QStringLiteral(" p. 7"));
    // The key is pressed while the focus is still in the source box. No focus change commits the
    // text here, so the save has to do it by itself.
    QTest::keyClick(MainWindow()->Page, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(FileDialog::requestCount(), dialog ? 1 : 0);
    QCOMPARE(ShownTexts(), QStringList());
    if (dialog) {
        QCOMPARE(FileDialog::lastRequest().title, QStringLiteral("Save Data File Format as..."));
        QVERIFY(FileDialog::lastRequest().saving);
        if (!proposed.isEmpty())
            QCOMPARE(FileDialog::lastRequest().fileName, m_work->filePath(proposed));
        // No file name was primed, so the dialog counts as cancelled and the edits stay unsaved.
        QVERIFY(Catalogue().TableChanged()); // cancelled
        if (!own.isEmpty())
            QCOMPARE(FileBytes(own), QByteArray("old"));
        return;
    }
    // The source being typed was stored first, and the list written.
    TItemTable read;
    QVERIFY(!ReadDataFileInto(own, read).Error);
    // Compares the whole table with what was written, which covers the source just typed as well
    // as the items not edited.
    QVERIFY(read == Catalogue().Items);
    QCOMPARE(QString::fromLatin1(Catalogue().Items[1].Source), QStringLiteral("Src 1 p. 7"));
    QVERIFY(!Catalogue().TableChanged());
    QVERIFY(!MainWindow()->isWindowModified());
    QCOMPARE(MainWindow()->ListFile(), own);
    // The user goes on where they were.
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Boots"));
    QCOMPARE(MainWindow()->ItemList->currentRow(), 1);
}

void TestMainWindow::saveAsAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("chosen"); // in the work folder
    QTest::addColumn<bool>("exists");
    // `answer` is the reply to the question about replacing a file, with 0 for rows that must not
    // ask. `written` names the file expected afterwards, which is not always the one chosen.
    QTest::addColumn<bool>("own"); // the list's own file
    QTest::addColumn<int>("answer"); // 0: none asked
    QTest::addColumn<QString>("written"); // empty: nothing

    QTest::newRow("a new file") << "new.dat" << false << false << 0 << "new.dat";
    // The extension is added before the file is written, so "new" must end up as "new.dat", and
    // the list's own file must be the full name.
    QTest::newRow("no extension: the type's added") << "new" << false << false << 0 << "new.dat";
    QTest::newRow("another existing file, No") << "other.dat" << true << false << int(QMessageBox::No) << "";
    QTest::newRow("another existing file, Yes") << "other.dat" << true << false << int(QMessageBox::Yes) << "other.dat";
    QTest::newRow("the list's own file: not asked") << "own.dat" << true << true << 0 << "own.dat";
}

// Save As (the top bar's button) always asks for the file, and replaces an
// existing file the list did not come from only when the user says so.
void TestMainWindow::saveAsAsksBeforeReplacing()
{
    QFETCH(QString, chosen);
    QFETCH(bool, exists);
    QFETCH(bool, own);
    QFETCH(int, answer);
    QFETCH(QString, written);

    ShowTable({QStringLiteral("Axe")});
    const QString path = m_work->filePath(chosen);
    // Plain bytes are enough for the existing file, since the question depends on its being there
    // and not on its contents.
    if (exists)
        QVERIFY(WriteBytes(path, "old"));
    if (own) {
        // Makes the chosen file the list's own. Saving over it is what the user expects, so that
        // row has no question.
        Catalogue().CurrentFileName = path;
        MainWindow()->SetListFile(path);
    }
    if (answer)
        MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);

    QVERIFY(FileDialog::lastRequest().saving);
    if (answer) {
        QCOMPARE(ShownTexts(), QStringList {path + QStringLiteral(" already exists.\nDo you want to replace it?")});
        QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::Yes | QMessageBox::No);
    } else {
        QCOMPARE(ShownTexts(), QStringList());
    }
    // After "No" the dialog comes up once more for another name. Nothing is primed for this second
    // time, so it is cancelled, which makes two requests and leaves the old bytes.
    if (written.isEmpty()) {
        QCOMPARE(FileBytes(path), QByteArray("old"));
        QCOMPARE(FileDialog::requestCount(), 2); // asked again, and cancelled
        return;
    }
    TItemTable read;
    // The file is looked for under the expected name and not the chosen one, which shows where the
    // extension was added.
    QVERIFY(!ReadDataFileInto(m_work->filePath(written), read).Error);
    QCOMPARE(read.Count(), 1);
    QCOMPARE(MainWindow()->ListFile(), m_work->filePath(written));
}

// Items added from another file (the + toggle down) join the list, which
// keeps its own file and caption: Ctrl+S writes the list there, and the added
// file is left as it was.
void TestMainWindow::addedFileLeavesListItsOwn()
{
    const QString own = m_work->filePath(QStringLiteral("hoard.dat"));
    const QString other = m_work->filePath(QStringLiteral("more.dat"));
    TItemTable small;
    // The two files have no name in common, so no double gets in the way and the counts simply add
    // up.
    small.Append(MakeItem({QStringLiteral("Axe"), 1, 1, 1, QString(), {}}));
    QVERIFY(!WriteDataFileFrom(small, own));
    TItemTable more;
    more.Append(MakeItem({QStringLiteral("Cloak"), 2, 3, 4, QString(), {}}));
    more.Append(MakeItem({QStringLiteral("Drum"), 2, 3, 4, QString(), {}}));
    QVERIFY(!WriteDataFileFrom(more, other));
    // The bytes of the added file are kept, because the save further down must not touch it.
    const QByteArray otherBytes = FileBytes(other);

    ShowTable({QStringLiteral("Start")});
    // With the toggle up the first load replaces "Start", and its file becomes the list's own.
    // With the toggle down the second load adds two items to the one, which makes three.
    MainWindow()->Mult->setChecked(false);
    FileDialog::setNextFileName(own);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(MainWindow()->ListFile(), own);
    MainWindow()->Mult->setChecked(true);
    FileDialog::setNextFileName(other);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 3);
    QCOMPARE(MainWindow()->ListFile(), own);
    QCOMPARE(MainWindow()->windowTitle(), QStringLiteral("hoard.dat[*] - Hoardex V 1.10 For Windows"));
    QCOMPARE(LastFile(), own);

    MainWindow()->ItemList->setFocus();
    // Ctrl+S must go to the file of the first load without asking, although another file was
    // opened since.
    QTest::keyClick(MainWindow()->ItemList, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(FileDialog::requestCount(), 2); // the two opens, no more
    TItemTable read;
    QVERIFY(!ReadDataFileInto(own, read).Error);
    // All three items are in the list's own file now, those that came from the other file
    // included.
    QCOMPARE(read.Count(), 3);
    QCOMPARE(FileBytes(other), otherBytes);
    QVERIFY(!Catalogue().TableChanged());

    // Undone, the merge leaves the list's file as it is too.
    MainWindow()->UndoClick();
    // Undoing takes back the added items and must not bring another file name with it, neither for
    // the save key nor for the next dialog.
    QCOMPARE(MainWindow()->ListFile(), own);
    QCOMPARE(Catalogue().CurrentFileName, own);
}

// The + toggle looks plainly up or down, and its hint says which.
void TestMainWindow::multShowsItsState()
{
    ShowTable({QStringLiteral("Axe")});
    QToolButton* mult = MainWindow()->Mult;
    mult->setChecked(true);
    // The hint and a picture are taken in each state, since both must change with the toggle.
    const QString downHint = mult->toolTip();
    const QImage down = mult->grab().toImage();
    mult->setChecked(false);
    const QString upHint = mult->toolTip();
    const QImage up = mult->grab().toImage();
    QVERIFY2(downHint.startsWith(QStringLiteral("Down:")) && downHint.contains(QStringLiteral("added")),
             qPrintable(downHint));
    QVERIFY2(upHint.startsWith(QStringLiteral("Up:")) && upHint.contains(QStringLiteral("replaces")),
             qPrintable(upHint));
    // The toggle is up at this point. The text for screen readers has to be the same as the hint
    // and change along with it.
    QCOMPARE(mult->accessibleDescription(), upHint);
    // Down, the face is darker than up.
    const QPoint corner(3, 3);
    // A difference of at least 20 of 255 grey levels is asked for, so that the two states differ
    // to the eye and not just by a shade. The point lies near the corner, away from the sign in
    // the middle.
    QVERIFY(qGray(down.pixel(corner)) + 20 < qGray(up.pixel(corner)));
    mult->setChecked(true);
}

// Tab goes down the editor as it is drawn: name, XP, GP, source,
// description; Ctrl+Tab leaves the description (Tab is typed there) for the
// kind icon, and Tab goes on to the list.
void TestMainWindow::tabGoesDownTheEditor()
{
    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    MainWindow()->IName->setFocus();
    QTRY_VERIFY(MainWindow()->IName->hasFocus());
    // Starting from the name, four Tabs must visit these in turn. The list stops at the
    // description, because Tab is a character there.
    const QList<QWidget*> order {MainWindow()->XP, MainWindow()->GP, MainWindow()->Page, MainWindow()->Desc};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // The focus may be in an inner child of a box, so either the widget itself or one of its
        // descendants is accepted.
        QVERIFY2(focus == next || next->isAncestorOf(focus), qPrintable(focus->objectName()));
    }
    QTest::keyClick(MainWindow()->Desc, Qt::Key_Tab);
    // The items have no description, so the tab character is all the memo holds. It also shows
    // that the focus did not move on.
    QCOMPARE(MainWindow()->Desc->toPlainText(), QStringLiteral("\t")); // a character there
    QTest::keyClick(MainWindow()->Desc, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(MainWindow()->ItemIcon));
    QTest::keyClick(MainWindow()->ItemIcon, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(MainWindow()->ItemList));
    // Backwards the same way.
    MainWindow()->GP->setFocus();
    // Shift+Tab arrives in Qt as a key of its own, Key_Backtab, together with the Shift modifier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(MainWindow()->XP->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == MainWindow()->XP);
}

// Add (Ctrl+N) puts the caret in the new item's name box: the name, Tab,
// the XP value, Tab, the GP value make the item.
void TestMainWindow::newItemTypedWithTab()
{
    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    MainWindow()->ItemList->setFocus();
    QTRY_VERIFY(MainWindow()->ItemList->hasFocus());
    // The first binding of the standard key for New is used, as in standardKeys, so the test does
    // not fix the key itself.
    const QKeyCombination add = QKeySequence::keyBindings(QKeySequence::New).constFirst()[0];
    QTest::keyClick(MainWindow()->ItemList, add.key(), add.keyboardModifiers());
    QCOMPARE(Catalogue().ItemCount(), 3);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(MainWindow()->IName));
    // All typing goes to whichever widget has the focus and not to a named box. If the caret or a
    // Tab went elsewhere, the values would end up in the wrong field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cloak of Dusk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20000"));
    MainWindow()->Quick->setFocus(); // the editor is left
    // A new item is appended, so it is record 2 however the list sorts it.
    const TItemRec& item = Catalogue().Items[2];
    QCOMPARE(item.Name, AnsiString("Cloak of Dusk"));
    QCOMPARE(item.XPValue, 5000);
    QCOMPARE(item.GPValue, 20000);
    // The quick-search box got the focus last and must be empty, which shows that none of the
    // typed text strayed into it.
    QCOMPARE(MainWindow()->Quick->text(), QString());
    QCOMPARE(ListLines(),
             (QStringList {QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Cloak of Dusk")}));
}

void TestMainWindow::doubleNameRefused_data()
{
    QTest::addColumn<QString>("typed"); // the new name of "Boots"
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("bySave"); // left by Ctrl+S instead of a focus change

    QTest::newRow("another item's name") << "Axe" << true << false;
    QTest::newRow("another item's name, then Ctrl+S") << "Axe" << true << true;
    // Names are compared with case, so "axe" may stand beside "Axe", although the two sort as
    // equal in the list.
    QTest::newRow("another case is another name") << "axe" << false << false;
    QTest::newRow("a name of its own") << "Bootsy" << false << false;
}

// A name another item has is refused when the editor is left: the item keeps
// its old name, so that a list never holds two items of one name.
void TestMainWindow::doubleNameRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(bool, bySave);

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Cup")});
    // The list has a file of its own, so Ctrl+S saves without a dialog. The file need not exist
    // before.
    const QString own = m_work->filePath(QStringLiteral("own.dat"));
    Catalogue().CurrentFileName = own;
    MainWindow()->SetListFile(own);
    ClickLine(1);
    MainWindow()->IName->setFocus();
    MainWindow()->IName->selectAll();
    QTest::keyClicks(MainWindow()->IName, typed);
    // The key leaves the focus in the name box, so the save itself must look for a double before
    // it writes. In the other rows the change of focus does it.
    if (bySave)
        QTest::keyClick(MainWindow()->IName, Qt::Key_S, Qt::ControlModifier);
    else
        MainWindow()->Quick->setFocus();
    if (refused) {
        QCOMPARE(ShownTexts(),
                 QStringList {QStringLiteral("There is already an item named \"%1\", and a list holds "
                                             "one item of a name. The item keeps its name \"Boots\".")
                                  .arg(typed)});
        // While typing, each keystroke had already gone into the record, so a refusal has to put
        // the old name back there, in the box and in the list line.
        QCOMPARE(QString::fromLatin1(Catalogue().Items[1].Name), QStringLiteral("Boots"));
        QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Boots"));
        QCOMPARE(ListLines(), (QStringList {QStringLiteral("Axe"), QStringLiteral("Boots"), QStringLiteral("Cup")}));
    } else {
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(QString::fromLatin1(Catalogue().Items[1].Name), typed);
    }
    if (bySave) {
        // Loading refuses doubles, so a file with two items named "Axe" would come back one short.
        // Three items prove that the name was put right before the file was written.
        TItemTable read;
        QVERIFY(!ReadDataFileInto(own, read).Error);
        QCOMPARE(read.Count(), 3); // every item read back
        QVERIFY(read == Catalogue().Items);
    }
}

void TestMainWindow::commandsStoreTypedTextFirst_data()
{
    // `box` is the editor box typed into, and `command` says how the command is started
    // afterwards.
    QTest::addColumn<QString>("box"); // Desc or Page
    QTest::addColumn<QString>("command"); // find, findNext, status, menuRestore

    QTest::newRow("description, Ctrl+F") << "Desc"
                                         << "find";
    QTest::newRow("source, F3") << "Page"
                                << "findNext";
    QTest::newRow("description, a click on the status text") << "Desc"
                                                             << "status";
    QTest::newRow("source, a click on the status text") << "Page"
                                                        << "status";
    QTest::newRow("description, XP search by its key") << "Desc"
                                                       << "findNext";
}

// Every command stores what is being typed in the editor first, whether it
// is started by a click that moves no focus or by a key.
void TestMainWindow::commandsStoreTypedTextFirst()
{
    QFETCH(QString, box);
    QFETCH(QString, command);

    ShowTable({QStringLiteral("Axe"), QStringLiteral("Boots")});
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    ClickLine(1);
    QWidget* edit = box == QStringLiteral("Desc") ? static_cast<QWidget*>(MainWindow()->Desc) : MainWindow()->Page;
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The text is in the box but not in the record at this point: typing in the description or the
    // source alone does not commit it.
    QTest::keyClicks(edit, QStringLiteral("Hums."));
    {
        // The search commands open a dialog, which the driver rejects. The record is looked at
        // only after the dialog is gone.
        ModalDriver driver([](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        // Clicking the status text does not move the focus, so no focus change stores the text on
        // the way. The command has to ask for the commit itself.
        if (command == QStringLiteral("status")) {
            QTest::mouseClick(MainWindow()->Status, Qt::LeftButton);
        } else {
            const QKeySequence::StandardKey key
                = command == QStringLiteral("find") ? QKeySequence::Find : QKeySequence::FindNext;
            // The key goes to the box being edited, as it would for a user who is still typing.
            const QKeyCombination keys = QKeySequence::keyBindings(key).constFirst()[0];
            QTest::keyClick(edit, keys.key(), keys.keyboardModifiers());
            QTRY_VERIFY(driver.seen());
        }
    }
    const TItemRec& boots = Catalogue().Items[1];
    if (box == QStringLiteral("Desc"))
        QCOMPARE(UnpackDescription(boots), std::vector<AnsiString> {"Hums."});
    else
        QCOMPARE(boots.Source, AnsiString("Src 1Hums."));
    QVERIFY(Catalogue().TableChanged());
    QVERIFY(MainWindow()->isWindowModified());
}

void TestMainWindow::pasteFromEmptyClipboard_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("description") << QStringLiteral("Desc");
    QTest::newRow("name") << QStringLiteral("IName");
    QTest::newRow("source") << QStringLiteral("Page");
}

// A clipboard that offers no format at all (nothing copied yet in the X
// session) pastes nothing, and the program goes on.
void TestMainWindow::pasteFromEmptyClipboard()
{
    QFETCH(QString, box);
    ShowTable({QStringLiteral("Axe")});
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    // The clipboard takes ownership of the new object. It has no data of any format, which differs
    // from a clipboard that holds an empty text.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QVERIFY(QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
    auto* widget = MainWindow()->findChild<QWidget*>(box);
    QVERIFY(widget);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    const QString before
        = box == QStringLiteral("Desc") ? MainWindow()->Desc->toPlainText() : static_cast<QLineEdit*>(widget)->text();
    // Both ways of pasting are tried: the key, and the middle button, which on X11 pastes the
    // selection.
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(widget, Qt::MiddleButton);
    const QString after
        = box == QStringLiteral("Desc") ? MainWindow()->Desc->toPlainText() : static_cast<QLineEdit*>(widget)->text();
    QCOMPARE(after, before);
    // Something copied afterwards pastes as usual.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    const QString pasted
        = box == QStringLiteral("Desc") ? MainWindow()->Desc->toPlainText() : static_cast<QLineEdit*>(widget)->text();
    // The pasted letter shows that the earlier paste of nothing left the box in working order and
    // that the key does reach it.
    QVERIFY(pasted.contains(QLatin1Char('x')));
}

// Supplies the main function with a QApplication and runs the slots. The class with Q_OBJECT is
// defined in this source file and not in a header, so moc's output for it has to be included here
// at the end, or its meta-object would be missing when linking.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
