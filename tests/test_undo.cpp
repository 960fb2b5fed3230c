// Tests of the main window's safety nets, through the message box and file dialog seams.
// Undo and redo of every change to the list, the recovery copy and its
// offer at start-up, the check before a save over a file changed elsewhere,
// the notice of a file another program holds, and the question before adding
// a file that is not a catalogue.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "TestSupport.h"
#include "app/CrashRecovery.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "catalogue/ListHistory.h"
#include "catalogue/ListOrder.h"
#include "catalogue/TChange.h"
#include "catalogue/ValueOrder.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "controls/SpinEdit.h"
#include "files/DataFile.h"
#include "files/FileLock.h"
#include "files/RecoveryCopy.h"
#include "files/RecoveryKeeper.h"
#include "files/TLoad.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

TItemRec MakeItem(const QString& name, int xp, const QString& desc = {})
{
    return ::MakeItem({name, xp % 17, xp, xp * 3, QStringLiteral("p. %1").arg(xp), {desc}});
}

TItemTable TableOf(const QStringList& names)
{
    TItemTable table;
    // XP is 100, 200, 300 in the order of the names, so records that share a name still differ in
    // their values.
    for (int i = 0; i < names.size(); ++i)
        table.Append(MakeItem(names[i], (i + 1) * 100, QStringLiteral("About %1.").arg(names[i])));
    return table;
}

// The keys as a user presses them, with the keyboard focus in the list.
void PressInList(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    MainWindow()->ItemList->setFocus();
    QTest::keyClick(MainWindow()->ItemList, key, modifiers);
}

void Undo()
{
    // Sent to the list on purpose: inside a text box the same keys undo the typing there first, as
    // typingUndoneInItsBoxFirst() shows.
    PressInList(Qt::Key_Z, Qt::ControlModifier);
}

// Types a new name into the editor and leaves it for the list.
void Rename(const QString& name)
{
    MainWindow()->IName->setFocus();
    MainWindow()->IName->selectAll();
    QTest::keyClicks(MainWindow()->IName, name);
    MainWindow()->ItemList->setFocus();
}

using TUiChange = std::function<void(const QString& dir)>;

// The tests compare Items with such a copy after further changes, so the copy has to stay as it
// was when taken.
TItemTable Copy(const TItemTable& table)
{
    return SnapshotOf(table);
}

void SetModified(const QString& path, std::time_t seconds)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second sets the
    // modification time to whole seconds.
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

// Lets a std::function travel through addColumn() and QFETCH as a column type. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TUiChange)

class TestUndo : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void undoRedo_data();
    void undoRedo();
    void undoInAValueOrder();
    void undoUnderAFilter_data();
    void undoUnderAFilter();
    void typingUndoneInItsBoxFirst();
    void manySteps();
    void undoToTheSavedList();

    void notACatalogue_data();
    void notACatalogue();
    void oneCutItemIsNoQuestion();
    void loadDialogAsksToo_data();
    void loadDialogAsksToo();

    void saveOverAChangedFile_data();
    void saveOverAChangedFile();
    void saveOverAnEarlierFileOfTheList();
    void fileHeldElsewhere();
    void loadDialogTellsOfAHeldFile();

    void recoveryCopyFollowsChanges();
    void recoveryCopyHoldsWhatIsBeingTyped_data();
    void recoveryCopyHoldsWhatIsBeingTyped();
    void restoreAtStart_data();
    void restoreAtStart();
    void restoredListGuardsItsFile_data();
    void restoredListGuardsItsFile();
    void twoCopiesOneAfterTheOther();
    void damagedCopyKept();

private:
    void ShowTable(const QStringList& names);
    QString Work(const char* name) const { return m_work->filePath(QString::fromLatin1(name)); }
};

void TestUndo::initTestCase()
{
    InitWindowTests(); // the core's messages become message boxes, as in the program
    // The ctest run gives every test program a state folder of its own.
    QVERIFY(!RecoveryFolder().startsWith(QDir::homePath() + QStringLiteral("/.local")));
}

void TestUndo::init()
{
    InitCase(); // the recovery folder is emptied too
    Windows().CreateWindows();
    ShowMainWindow();
}

void TestUndo::cleanup()
{
    CleanupCase();
}

void TestUndo::ShowTable(const QStringList& names)
{
    TItemTable table = TableOf(names);
    Catalogue().Items.Swap(table);
    Windows().OpenMainWindow();
    Catalogue().SetTableChanged(false);
}

void TestUndo::undoRedo_data()
{
    QTest::addColumn<TUiChange>("change");
    QTest::addColumn<QString>("shownAfterUndo"); // the name the editor shows
    QTest::addColumn<QString>("shownAfterRedo");
    QTest::addColumn<bool>("changedAfter"); // a replacing load leaves a list its file holds

    // Name, value and description in one visit to the editor: one step.
    QTest::newRow("stored edit") << TUiChange([](const QString&) {
        ClickLine(1);
        MainWindow()->IName->setFocus();
        MainWindow()->IName->selectAll();
        QTest::keyClicks(MainWindow()->IName, QStringLiteral("Zircon"));
        MainWindow()->XP->setFocus();
        MainWindow()->XP->selectAll();
        QTest::keyClicks(MainWindow()->XP, QStringLiteral("777"));
        MainWindow()->Desc->setFocus();
        MainWindow()->Desc->moveCursor(QTextCursor::End);
        QTest::keyClicks(MainWindow()->Desc, QStringLiteral(" More."));
        MainWindow()->ItemList->setFocus();
    }) << QStringLiteral("Basalt")
                                 << QStringLiteral("Zircon") << true;
    QTest::newRow("kind change") << TUiChange([](const QString&) {
        ClickLine(0);
        ModalDriver driver([](QWidget* modal) {
            auto* change = qobject_cast<TChange*>(modal);
            if (!change || !QTest::qWaitForWindowActive(change))
                return;
            QListWidget* list = change->ItemKindList;
            list->scrollToItem(list->item(14));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(14)).center());
        });
        QTest::mouseClick(MainWindow()->ItemIcon, Qt::LeftButton);
        QTRY_VERIFY(driver.seen());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(int(Catalogue().Items[1].Kind), 14);
    }) << QStringLiteral("Amber") << QStringLiteral("Amber")
                                 << true;
    // An add undone shows the item listed after the new one's line, as a delete does.
    QTest::newRow("add") << TUiChange([](const QString&) { QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton); })
                         << QStringLiteral("Amber") << QString() << true;
    QTest::newRow("delete") << TUiChange([](const QString&) {
        ClickLine(1);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(MainWindow()->DeleteItem, Qt::LeftButton);
    }) << QStringLiteral("Basalt")
                            << QStringLiteral("Coral") << true; // redone: the next line's item, as the delete did
    QTest::newRow("merging load") << TUiChange([](const QString&) {
        MainWindow()->Mult->setChecked(true);
        FileDialog::setNextFileName(Fixture("three_items.dat"));
        QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    }) << QStringLiteral("Coral") << QStringLiteral("Ring of Warmth")
                                  << true;
    // Spreadsheet and script files open through the same steps.
    QTest::newRow("merging CSV load") << TUiChange([](const QString& dir) {
        const QString path = dir + QStringLiteral("/more.csv");
        QVERIFY(WriteBytes(path, "name,kind,xp,gp\r\nDiamond,Rings,5,6\r\nEmerald,wand,7,8\r\n"));
        MainWindow()->Mult->setChecked(true);
        FileDialog::setNextFileName(path);
        QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
        QCOMPARE(Catalogue().ItemCount(), 5);
    }) << QStringLiteral("Coral") << QStringLiteral("Diamond")
                                      << true;
    QTest::newRow("replacing JSON load") << TUiChange([](const QString& dir) {
        const QString path = dir + QStringLiteral("/other.json");
        QVERIFY(WriteBytes(path, "[{\"name\": \"Opal\", \"kind\": 3, \"xp\": 1, \"gp\": 2}]"));
        MainWindow()->Mult->setChecked(false);
        FileDialog::setNextFileName(path);
        QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
        QCOMPARE(Catalogue().ItemCount(), 1);
    }) << QStringLiteral("Coral") << QStringLiteral("Opal")
                                         << false;
    QTest::newRow("replacing load") << TUiChange([](const QString&) {
        MainWindow()->Mult->setChecked(false);
        FileDialog::setNextFileName(Fixture("doubles.dat"));
        QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    }) << QStringLiteral("Coral") << QStringLiteral("Ring")
                                    << false;
}

void TestUndo::undoRedo()
{
    QFETCH(TUiChange, change);
    QFETCH(QString, shownAfterUndo);
    QFETCH(QString, shownAfterRedo);
    QFETCH(bool, changedAfter);

    ShowTable({QStringLiteral("Coral"), QStringLiteral("Amber"), QStringLiteral("Basalt")});
    Catalogue().CurrentFileName = Work("start.dat");
    Catalogue().History().Reset({Catalogue().CurrentFileName, {}});
    const TItemTable before = Copy(Catalogue().Items);
    const QStringList linesBefore = ListLines();
    change(m_work->path());
    QVERIFY2(ShownTexts().isEmpty() || ShownTexts().size() == 1, qPrintable(ShownTexts().join(u'|')));
    QVERIFY(!(Catalogue().Items == before));
    QCOMPARE(Catalogue().TableChanged(), changedAfter);
    const TItemTable done = Copy(Catalogue().Items);
    const QStringList linesDone = ListLines();
    const QString fileDone = Catalogue().CurrentFileName;
    // The keys reach a window that is active again after any dialog (the
    // offscreen platform has no window manager to give it back).
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));

    Undo();
    QVERIFY(Catalogue().Items == before);
    QCOMPARE(ListLines(), linesBefore);
    QCOMPARE(MainWindow()->Total->text(), QString::number(before.Count()));
    QCOMPARE(MainWindow()->IName->text(), shownAfterUndo);
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), shownAfterUndo);
    QCOMPARE(Catalogue().CurrentFileName, Work("start.dat"));
    // Back to the list as it was opened; undoing a replacing load gives a
    // list that the history cannot vouch for, so it counts as changed.
    QCOMPARE(Catalogue().TableChanged(), !changedAfter);
    QCOMPARE(MainWindow()->isWindowModified(), Catalogue().TableChanged()); // the caption's mark follows

    PressInList(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Catalogue().Items == done);
    QCOMPARE(ListLines(), linesDone);
    QCOMPARE(MainWindow()->IName->text(), shownAfterRedo);
    QCOMPARE(Catalogue().CurrentFileName, fileDone);
    QCOMPARE(MainWindow()->isWindowModified(), Catalogue().TableChanged());

    Undo();
    QVERIFY(Catalogue().Items == before);
    PressInList(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(Catalogue().Items == done);
    QCOMPARE(MainWindow()->Current->text(), QString::number(MainWindow()->ItemList->count()));
}

void TestUndo::undoInAValueOrder()
{
    // GP values 300, 600, 900: by GP the list reads Basalt, Amber, Coral.
    ShowTable({QStringLiteral("Coral"), QStringLiteral("Amber"), QStringLiteral("Basalt")});
    MainWindow()->SetSortKey(TSortKey::GP);
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Basalt"), QStringLiteral("Amber"), QStringLiteral("Coral")}));
    ClickLine(0);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(MainWindow()->DeleteItem, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 2);
    Undo();
    QCOMPARE(Catalogue().ItemCount(), 3);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("Basalt"));
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Basalt"));
}

// Show Only one kind, as a user chooses it.
void ShowOnlyKind(int kind)
{
    MainWindow()->ShowOnly->setCurrentIndex(kind);
    emit MainWindow()->ShowOnly->activated(kind);
}

void TestUndo::undoUnderAFilter_data()
{
    QTest::addColumn<TUiChange>("change"); // ends with the list filtered
    QTest::addColumn<bool>("redo"); // undo, then redo
    QTest::addColumn<QString>("selected"); // the line selected and shown; empty for none
    QTest::addColumn<QStringList>("lines");

    // Kinds: Coral 15, Amber 13, Basalt 11 (see MakeItem).
    QTest::newRow("an edit, hidden since") << TUiChange([](const QString&) {
        ClickLine(0);
        Rename(QStringLiteral("Agate"));
        ShowOnlyKind(15);
        QCOMPARE(ListLines(), QStringList {QStringLiteral("Coral")});
    }) << false << QStringLiteral("Amber") << QStringList {QStringLiteral("Amber"), QStringLiteral("Coral")};
    QTest::newRow("an add, its neighbour hidden") << TUiChange([](const QString&) {
        ShowOnlyKind(15);
        QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
        QCOMPARE(Catalogue().ItemCount(), 4);
    }) << false << QStringLiteral("Coral") << QStringList {QStringLiteral("Coral")};
    QTest::newRow("a delete redone, its neighbour hidden") << TUiChange([](const QString&) {
        ShowOnlyKind(15);
        ClickLine(0);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(MainWindow()->DeleteItem, Qt::LeftButton);
        QCOMPARE(Catalogue().ItemCount(), 2);
    }) << true << QString() << QStringList {};
}

// Undo and redo while a filter hides some records: the record concerned is
// listed and selected, or else the first listed line; the editor never
// shows a record that no line stands for.
void TestUndo::undoUnderAFilter()
{
    QFETCH(TUiChange, change);
    QFETCH(bool, redo);
    QFETCH(QString, selected);
    QFETCH(QStringList, lines);

    ShowTable({QStringLiteral("Coral"), QStringLiteral("Amber"), QStringLiteral("Basalt")});
    change(m_work->path());
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    Undo();
    if (redo)
        PressInList(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ListLines(), lines);
    QCOMPARE(MainWindow()->Current->text(), QString::number(lines.size()));
    QCOMPARE(MainWindow()->Total->text(), QString::number(Catalogue().ItemCount()));
    if (selected.isEmpty()) {
        QCOMPARE(MainWindow()->ItemList->currentRow(), -1);
        QVERIFY(!MainWindow()->InfoPanel->isEnabled());
        return;
    }
    QVERIFY(MainWindow()->ItemList->currentRow() >= 0);
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), selected);
    QCOMPARE(MainWindow()->IName->text(), selected);
    // What is typed now goes to that line's record, and no other line changes.
    MainWindow()->IName->setFocus();
    MainWindow()->IName->end(false);
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("!"));
    QStringList typed = lines;
    typed[typed.indexOf(selected)] += u'!';
    QCOMPARE(ListLines(), typed);
    QVERIFY(FindItemByName(Catalogue().Items, UnicodeToAnsi(selected + u'!')) >= 0);
    QCOMPARE(FindItemByName(Catalogue().Items, UnicodeToAnsi(selected)), -1);
}

void TestUndo::typingUndoneInItsBoxFirst()
{
    ShowTable({QStringLiteral("Amber")});
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 2);
    MainWindow()->IName->setFocus();
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("Typed"));
    QCOMPARE(Catalogue().Items[1].Name, AnsiString("Typed"));
    // In the box the keys undo the typing there, as in any text box...
    int presses = 0;
    while (MainWindow()->IName->isUndoAvailable() && presses < 10) {
        QTest::keyClick(MainWindow()->IName, Qt::Key_Z, Qt::ControlModifier);
        ++presses;
    }
    QVERIFY(presses > 0);
    QCOMPARE(MainWindow()->IName->text(), QString());
    QCOMPARE(Catalogue().ItemCount(), 2);
    QCOMPARE(Catalogue().History().Stack().index(), 1);
    // ...and once it has nothing left, the list's last step.
    QTest::keyClick(MainWindow()->IName, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Catalogue().ItemCount(), 1);
    QCOMPARE(Catalogue().Items[0].Name, AnsiString("Amber"));
    QVERIFY(!Catalogue().TableChanged());
}

void TestUndo::manySteps()
{
    ShowTable({QStringLiteral("First")});
    const TItemTable before = Copy(Catalogue().Items);
    // Sixty adds, each named: 120 steps.
    for (int i = 0; i < 60; ++i) {
        QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
        Rename(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    QCOMPARE(Catalogue().ItemCount(), 61);
    QCOMPARE(Catalogue().History().Stack().count(), 120);
    const TItemTable done = Copy(Catalogue().Items);
    for (int i = 0; i < 120; ++i)
        Undo();
    QVERIFY(Catalogue().Items == before);
    QVERIFY(!Catalogue().TableChanged());
    for (int i = 0; i < 120; ++i)
        PressInList(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(Catalogue().Items == done);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Item 59"));
}

void TestUndo::undoToTheSavedList()
{
    ShowTable({QStringLiteral("Amber"), QStringLiteral("Basalt")});
    ClickLine(0);
    Rename(QStringLiteral("Agate"));
    const QString path = Work("saved.dat");
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QVERIFY(!Catalogue().TableChanged());
    ClickLine(0);
    Rename(QStringLiteral("Azurite"));
    QVERIFY(Catalogue().TableChanged());
    Undo();
    QVERIFY(!Catalogue().TableChanged()); // the saved list again
    Undo();
    QVERIFY(Catalogue().TableChanged()); // before the save: not what the file holds
    PressInList(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!Catalogue().TableChanged());

    // Nothing unsaved: closing asks nothing.
    MessageBox::clearShown();
    QTimer::singleShot(0, [] { QTest::mouseClick(MainWindow()->Exit, Qt::LeftButton); });
    QTimer::singleShot(0, [] {
        if (MainWindow()->isVisible())
            QApplication::exit(77);
    });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(ShownTexts(), QStringList {});
}

void TestUndo::notACatalogue_data()
{
    QTest::addColumn<bool>("merge");
    QTest::addColumn<int>("answer"); // 0: none primed, the default
    QTest::addColumn<bool>("added");

    QTest::newRow("merge, default") << true << 0 << false;
    QTest::newRow("merge, No") << true << int(QMessageBox::No) << false;
    QTest::newRow("merge, Yes") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("replace, default") << false << 0 << false;
    QTest::newRow("replace, Yes") << false << int(QMessageBox::Yes) << true;
}

void TestUndo::notACatalogue()
{
    QFETCH(bool, merge);
    QFETCH(int, answer);
    QFETCH(bool, added);

    ShowTable({QStringLiteral("Amber"), QStringLiteral("Basalt")});
    Catalogue().CurrentFileName = Work("start.dat");
    ClickLine(1);
    const TItemTable before = Copy(Catalogue().Items);
    const QStringList lines = ListLines();
    const QString path = Fixture("mostly_damaged.dat");
    MainWindow()->Mult->setChecked(merge);
    if (answer)
        MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);

    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    const MessageBox::Shown& asked = MessageBox::shown().front();
    QCOMPARE(asked.text,
             path
                 + QStringLiteral(" does not look like a Hoardex data file (3 of 5 items are damaged). "
                                  "Add its items anyway?"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    if (!added) {
        QVERIFY(Catalogue().Items == before);
        QCOMPARE(ListLines(), lines);
        QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Basalt"));
        QVERIFY(!Catalogue().TableChanged());
        QCOMPARE(Catalogue().History().Stack().count(), 0);
        // The list's file too: a save proposes it, not the declined file.
        QCOMPARE(Catalogue().CurrentFileName, Work("start.dat"));
        FileDialog::setNextFileName(QString()); // cancelled
        QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
        QCOMPARE(FileDialog::lastRequest().fileName, Work("start.dat"));
        return;
    }
    // Added to the list, the list keeps its own file; replacing it, the file becomes the list's.
    QCOMPARE(Catalogue().CurrentFileName, merge ? Work("start.dat") : path);
    QCOMPARE(Catalogue().ItemCount(), merge ? 7 : 5);
    QCOMPARE(int(Catalogue().Items[Catalogue().ItemCount() - 4].Kind), 99); // read as it stands
    Undo();
    QVERIFY(Catalogue().Items == before);
}

void TestUndo::oneCutItemIsNoQuestion()
{
    ShowTable({QStringLiteral("Amber")});
    MainWindow()->Mult->setChecked(true);
    FileDialog::setNextFileName(Fixture("cut_header.dat"));
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QVERIFY2(ShownTexts().front().contains(QStringLiteral("ends in the middle of an item")),
             qPrintable(ShownTexts().front()));
    QCOMPARE(Catalogue().ItemCount(), 4);
}

void TestUndo::loadDialogAsksToo_data()
{
    QTest::addColumn<int>("answer"); // 0: none primed, the default
    QTest::addColumn<bool>("opened");

    QTest::newRow("default") << 0 << false;
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
}

// The load dialog at start-up asks the same before the first list is read,
// and the file it opens is the one a later save is checked against.
void TestUndo::loadDialogAsksToo()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);

    Windows().DestroyWindows();
    const QString path = Fixture("mostly_damaged.dat");
    TLoad load(Catalogue());
    load.FileName->setText(path);
    load.SetFileTypeIndex(0);
    if (answer)
        MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    load.OpenChosenFile();
    QCOMPARE(ShownTexts(),
             QStringList {path
                          + QStringLiteral(" does not look like a Hoardex data file (3 of 5 "
                                           "items are damaged). Add its items anyway?")});
    QCOMPARE(load.result(), opened ? int(QDialog::Accepted) : 0);
    QCOMPARE(Catalogue().ItemCount(), opened ? 5 : 0);
    QCOMPARE(Catalogue().History().File().Name, opened ? path : QString());
    QCOMPARE(Catalogue().History().File().Print.Exists, opened);
}

void TestUndo::saveOverAChangedFile_data()
{
    QTest::addColumn<QString>("elsewhere"); // what another program does to the file
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");

    QTest::newRow("untouched") << QString() << 0 << false << true;
    QTest::newRow("touched, same bytes") << QStringLiteral("touch") << 0 << false << true;
    QTest::newRow("changed, default") << QStringLiteral("change") << 0 << true << false;
    QTest::newRow("changed, No") << QStringLiteral("change") << int(QMessageBox::No) << true << false;
    QTest::newRow("changed, Yes") << QStringLiteral("change") << int(QMessageBox::Yes) << true << true;
}

void TestUndo::saveOverAChangedFile()
{
    QFETCH(QString, elsewhere);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);

    const QString path = Work("list.dat");
    QVERIFY(QFile::copy(Fixture("three_items.dat"), path));
    ShowTable({QStringLiteral("Amber")});
    MainWindow()->Mult->setChecked(false);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 3);
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    Rename(QStringLiteral("Added"));

    QByteArray other = FileBytes(path);
    if (elsewhere == QStringLiteral("touch")) {
        SetModified(path, 1000000000);
    } else if (elsewhere == QStringLiteral("change")) {
        other = FileBytes(Fixture("doubles.dat"));
        QVERIFY(WriteBytes(path, other));
    }
    if (answer)
        MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    MessageBox::clearShown();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);

    if (asked) {
        QCOMPARE(ShownTexts(),
                 QStringList {path
                              + QStringLiteral(" was changed by another program since Hoardex "
                                               "opened it. Overwrite it with this list?")});
        QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::Yes | QMessageBox::No);
    } else {
        QCOMPARE(ShownTexts(), QStringList {});
    }
    if (written) {
        MessageBox::clearShown();
        QCOMPARE(FileBytes(path),
                 QByteArray(reinterpret_cast<const char*>(SerializeDataFile(Catalogue().Items).data()),
                            qsizetype(SerializeDataFile(Catalogue().Items).size())));
        QVERIFY(!Catalogue().TableChanged());
        // What was written is what the next save compares with.
        MessageBox::clearShown();
        QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
        Rename(QStringLiteral("One more"));
        FileDialog::setNextFileName(path);
        QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
        QCOMPARE(ShownTexts(), QStringList {});
    } else {
        QCOMPARE(FileBytes(path), other);
        QVERIFY(Catalogue().TableChanged());
    }
}

// Every file the list was read from is guarded, not only the last one read:
// after a merge, a save over the first file asks when another program has
// changed it since.
void TestUndo::saveOverAnEarlierFileOfTheList()
{
    const QString first = Work("first.dat");
    const QString second = Work("second.dat");
    QVERIFY(QFile::copy(Fixture("three_items.dat"), first));
    TItemTable other;
    TItemRec zircon;
    zircon.Name = "Zircon";
    other.Append(zircon);
    const std::vector<std::uint8_t> otherBytes = SerializeDataFile(other);
    QVERIFY(
        WriteBytes(second, QByteArray(reinterpret_cast<const char*>(otherBytes.data()), qsizetype(otherBytes.size()))));
    ShowTable({QStringLiteral("Amber")});
    MainWindow()->Mult->setChecked(false);
    FileDialog::setNextFileName(first);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    MainWindow()->Mult->setChecked(true);
    FileDialog::setNextFileName(second);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(Catalogue().ItemCount(), 4);

    const QByteArray elsewhere = FileBytes(Fixture("doubles.dat"));
    QVERIFY(WriteBytes(first, elsewhere));
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::No);
    FileDialog::setNextFileName(first);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QCOMPARE(ShownTexts(),
             QStringList {first
                          + QStringLiteral(" was changed by another program since Hoardex opened it. Overwrite it "
                                           "with this list?")});
    QCOMPARE(FileBytes(first), elsewhere);

    // The merged file, as it was when read, is not the list's own: replacing
    // it is asked, but not whether another program changed it.
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    FileDialog::setNextFileName(second);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QCOMPARE(ShownTexts(), QStringList {second + QStringLiteral(" already exists.\nDo you want to replace it?")});
    const std::vector<std::uint8_t> saved = SerializeDataFile(Catalogue().Items);
    QCOMPARE(FileBytes(second), QByteArray(reinterpret_cast<const char*>(saved.data()), qsizetype(saved.size())));
}

void TestUndo::fileHeldElsewhere()
{
    const QString path = Work("held.dat");
    QVERIFY(QFile::copy(Fixture("three_items.dat"), path));
    TFileLock other(RecoveryFolder());
    QVERIFY(other.Hold(path));
    ShowTable({QStringLiteral("Amber")});
    MainWindow()->Mult->setChecked(true);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QCOMPARE(ShownTexts(), QStringList {FileInUseMessage(path, QCoreApplication::applicationPid())});
    // A warning that asks nothing: its one button is OK.
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::WarningKind);
    QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(Catalogue().ItemCount(), 4); // and it goes on
    other.Release();
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);

    // Its items were added to a list of no file: the list holds no lock on
    // the file it read, which it does not write; saved there, it does hold it.
    TFileLock observer(RecoveryFolder());
    QCOMPARE(observer.HolderOf(path), 0);
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::Yes); // it replaces a file the list did not come from
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QVERIFY(!Catalogue().TableChanged());
    MainWindow()->IName->setFocus();
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("Opal"));
    QCOMPARE(observer.HolderOf(path), QCoreApplication::applicationPid());
    MessageBox::clearShown();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QCOMPARE(ShownTexts(), QStringList {});
    QCOMPARE(observer.HolderOf(path), 0);
}

// The load dialog at start-up tells of a file another program holds, and
// opens it all the same.
void TestUndo::loadDialogTellsOfAHeldFile()
{
    Windows().DestroyWindows();
    const QString path = Work("held.dat");
    QVERIFY(QFile::copy(Fixture("three_items.dat"), path));
    TFileLock other(RecoveryFolder());
    QVERIFY(other.Hold(path));
    TLoad load(Catalogue());
    load.FileName->setText(path);
    load.SetFileTypeIndex(0);
    load.OpenChosenFile();
    QCOMPARE(ShownTexts(), QStringList {FileInUseMessage(path, QCoreApplication::applicationPid())});
    // A warning that asks nothing: its one button is OK.
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::WarningKind);
    QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(load.result(), int(QDialog::Accepted));
    QCOMPARE(Catalogue().ItemCount(), 3);

    // Once the other lets it go, nothing is said.
    other.Release();
    MessageBox::clearShown();
    Catalogue().FreeAllItems();
    TLoad again(Catalogue());
    again.FileName->setText(path);
    again.SetFileTypeIndex(0);
    again.OpenChosenFile();
    QCOMPARE(ShownTexts(), QStringList {});
    QCOMPARE(Catalogue().ItemCount(), 3);
}

void TestUndo::recoveryCopyFollowsChanges()
{
    MainWindow()->Recovery().SetDelay(30);
    ShowTable({QStringLiteral("Amber"), QStringLiteral("Basalt")});
    Catalogue().CurrentFileName = Work("typed.dat");
    const QString copy = MainWindow()->Recovery().Copy().Path();
    QVERIFY(copy.startsWith(RecoveryFolder()));
    QVERIFY(!QFile::exists(copy));

    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    Rename(QStringLiteral("Cinnabar"));
    ClickLine(0);
    MainWindow()->Desc->setFocus();
    MainWindow()->Desc->moveCursor(QTextCursor::End);
    QTest::keyClicks(MainWindow()->Desc, QStringLiteral(" Still being typed."));
    QTRY_VERIFY(QFile::exists(copy));
    QVERIFY(!MainWindow()->Recovery().Flush());
    TItemTable read;
    const TRecoveryRead result = ReadRecoveryCopy(copy, read);
    QVERIFY(result.Ok());
    QCOMPARE(result.Info.Origin, Work("typed.dat"));
    QCOMPARE(read.Count(), 3);
    QCOMPARE(read[2].Name, AnsiString("Cinnabar"));
    // The description in the editor, not yet stored, is in the copy.
    QCOMPARE(UnpackDescription(read[0]), (std::vector<AnsiString> {"About Amber. Still being typed."}));

    // A save removes it; a change brings it back; losing the changes removes it.
    FileDialog::setNextFileName(Work("typed.dat"));
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QVERIFY(!QFile::exists(copy));
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(copy));
    QVERIFY(!MainWindow()->Recovery().Flush());
    MessageBox::setNextAnswer(QMessageBox::Discard);
    QTimer::singleShot(0, [] { QTest::mouseClick(MainWindow()->Exit, Qt::LeftButton); });
    QTimer::singleShot(0, [] {
        if (MainWindow()->isVisible())
            QApplication::exit(77);
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!QFile::exists(copy));
}

void TestUndo::recoveryCopyHoldsWhatIsBeingTyped_data()
{
    QTest::addColumn<QString>("box"); // the editor box typed into
    QTest::addColumn<QString>("name"); // the record in the copy
    QTest::addColumn<int>("xp");
    QTest::addColumn<int>("gp");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("desc");

    // Amber as ShowTable makes it: XP 100, GP 300, "p. 100", "About Amber.".
    QTest::newRow("name") << QStringLiteral("IName") << QStringLiteral("Amber typed") << 100 << 300
                          << QStringLiteral("p. 100") << QStringLiteral("About Amber.");
    QTest::newRow("XP") << QStringLiteral("XP") << QStringLiteral("Amber") << 100123 << 300 << QStringLiteral("p. 100")
                        << QStringLiteral("About Amber.");
    QTest::newRow("GP") << QStringLiteral("GP") << QStringLiteral("Amber") << 100 << 300123 << QStringLiteral("p. 100")
                        << QStringLiteral("About Amber.");
    QTest::newRow("source") << QStringLiteral("Page") << QStringLiteral("Amber") << 100 << 300
                            << QStringLiteral("p. 100 typed") << QStringLiteral("About Amber.");
    QTest::newRow("description") << QStringLiteral("Desc") << QStringLiteral("Amber") << 100 << 300
                                 << QStringLiteral("p. 100") << QStringLiteral("About Amber. typed");
}

// Whatever box of the editor is being typed into, the recovery copy follows
// without the editor being left: the program may die before it is.
void TestUndo::recoveryCopyHoldsWhatIsBeingTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    QFETCH(int, xp);
    QFETCH(int, gp);
    QFETCH(QString, source);
    QFETCH(QString, desc);

    MainWindow()->Recovery().SetDelay(30);
    ShowTable({QStringLiteral("Amber"), QStringLiteral("Basalt")});
    Catalogue().CurrentFileName = Work("typed.dat");
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Amber"));
    const QString copy = MainWindow()->Recovery().Copy().Path();
    QWidget* typed = MainWindow()->findChild<QWidget*>(box);
    QVERIFY(typed);
    typed->setFocus();
    QVERIFY(typed->hasFocus());
    if (box == QStringLiteral("Desc"))
        MainWindow()->Desc->moveCursor(QTextCursor::End);
    else if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        line->end(false);
    QTest::keyClicks(QApplication::focusWidget(),
                     box == QStringLiteral("XP") || box == QStringLiteral("GP") ? QStringLiteral("123")
                                                                                : QStringLiteral(" typed"));
    QVERIFY(typed->hasFocus()); // the editor was never left

    QTRY_VERIFY(QFile::exists(copy));
    QVERIFY(!MainWindow()->Recovery().Flush());
    TItemTable read;
    QVERIFY(ReadRecoveryCopy(copy, read).Ok());
    QCOMPARE(read.Count(), 2);
    const TItemRec& r = read[0];
    QCOMPARE(AnsiToUnicode(r.Name), name);
    QCOMPARE(r.XPValue, xp);
    QCOMPARE(r.GPValue, gp);
    QCOMPARE(AnsiToUnicode(r.Source), source);
    QCOMPARE(UnpackDescription(r), (std::vector<AnsiString> {UnicodeToAnsi(desc)}));
}

void TestUndo::restoreAtStart_data()
{
    // Given in the order of the questions: first whether to restore, then, after a No, whether the
    // copy may be deleted. A missing answer takes the default, which restores in the first case
    // and keeps the copy in the second.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("kept");

    QTest::newRow("restore") << QList<int> {QMessageBox::Yes} << true << true;
    QTest::newRow("restore by default") << QList<int> {} << true << true;
    QTest::newRow("no, delete") << QList<int> {QMessageBox::No, QMessageBox::Yes} << false << false;
    QTest::newRow("no, keep") << QList<int> {QMessageBox::No, QMessageBox::No} << false << true;
    QTest::newRow("no, keep by default") << QList<int> {QMessageBox::No} << false << true;
}

void TestUndo::restoreAtStart()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, restored);
    QFETCH(bool, kept);

    Windows().DestroyWindows(); // as at start-up: no window yet
    const TItemTable list = TableOf({QStringLiteral("Onyx"), QStringLiteral("Jade"), QStringLiteral("Onyx")});
    const TRecoveryInfo info {Work("lost.dat"), QDateTime(QDate(2026, 12, 24), QTime(9, 30), Qt::UTC)};
    QVERIFY(QDir().mkpath(RecoveryFolder()));
    const QString copy = RecoveryFolder() + QStringLiteral("/77-1.hoardex-recovery");
    const std::vector<std::uint8_t> bytes = RecoveryBytes(list, info);
    QVERIFY(WriteBytes(copy, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))));
    for (int answer : answers)
        MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));

    QString error;
    QCOMPARE(RestoreAfterCrash(Windows(), &error), restored);
    QVERIFY(error.isEmpty());
    QVERIFY(!ShownTexts().isEmpty());
    QCOMPARE(ShownTexts().front(),
             QStringLiteral("Hoardex was not closed properly. The changes to %1 from %2 can be restored. Restore them?")
                 .arg(Work("lost.dat"), info.Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    QCOMPARE(MessageBox::shown().front().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(QFile::exists(copy), kept);
    if (!restored) {
        QCOMPARE(ShownTexts().size(), 2);
        QCOMPARE(ShownTexts()[1], KeepCopyQuestion());
        QCOMPARE(Catalogue().ItemCount(), 0);
        return;
    }
    Windows().OpenMainWindow();
    QVERIFY(Catalogue().Items == list); // both of one name, too
    QVERIFY(Catalogue().TableChanged());
    QCOMPARE(Catalogue().CurrentFileName, Work("lost.dat"));
    QCOMPARE(MainWindow()->Recovery().Copy().Path(), copy); // carried on as this program's copy
    // Undo does not make a restored list unchanged.
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    Undo();
    QVERIFY(Catalogue().TableChanged());
    // Saved under its own name, it is gone.
    FileDialog::setNextFileName(Catalogue().CurrentFileName);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    QCOMPARE(FileDialog::lastRequest().fileName, Work("lost.dat"));
    QVERIFY(!QFile::exists(copy));
}

void TestUndo::restoredListGuardsItsFile_data()
{
    QTest::addColumn<bool>("changedMeanwhile"); // another program changes the file before the restart
    QTest::newRow("file untouched") << false;
    QTest::newRow("file changed meanwhile") << true;
}

// The program that died had read a file; a list restored from its copy is
// saved over that file only after asking, should another program have
// changed the file in between, before the crash or after it.
void TestUndo::restoredListGuardsItsFile()
{
    QFETCH(bool, changedMeanwhile);

    // The first program: opens the file, changes the list, its copy is written.
    const QString path = Work("list.dat");
    QVERIFY(QFile::copy(Fixture("three_items.dat"), path));
    MainWindow()->Recovery().SetDelay(10);
    ShowTable({QStringLiteral("Amber")});
    MainWindow()->Mult->setChecked(false);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QTest::mouseClick(MainWindow()->AddItem, Qt::LeftButton);
    Rename(QStringLiteral("Added"));
    const QString copy = MainWindow()->Recovery().Copy().Path();
    QTRY_VERIFY(QFile::exists(copy));
    QVERIFY(!MainWindow()->Recovery().Flush());
    const QByteArray copyBytes = FileBytes(copy);
    Windows().DestroyWindows(); // the copy stays, as after a crash
    NewCatalogue();
    QVERIFY(WriteBytes(copy, copyBytes));

    QByteArray onDisk = FileBytes(path);
    if (changedMeanwhile) {
        onDisk = FileBytes(Fixture("doubles.dat"));
        QVERIFY(WriteBytes(path, onDisk));
    }
    // The next start restores the list and saves it over its file.
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::Yes); // restore
    MessageBox::setNextAnswer(QMessageBox::No); // and, if asked, do not overwrite
    QString error;
    QVERIFY(RestoreAfterCrash(Windows(), &error));
    Windows().OpenMainWindow();
    QCOMPARE(Catalogue().ItemCount(), 4);
    MessageBox::clearShown();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    if (changedMeanwhile) {
        QCOMPARE(ShownTexts(),
                 QStringList {path
                              + QStringLiteral(" was changed by another program since Hoardex opened it. "
                                               "Overwrite it with this list?")});
        QCOMPARE(FileBytes(path), onDisk);
        QVERIFY(Catalogue().TableChanged());
    } else {
        QCOMPARE(ShownTexts(), QStringList {});
        QCOMPARE(FileBytes(path),
                 QByteArray(reinterpret_cast<const char*>(SerializeDataFile(Catalogue().Items).data()),
                            qsizetype(SerializeDataFile(Catalogue().Items).size())));
        QVERIFY(!Catalogue().TableChanged());
    }
}

void TestUndo::twoCopiesOneAfterTheOther()
{
    Windows().DestroyWindows();
    QVERIFY(QDir().mkpath(RecoveryFolder()));
    const QString older = RecoveryFolder() + QStringLiteral("/1-1.hoardex-recovery");
    const QString newer = RecoveryFolder() + QStringLiteral("/2-2.hoardex-recovery");
    const auto write = [](const QString& path, const TItemTable& table, const QString& origin) {
        const std::vector<std::uint8_t> bytes = RecoveryBytes(table, {origin, QDateTime::currentDateTimeUtc()});
        QVERIFY(WriteBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))));
    };
    write(older, TableOf({QStringLiteral("Old")}), QStringLiteral("/a/old.dat"));
    write(newer, TableOf({QStringLiteral("New"), QStringLiteral("Newer")}), QStringLiteral("/a/new.dat"));
    SetModified(older, 1000000000);
    SetModified(newer, 1000000100);
    // The older one declined and kept, the newer one restored.
    for (auto answer : {QMessageBox::No, QMessageBox::No, QMessageBox::Yes})
        MessageBox::setNextAnswer(answer);
    QString error;
    QVERIFY(RestoreAfterCrash(Windows(), &error));
    QCOMPARE(ShownTexts().size(), 3);
    QVERIFY(ShownTexts()[0].contains(QStringLiteral("/a/old.dat")));
    QVERIFY(ShownTexts()[2].contains(QStringLiteral("/a/new.dat")));
    QCOMPARE(Catalogue().ItemCount(), 2);
    QCOMPARE(Catalogue().CurrentFileName, QStringLiteral("/a/new.dat"));
    QVERIFY(QFile::exists(older));
}

void TestUndo::damagedCopyKept()
{
    Windows().DestroyWindows();
    QVERIFY(QDir().mkpath(RecoveryFolder()));
    const QString copy = RecoveryFolder() + QStringLiteral("/5-5.hoardex-recovery");
    const std::vector<std::uint8_t> bytes
        = RecoveryBytes(TableOf({QStringLiteral("Cut")}), {QString(), QDateTime::currentDateTimeUtc()});
    const QByteArray cut = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).chopped(5);
    QVERIFY(WriteBytes(copy, cut));
    QString error;
    QVERIFY(!RestoreAfterCrash(Windows(), &error));
    QCOMPARE(ShownTexts(), QStringList {DamagedCopyMessage(copy, QStringLiteral("it is cut short"))});
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::ErrorKind);
    QCOMPARE(FileBytes(copy), cut);
    QCOMPARE(Catalogue().ItemCount(), 0);
}

// Runs under a QApplication, which the windows and dialogs used here need.
QTEST_MAIN(TestUndo)
#include "test_undo.moc"
