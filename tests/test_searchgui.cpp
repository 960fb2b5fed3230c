// Tests of the search and range dialogs and the main window's search and filter commands, on the real widgets.
// The three search buttons, the two range buttons, the Show Only box, the restore on the status bar, the quick box.
#include "TestCatalogue.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"
#include "controls/MessageBox.h"
#include "controls/SpinEdit.h"
#include "search/Filters.h"
#include "search/TRangeSpin.h"
#include "search/TSearchWhat.h"
#include "search/TXGF.h"
#include "search/TextSearch.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

// The braces in TestItem are positional: name, kind number, XP, GP, source, description lines,
// with the trailing ones left out where a test has no use for them. The order of `items` becomes
// the record number that tests use in Items[i]. Only the table changes here, so a test that calls
// this after the window is open must also call RefreshItemList before it reads the list.
void FillTable(const std::vector<TestItem>& items)
{
    Catalogue().Items.Clear();
    for (const TestItem& item : items)
        Catalogue().Items.Append(MakeItem(item));
}

// The catalogue most tests work on.
void FillCatalogue()
{
    // Record order differs from the order on screen, which ignores case: the list shows records 2,
    // 0, 4, 3, 1 (Amulet, Ring of Fire, ring of ice, Rod, Wand). The numbers sit on and just
    // beside the bounds the range tests use, such as XP 499 against 500 and GP 1001 against 1000.
    // "Fire" occurs in a name, a description and a source, one record each, which lets a search
    // over one field be told from the others. Changing a value here changes expected lists in many
    // tests.
    FillTable({
        {QStringLiteral("Ring of Fire"), 10, 1000, 5000, QStringLiteral("Tome p. 1"), {QStringLiteral("It burns.")}},
        {QStringLiteral("Wand of Ice"),
         14,
         500,
         1000,
         QStringLiteral("Tome p. 2"),
         {QStringLiteral("Cold as fire is hot")}},
        {QStringLiteral("Amulet of Life"), 8, 0, 500, QStringLiteral("Notes"), {QStringLiteral("Warm")}},
        {QStringLiteral("Rod of Rulership"), 11, 1500, 0, QStringLiteral("Fire Book"), {}},
        {QStringLiteral("ring of ice"), 10, 499, 1001, QString(), {QStringLiteral("frost")}},
    });
}

// The message expected when a search, a range or a kind matches nothing in the whole table. A
// filter that works among the listed items gives NoItemsAmongListedMessage() instead, and then
// leaves the list alone.
const QString NoItems = QStringLiteral("No items found. Restoring full item list.");

// The progress reports, passed on to the main window, with what the range
// dialog looked like at each status text.
class ProgressSpy final : public ProgressSink
{
public:
    // From here until the spy goes out of scope the reports come to it first. Tests create it
    // after their own preparations, so that refreshes and earlier searches are not counted.
    ProgressSpy() { SetProgressSink(this); }
    // Puts the earlier sink back. This also happens when a QVERIFY or QCOMPARE returns early from
    // the test, since the spy is a local object there; otherwise the next report would go to a
    // destroyed object.
    ~ProgressSpy() override { SetProgressSink(m_main); }
    // Notes the text before passing it on, so the tests can compare the sequence of reports while
    // the real status bar still behaves as it does in the program.
    void SetStatus(const QString& text) override
    {
        statuses.push_back(text);
        // Adds one entry for each status text, so the two lists stay parallel: entry i tells
        // whether the range dialog was on screen when statuses[i] arrived. XGF() is tested before
        // isVisible() is called on it.
        rangeDialogVisible.push_back(MainWindow()->XGF() && MainWindow()->XGF()->isVisible());
        if (TIList* window = MainWindow())
            window->SetStatus(text);
    }
    // Counts the calls and ignores the position. Tests compare the count with ItemCount(), which
    // means one step for each record of the table, listed or not.
    void StepProgress(int pos, int total) override
    {
        ++steps;
        if (TIList* window = MainWindow())
            window->StepProgress(pos, total);
    }
    // Passed on without a note. The window has to get it, because cleanup() checks that no
    // override pointer is left.
    void RestorePointer() override { MainWindow()->RestorePointer(); }

    QStringList statuses;
    QList<bool> rangeDialogVisible;
    int steps = 0;

private:
    // A default member initializer runs before the constructor's body, so this address is taken
    // while the earlier sink is still installed. Taken after SetProgressSink(this), it would be
    // the spy itself, and the destructor would have nothing to restore.
    ProgressSink* m_main = &Progress();
};

// Types `text` into the search dialog and ends it with `how`.
enum class End { OkButton, EnterKey, CancelButton, EscapeKey, CloseWindow };

// Runs from a ModalDriver while the dialog is open. A failed QVERIFY or QCOMPARE here marks the
// test as failed but returns only from this function, so the test that clicked the button goes on
// with its next line.
void EndSearchDialog(QWidget* modal, const QString& text, End how)
{
    auto* dialog = qobject_cast<TSearchWhat*>(modal);
    QVERIFY(dialog);
    QLineEdit* edit = dialog->SearchString->lineEdit();
    // The dialog keeps its last text between uses, so the old text is selected and the first key
    // replaces it. An empty `text` would send no key at all and leave the old text standing, hence
    // the Delete key in that case.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    // Compares before the dialog is ended. This catches a combo box that completes what was typed
    // from its history, for example "r" growing into "ring".
    QCOMPARE(dialog->SearchString->currentText(), text);
    switch (how) {
    case End::OkButton:
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
        break;
    case End::EnterKey:
        QTest::keyClick(edit, Qt::Key_Return);
        break;
    case End::CancelButton:
        QTest::mouseClick(dialog->Cancel, Qt::LeftButton);
        break;
    case End::EscapeKey:
        QTest::keyClick(edit, Qt::Key_Escape);
        break;
    case End::CloseWindow:
        // Ends the dialog through the window's close event, with neither button and no key
        // involved. It has to count as a cancel, as dialogEndsWithoutSearch checks.
        dialog->close();
        break;
    }
}

// Clicks a search button and answers the dialog.
bool Search(QPushButton* button, const QString& text, End how = End::OkButton)
{
    // The driver has to exist before the click, because the click does not come back until the
    // dialog has been answered. The lambda may capture by reference, since `text` and `how`
    // outlive the driver.
    ModalDriver driver([&](QWidget* modal) { EndSearchDialog(modal, text, how); });
    QTest::mouseClick(button, Qt::LeftButton);
    // True when a modal dialog came up and the search dialog is hidden again. It says nothing of
    // whether a search was run or found anything: a cancelled dialog gives true as well.
    return driver.seen() && !MainWindow()->SearchWhat()->isVisible();
}

// Reads the combo box from the top down. The tests expect the newest accepted text first, so three
// searches for ring, Amulet and ring come back as ring, Amulet, ring.
QStringList History()
{
    QStringList items;
    for (int i = 0; i < MainWindow()->SearchWhat()->SearchString->count(); ++i)
        items.push_back(MainWindow()->SearchWhat()->SearchString->itemText(i));
    return items;
}

// Presses the spin edit's up or down arrow with the mouse.
void ClickArrow(QAbstractSpinBox* spin, bool up)
{
    // Where the arrows lie depends on the style in use, so the option is filled in much as the
    // spin box would do it and the style is asked for the rectangle. A fixed position would break
    // under another style or size.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = spin->buttonSymbols();
    // Both directions are given as enabled whatever the value is, so the rectangle can also be
    // asked for at 0 or at the top, where one of the arrows has no effect.
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = spin->hasFrame();
    const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                  up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, spin);
    // subControlRect gives the rectangle in the widget's own coordinates, which is what mouseClick
    // expects, so no mapping is needed.
    QTest::mouseClick(spin, Qt::LeftButton, {}, r.center());
}

// Steps a bound by `steps` presses of the Up (positive) or Down key.
void PressKeys(QWidget* spin, int steps)
{
    // The sign picks the key and the size gives the count: 2 sends Up twice, -2 sends Down twice,
    // 0 sends nothing. One press moves a bound by the single step of 500.
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(spin, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
}

// Opens the range dialog with a range button, sets the bounds by key
// presses from where they stand, and ends with OK or Cancel.
struct RangeRun
{
    // What the dialog showed when it opened, before a key was pressed. rangeSharedBounds reads
    // these to see which bounds were carried over from the last use.
    QString caption;
    // -1 means that the handler did not get as far as reading the box. The boxes stop at 0, so it
    // cannot be mistaken for a value that was shown.
    int minShown = -1;
    int maxShown = -1;
    bool seen = false;
};

RangeRun RunRange(QPushButton* button, int minSteps, int maxSteps, bool ok)
{
    RangeRun run;
    // The handler fills `run` by reference while the click further down is still in progress, so
    // `run` is complete once mouseClick returns.
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<TXGF*>(modal);
        QVERIFY(dialog);
        run.caption = dialog->windowTitle();
        run.minShown = dialog->MINVAL->value();
        run.maxShown = dialog->MaxVal->value();
        // The maximum goes first, because a minimum raised above it pulls it along. From 0..0 with
        // minSteps 1 and maxSteps 2, the maximum reaches 1000 and the minimum 500. The other way
        // round, the first Up would lift both to 500 and the two steps would then end at 1500.
        PressKeys(dialog->MaxVal, maxSteps);
        PressKeys(dialog->MINVAL, minSteps);
        // BitBtn1 is the button labelled Cancel. The presses before it have already changed the
        // boxes, and a cancel does not take them back, which rangeCancel checks.
        QTest::mouseClick(ok ? dialog->OK : dialog->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Set after the click has returned, since only then can it be known that the dialog was hidden
    // again. Callers check it before they trust the other fields.
    run.seen = driver.seen() && !MainWindow()->XGF()->isVisible();
    return run;
}

// Types text key by key; a letter without a key of its own comes as the text
// of a key press, as a keyboard layout would give it.
void TypeText(QWidget* widget, const QString& text)
{
    // Goes letter by letter so that the quick search reacts after each one, as it does to real
    // typing. QTest::keyClick with a char serves the ASCII letters only.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// Qt Test runs the private slots in the order they are declared. initTestCase() runs once, init()
// and cleanup() run around each test and each data row, and a slot named like a test with _data at
// the end supplies its rows. The windows and the table are built anew by init(), so a test may
// leave flags, bounds, history and filters in any state without touching the next one.
class TestSearchGui : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchDialogLayout();
    void wholeWordsAndAccents();
    void searchButtons_data();
    void searchButtons();
    void dialogEndsWithoutSearch_data();
    void dialogEndsWithoutSearch();
    void historyKeepsTwins();
    void nothingFoundTellsOnce();
    void rangeDialogLayout();
    void rangeSpinSteps_data();
    void rangeSpinSteps();
    void rangeInvariant_data();
    void rangeInvariant();
    void rangeInvariantTyped_data();
    void rangeInvariantTyped();
    void rangeTypedThenEnter();
    void rangeButtons_data();
    void rangeButtons();
    void rangeSharedBounds();
    void rangeCancel_data();
    void rangeCancel();
    void rangeNothingInRange();
    void showOnly_data();
    void showOnly();
    void showOnlyByKeyboard();
    void kindAfterSearch();
    void statusBarRestore_data();
    void statusBarRestore();
    void quickSearch_data();
    void quickSearch();
    void quickSearchAfterNameSearch();
    void quickSearchTwins();
    void filtersNarrowTheListedItems();
    void quickEscape();
    void emptyTable();
};

void TestSearchGui::initTestCase()
{
    InitWindowTests(Icons::None);
}

// The table is filled before the windows are created and opened, so the list already has its five
// lines when a test begins. Tests such as showOnlyByKeyboard and kindAfterSearch count on that and
// do not refresh first.
void TestSearchGui::init()
{
    InitCase();
    FillCatalogue();
    Windows().CreateWindows();
    Windows().OpenMainWindow();
    ShowMainWindow();
}

void TestSearchGui::cleanup()
{
    CleanupCase();
    // Checked after each test: a command that set the wait pointer must have taken it back, also
    // when it was cancelled or found nothing. overrideCursor() is null only when no override is
    // left on Qt's stack.
    QVERIFY(!QApplication::overrideCursor());
}

void TestSearchGui::searchDialogLayout()
{
    QCOMPARE(MainWindow()->SearchWhat()->windowTitle(), QStringLiteral("Search What"));
    // Taller than the original design by the row of "Whole words only".
    QCOMPARE(MainWindow()->SearchWhat()->size(), QSize(414, 86));
    QCOMPARE(MainWindow()->SearchWhat()->WholeWords->text(), QStringLiteral("Whole words only"));
    QVERIFY(!MainWindow()->SearchWhat()->WholeWords->isChecked());
    // The box must lie wholly inside the dialog's area, so a height too small for the extra row
    // would fail here as well as in the size check.
    QVERIFY(MainWindow()->SearchWhat()->rect().contains(MainWindow()->SearchWhat()->WholeWords->geometry()));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(MainWindow()->SearchWhat()->minimumSize(), MainWindow()->SearchWhat()->maximumSize());
    // One text serves the dialog, the label and the combo box, so the same hint appears wherever
    // the pointer rests on them. The buttons have hints of their own.
    const QString hint = QStringLiteral("Enter the string you want to search for. You can add a & between each "
                                        "string, for multiple search. Press OK/Cancel to continue.");
    QCOMPARE(MainWindow()->SearchWhat()->toolTip(), hint);
    QCOMPARE(MainWindow()->SearchWhat()->Label1->toolTip(), hint);
    QCOMPARE(MainWindow()->SearchWhat()->SearchString->toolTip(), hint);
    QCOMPARE(MainWindow()->SearchWhat()->Label1->text(), QStringLiteral("String to Search for:"));
    QCOMPARE(MainWindow()->SearchWhat()->Cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(MainWindow()->SearchWhat()->Cancel->toolTip(),
             QStringLiteral("Press Here or ESCAPE to cancel search and return to Spell List"));
    QCOMPARE(MainWindow()->SearchWhat()->OK->text(), QStringLiteral("OK"));
    QCOMPARE(MainWindow()->SearchWhat()->OK->toolTip(), QStringLiteral("Press here or on ENTER to begin search."));
    QVERIFY(MainWindow()->SearchWhat()->OK->isDefault());
    QVERIFY(!MainWindow()->SearchWhat()->OK->icon().isNull());
    QVERIFY(MainWindow()->SearchWhat()->SearchString->isEditable());
    QCOMPARE(MainWindow()->SearchWhat()->SearchString->width(), 401);
    QVERIFY(MainWindow()->SearchWhat()->OK->x() < MainWindow()->SearchWhat()->Cancel->x());
    QVERIFY(MainWindow()->SearchWhat()->Label1->y() < MainWindow()->SearchWhat()->SearchString->y());
    // The dialog exists from the time the windows are created and stays hidden until a search
    // button shows it. The checks above therefore work on the real object without opening it.
    QVERIFY(MainWindow()->SearchWhat()->isHidden());

    // Tab order: Cancel, OK, the combo box.
    MainWindow()->SearchWhat()->show();
    // Tab moves the focus reliably only in the active window, so the test waits for that before it
    // sends keys.
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()->SearchWhat()));
    QCOMPARE(MainWindow()->SearchWhat()->focusWidget(), MainWindow()->SearchWhat()->SearchString); // ready for typing
    // Starts from Cancel to walk round the whole ring: Tab leads to OK, and the next Tab back to
    // the combo box, which had the focus when the dialog opened.
    MainWindow()->SearchWhat()->Cancel->setFocus();
    QTest::keyClick(MainWindow()->SearchWhat(), Qt::Key_Tab);
    QCOMPARE(MainWindow()->SearchWhat()->focusWidget(), MainWindow()->SearchWhat()->OK);
    QTest::keyClick(MainWindow()->SearchWhat(), Qt::Key_Tab);
    QCOMPARE(MainWindow()->SearchWhat()->focusWidget(), MainWindow()->SearchWhat()->SearchString);
    MainWindow()->SearchWhat()->hide();
}

// `how` travels as an int, because a column's type has to be known to Qt's meta-type system and
// End is not registered there. The test casts it back. The expected `lines` are in list order, not
// in record order.
void TestSearchGui::searchButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("lines");

    const QString names = QStringLiteral("Searching Spell Names...");
    const QString descs = QStringLiteral("Searching Spell Descriptions ...");
    const QString both = QStringLiteral("Searching Spell Names and Descriptions ...");
    // The & joins alternatives: a name is listed when it holds either part. No name in the table
    // holds both fire and ice, so a search that asked for both would find nothing.
    QTest::newRow("names: fire&ice") << QStringLiteral("NSearch") << QStringLiteral("fire&ice") << int(End::OkButton)
                                     << names
                                     << QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice"),
                                                     QStringLiteral("Wand of Ice")};
    QTest::newRow("names by Enter") << QStringLiteral("NSearch") << QStringLiteral("ROD") << int(End::EnterKey) << names
                                    << QStringList {QStringLiteral("Rod of Rulership")};
    // Rod of Rulership is found by its source "Fire Book" and Wand of Ice by its description. Ring
    // of Fire must be absent, since neither its description "It burns." nor its source holds the
    // word and its name is not searched here.
    QTest::newRow("descriptions: description or source")
        << QStringLiteral("DSearch") << QStringLiteral("fire") << int(End::OkButton) << descs
        << QStringList {QStringLiteral("Rod of Rulership"), QStringLiteral("Wand of Ice")};
    // The union of the two kinds of search: Ring of Fire by its name, the other two by source and
    // description.
    QTest::newRow("names and descriptions")
        << QStringLiteral("NDSearch") << QStringLiteral("fire") << int(End::EnterKey) << both
        << QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("Rod of Rulership"),
                        QStringLiteral("Wand of Ice")};
    // The two names expected are the ones the test leaves listed beforehand. The search is
    // accepted and reports its status and steps as usual, but the flags stay as they were: Ring of
    // Fire, whose name holds the word, remains unlisted.
    QTest::newRow("names: fire& keeps the list")
        << QStringLiteral("NSearch") << QStringLiteral("fire&") << int(End::OkButton) << names
        << QStringList {QStringLiteral("Amulet of Life"), QStringLiteral("Rod of Rulership")};
}

void TestSearchGui::searchButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(QString, status);
    QFETCH(QStringList, lines);

    // Start from a narrowed list, to see that a search covers the whole table.
    Catalogue().Items[0].Shown = Catalogue().Items[1].Shown = Catalogue().Items[4].Shown = false;
    // The flags alone do not change what is on screen; the refresh refills the list from them.
    // After it only Amulet of Life and Rod of Rulership are listed.
    MainWindow()->RefreshItemList(2);
    ProgressSpy spy;
    // The row holds the button's object name, so findChild fetches the real button. A wrong name
    // in a row gives null and fails at the next check instead of crashing in the click.
    auto* b = MainWindow()->findChild<QPushButton*>(button);
    QVERIFY(b);
    QVERIFY(Search(b, typed, End(how)));
    QVERIFY(Catalogue().SearchAccepted);
    // The accepted text is stored in upper case and in an 8-bit encoding. The rows type only
    // ASCII, for which Latin-1 gives the same letters back.
    QCOMPARE(QString::fromLatin1(Catalogue().SearchText), typed.toUpper());
    QCOMPARE(spy.statuses, QStringList {status});
    // One step for each of the five records, although three of them were unlisted at the start:
    // the search goes over the table, not the list. The search over both fields also takes one
    // step for a record, not two.
    QCOMPARE(spy.steps, Catalogue().ItemCount());
    QCOMPARE(ListLines(), lines);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QCOMPARE(MainWindow()->IName->text(), lines.first());
    // The refresh resets the status bar, which then tells what is listed.
    QCOMPARE(MainWindow()->Status->text(),
             lines.size() == Catalogue().ItemCount() ? QString() : MainWindow()->ListedText());
    QVERIFY(MessageBox::shown().empty());
    // Holds just this one text, because the dialog and its history are new for each row.
    QCOMPARE(History(), QStringList {typed});
}

// Four ways to leave the dialog that must not start a search. The last one presses OK, but an
// empty text counts as no search.
void TestSearchGui::dialogEndsWithoutSearch_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("typed");

    QTest::newRow("Cancel button") << int(End::CancelButton) << QStringLiteral("wand");
    QTest::newRow("Escape") << int(End::EscapeKey) << QStringLiteral("wand");
    QTest::newRow("closed by its window") << int(End::CloseWindow) << QStringLiteral("wand");
    QTest::newRow("OK with an empty text") << int(End::OkButton) << QString();
}

void TestSearchGui::dialogEndsWithoutSearch()
{
    QFETCH(int, how);
    QFETCH(QString, typed);

    // An earlier accepted search, then a narrowed list with line 2 selected.
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("of")));
    // All five names contain "of", so this search leaves the whole list showing and gives
    // SearchText a known value, "OF", for the checks below.
    QCOMPARE(ListLines().size(), 5);
    Catalogue().Items[1].Shown = false;
    MainWindow()->RefreshItemList(2);
    const QStringList before = ListLines();
    QCOMPARE(MainWindow()->ItemList->currentRow(), 2);

    ProgressSpy spy;
    QVERIFY(Search(MainWindow()->DSearch, typed, End(how)));
    // The earlier search had set this to true, so the cancelled dialog must have cleared it. A
    // stale true would make the cancel look like an accepted search.
    QVERIFY(!Catalogue().SearchAccepted);
    QCOMPARE(QString::fromLatin1(Catalogue().SearchText), QStringLiteral("OF")); // the last accepted text stays
    QVERIFY(spy.statuses.isEmpty());
    // Only record 1 may be unlisted, exactly as before the dialog. This looks at the flags
    // themselves, while the next check looks at the lines made from them.
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        QCOMPARE(Catalogue().Items[i].Shown, i != 1);
    QCOMPARE(ListLines(), before);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0); // refilled, first line selected
    QCOMPARE(MainWindow()->IName->text(), before.first());
    QVERIFY(MessageBox::shown().empty());
    // The second text, though typed into the box, is not added: only accepted texts enter the
    // history.
    QCOMPARE(History(), QStringList {QStringLiteral("of")});
    QCOMPARE(MainWindow()->SearchWhat()->SearchString->currentText(), typed); // the text is kept for next time
}

void TestSearchGui::historyKeepsTwins()
{
    // Three accepted searches and one that is given up. Newest come first, the repeated "ring" is
    // kept as a second entry, and "wand" is missing because Escape ended that dialog.
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("ring")));
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("Amulet"), End::EnterKey));
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("ring")));
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("wand"), End::EscapeKey));
    QCOMPARE(History(), (QStringList {QStringLiteral("Amulet"), QStringLiteral("ring"), QStringLiteral("ring")}));

    // The dialog opens again with the last text in it.
    {
        QString shownText;
        // The handler only reads the text and presses Escape; the comparison waits until the click
        // has returned, so that a mismatch ends the test itself and not just the lambda.
        ModalDriver driver([&](QWidget* modal) {
            shownText = qobject_cast<TSearchWhat*>(modal)->SearchString->currentText();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseClick(MainWindow()->NSearch, Qt::LeftButton);
        QVERIFY(driver.seen());
        QCOMPARE(shownText, QStringLiteral("wand"));
    }

    // A text that begins an entry of the history stays as typed.
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("r"), End::EnterKey));
    // An editable combo box may complete a typed text from its entries, and "ring" and "Amulet"
    // are both in the history by now. The stored "R", and "AM" further down, show that the text
    // was searched for as typed.
    QCOMPARE(QString::fromLatin1(Catalogue().SearchText), QStringLiteral("R"));
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("Am"), End::OkButton));
    QCOMPARE(QString::fromLatin1(Catalogue().SearchText), QStringLiteral("AM"));
    QCOMPARE(History(),
             (QStringList {QStringLiteral("Am"), QStringLiteral("Amulet"), QStringLiteral("r"), QStringLiteral("ring"),
                           QStringLiteral("ring")}));
}

void TestSearchGui::nothingFoundTellsOnce()
{
    // Amulet of Life is unlisted first, so that a full list afterwards proves a restore. Without
    // this, a search that simply left the list alone would pass too.
    Catalogue().Items[2].Shown = false;
    MainWindow()->RefreshItemList(0);
    QVERIFY(Search(MainWindow()->NDSearch, QStringLiteral("basilisk")));
    // Comparing the whole list of messages checks the text and also that it came up once, although
    // this search covers both names and descriptions.
    QCOMPARE(ShownTexts(), QStringList {NoItems});
    QCOMPARE(MessageBox::shown().front().title, QStringLiteral("Confirm"));
    QCOMPARE(ListLines().size(), Catalogue().ItemCount());
    QCOMPARE(MainWindow()->Current->text(), QString::number(Catalogue().ItemCount()));
}

void TestSearchGui::rangeDialogLayout()
{
    QCOMPARE(MainWindow()->XGF()->size(), QSize(427, 70));
    QCOMPARE(MainWindow()->XGF()->minimumSize(), MainWindow()->XGF()->maximumSize());
    // Without a close button and a system menu, the dialog is left by OK, by Cancel or by their
    // keys, Enter and Escape.
    QVERIFY(!(MainWindow()->XGF()->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(MainWindow()->XGF()->windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(MainWindow()->XGF()->OK->text(), QStringLiteral("OK"));
    QVERIFY(MainWindow()->XGF()->OK->isDefault());
    QCOMPARE(MainWindow()->XGF()->BitBtn1->text(), QStringLiteral("Cancel"));
    QVERIFY(MainWindow()->XGF()->BitBtn1->x() < MainWindow()->XGF()->OK->x());
    QVERIFY(MainWindow()->XGF()->MINVAL->x() < MainWindow()->XGF()->MaxVal->x());
    QCOMPARE(MainWindow()->XGF()->LMin->text(), QStringLiteral("Minimum:"));
    QCOMPARE(MainWindow()->XGF()->LMax->text(), QStringLiteral("Maximum:"));
    MainWindow()->XGF()->show();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()->XGF()));
    // The Tab order starts at the maximum although the minimum stands to its left: maximum,
    // minimum, OK, Cancel. rangeTypedThenEnter relies on Tab leading from the maximum to the
    // minimum.
    MainWindow()->XGF()->MaxVal->setFocus();
    QTest::keyClick(MainWindow()->XGF(), Qt::Key_Tab);
    QCOMPARE(MainWindow()->XGF()->focusWidget(), MainWindow()->XGF()->MINVAL);
    QTest::keyClick(MainWindow()->XGF(), Qt::Key_Tab);
    QCOMPARE(MainWindow()->XGF()->focusWidget(), MainWindow()->XGF()->OK);
    QTest::keyClick(MainWindow()->XGF(), Qt::Key_Tab);
    QCOMPARE(MainWindow()->XGF()->focusWidget(), MainWindow()->XGF()->BitBtn1);
    MainWindow()->XGF()->hide();
    // Both boxes have the same limits and step and start at 0, so a range search that is accepted
    // without touching them looks for exactly 0.
    for (TRangeSpin* spin : {MainWindow()->XGF()->MINVAL, MainWindow()->XGF()->MaxVal}) {
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 100000000);
        QCOMPARE(spin->singleStep(), 500);
        QCOMPARE(spin->value(), 0);
    }
}

// A row gives the starting value, the keys to send and the value expected after them. Page Up and
// Page Down make ten steps of 500, so 500 becomes 5500, and 4000 stops at 0 instead of going to
// -1000.
void TestSearchGui::rangeSpinSteps_data()
{
    QTest::addColumn<int>("start");
    // u/d: Up/Down key, U/D: arrow click, P/N: Page Up/Down, w: wheel, #: select all, e: Enter, else typed
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("value");

    QTest::newRow("Up key") << 0 << QStringLiteral("uu") << 1000;
    QTest::newRow("Down key") << 2000 << QStringLiteral("d") << 1500;
    QTest::newRow("arrow clicks") << 0 << QStringLiteral("UUUD") << 1000;
    // 99999800 plus 500 would pass the top, so the first press stops at 100000000 and the second
    // changes nothing.
    QTest::newRow("stops at the top") << 99999800 << QStringLiteral("uu") << 100000000;
    QTest::newRow("stops at 0") << 200 << QStringLiteral("dd") << 0;
    QTest::newRow("a typed number, not a step of 500") << 500 << QStringLiteral("#1234e") << 1234;
    QTest::newRow("a typed number at the top") << 0 << QStringLiteral("#100000000e") << 100000000;
    // Eight nines fit below the top of 100000000, but a ninth would make 999999999. That key is
    // dropped while the eight digits before it stay, which gives 99999999.
    QTest::newRow("a digit past the top is refused") << 0 << QStringLiteral("#999999999e") << 99999999;
    QTest::newRow("a typed 0") << 1500 << QStringLiteral("#0e") << 0;
    // Neither letter nor minus sign gets in. The selected 500 is therefore not replaced, and Enter
    // takes it unchanged.
    QTest::newRow("letters are refused") << 500 << QStringLiteral("#x-e") << 500;
    // The step is added to what was typed: 1234 plus 500 is 1734. The value is not first brought
    // to a multiple of 500.
    QTest::newRow("arrows step from a typed number") << 0 << QStringLiteral("#1234eu") << 1734;
    QTest::newRow("Page Up steps ten times") << 500 << QStringLiteral("P") << 5500;
    QTest::newRow("Page Down steps ten times") << 10000 << QStringLiteral("NN") << 0;
    QTest::newRow("Page Up stops at the top") << 99998000 << QStringLiteral("P") << 100000000;
    QTest::newRow("Page Down stops at 0") << 4000 << QStringLiteral("N") << 0;
    QTest::newRow("the wheel changes nothing") << 500 << QStringLiteral("w") << 500;
}

void TestSearchGui::rangeSpinSteps()
{
    QFETCH(int, start);
    QFETCH(QString, input);
    QFETCH(int, value);

    // A box of its own, outside the dialog, so that no second bound is pulled along and Enter has
    // no default button to press.
    TRangeSpin spin;
    spin.resize(121, 24);
    spin.show();
    // The arrow clicks need a box that is laid out and on screen, so the test waits for it before
    // sending input.
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    spin.setValue(start);
    QCOMPARE(spin.value(), start);
    // The input runs strictly from left to right. In "#1234eu" everything is selected, 1234
    // replaces it, Enter takes the number and Up adds a step.
    for (const QChar c : input) {
        switch (c.unicode()) {
        case 'u':
            QTest::keyClick(&spin, Qt::Key_Up);
            break;
        case 'd':
            QTest::keyClick(&spin, Qt::Key_Down);
            break;
        case 'U':
            ClickArrow(&spin, true);
            break;
        case 'D':
            ClickArrow(&spin, false);
            break;
        case 'P':
            QTest::keyClick(&spin, Qt::Key_PageUp);
            break;
        case 'N':
            QTest::keyClick(&spin, Qt::Key_PageDown);
            break;
        // Ctrl+A selects the whole number, so the next digit replaces it instead of being inserted
        // into it.
        case '#':
            QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
            break;
        case 'e':
            QTest::keyClick(&spin, Qt::Key_Return);
            break;
        case 'w': {
            // An angle delta of 120 is one notch of an ordinary wheel, turned upward. A plain
            // QSpinBox could step on it; here the value must stay.
            QWheelEvent wheel(QPointF(10, 10), spin.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&spin, &wheel);
            break;
        }
        default:
            // Other characters are typed as they are. The letters used as commands above cannot be
            // typed as text in a row, which is why the row on refused letters uses x.
            QTest::keyClick(&spin, c.toLatin1());
            break;
        }
    }
    QCOMPARE(spin.value(), value);
    // The text must be plain digits, without group separators, and must agree with the value, so
    // no half-typed text is left in the box.
    QCOMPARE(spin.text(), QString::number(value));
}

// The rule under test is that the minimum does not exceed the maximum. The bound that the user
// moves wins and takes the other one with it, but only when they would cross: 0..1000 with the
// minimum raised gives 500..1000, while 1000..1000 gives 1500..1500.
void TestSearchGui::rangeInvariant_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("raiseMin"); // else lower the maximum
    QTest::addColumn<int>("newMin");
    QTest::addColumn<int>("newMax");

    QTest::newRow("raising the minimum above pulls the maximum") << 1000 << 1000 << true << 1500 << 1500;
    QTest::newRow("raising the minimum below the maximum") << 0 << 1000 << true << 500 << 1000;
    QTest::newRow("lowering the maximum below pulls the minimum") << 1000 << 1000 << false << 500 << 500;
    QTest::newRow("lowering the maximum above the minimum") << 0 << 1000 << false << 0 << 500;
    QTest::newRow("both at 0 stay") << 0 << 0 << false << 0 << 0;
    // At the top a step up does nothing, and the other bound has no reason to move. The row before
    // it is the same case at 0.
    QTest::newRow("both at the top stay") << 100000000 << 100000000 << true << 100000000 << 100000000;
}

void TestSearchGui::rangeInvariant()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, raiseMin);
    QFETCH(int, newMin);
    QFETCH(int, newMax);

    // The windows are new and both boxes stand at 0. With the maximum set first, the bounds do not
    // cross on the way to the starting state, since no row has a minimum above its maximum.
    MainWindow()->XGF()->MaxVal->setValue(max);
    MainWindow()->XGF()->MINVAL->setValue(min);
    QCOMPARE(MainWindow()->XGF()->MINVAL->value(), min);
    QCOMPARE(MainWindow()->XGF()->MaxVal->value(), max);
    MainWindow()->XGF()->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainWindow()->XGF()));
    // The minimum is moved with the mouse and the maximum with a key, so the rule is seen to hold
    // for both ways of stepping.
    if (raiseMin)
        ClickArrow(MainWindow()->XGF()->MINVAL, true);
    else
        QTest::keyClick(MainWindow()->XGF()->MaxVal, Qt::Key_Down);
    QCOMPARE(MainWindow()->XGF()->MINVAL->value(), newMin);
    QCOMPARE(MainWindow()->XGF()->MaxVal->value(), newMax);
    MainWindow()->XGF()->hide();
}

// Typed numbers follow the same rule as steps, but only once the number is finished by Tab or
// Enter. In the third row 1501 goes into the maximum of 5000..9000 and brings the minimum down to
// 1501.
void TestSearchGui::rangeInvariantTyped_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("intoMin"); // else into the maximum
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byTab"); // else Enter
    QTest::addColumn<int>("newMin");
    QTest::addColumn<int>("newMax");

    QTest::newRow("a minimum above the maximum pulls it, on Tab")
        << 0 << 1000 << true << QStringLiteral("1234") << true << 1234 << 1234;
    QTest::newRow("a minimum above the maximum pulls it, on Enter")
        << 0 << 1000 << true << QStringLiteral("777777") << false << 777777 << 777777;
    QTest::newRow("a maximum below the minimum pulls it, on Tab")
        << 5000 << 9000 << false << QStringLiteral("1501") << true << 1501 << 1501;
    // Each digit on the way ("1", "15") is below the minimum; only the whole number counts.
    QTest::newRow("a maximum typed digit by digit above the minimum")
        << 1000 << 1000 << false << QStringLiteral("1500") << true << 1000 << 1500;
    // 42 lies inside 0..9000, so the maximum must stay. It also shows that a typed bound need not
    // be a multiple of 500.
    QTest::newRow("a minimum between the bounds") << 0 << 9000 << true << QStringLiteral("42") << true << 42 << 9000;
}

void TestSearchGui::rangeInvariantTyped()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, intoMin);
    QFETCH(QString, typed);
    QFETCH(bool, byTab);
    QFETCH(int, newMin);
    QFETCH(int, newMax);

    MainWindow()->XGF()->MaxVal->setValue(max);
    MainWindow()->XGF()->MINVAL->setValue(min);
    MainWindow()->XGF()->show();
    // The keyboard focus, and with it the end of editing on Tab, works only in the active window,
    // so being merely visible is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()->XGF()));
    TRangeSpin* box = intoMin ? MainWindow()->XGF()->MINVAL : MainWindow()->XGF()->MaxVal;
    box->setFocus();
    // The focus may arrive a little later than setFocus() is called. QTRY_VERIFY keeps the event
    // loop running and tries again until it has come or the time is up.
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
    if (byTab) {
        // Leaving the box finishes the edit, and the bounds are compared at that point. The check
        // that the focus has gone makes sure Tab really left the box.
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(!box->hasFocus());
    } else {
        // Enter takes the number before the default button would see the key.
        MainWindow()->XGF()->OK->setDefault(false);
        QTest::keyClick(box, Qt::Key_Return);
        // OK becomes the default button again once the Return key has been dealt with, since the
        // dialog is meant to have one.
        MainWindow()->XGF()->OK->setDefault(true);
    }
    QCOMPARE(MainWindow()->XGF()->MINVAL->value(), newMin);
    QCOMPARE(MainWindow()->XGF()->MaxVal->value(), newMax);
    MainWindow()->XGF()->hide();
}

void TestSearchGui::rangeTypedThenEnter()
{
    // XP: Fire 1000, Ice 500, Life 0, Rod 1500, ring of ice 499. Typed 499..1000, then Enter in the
    // maximum's box: the typed bounds count and Enter presses OK.
    MainWindow()->XGF()->MINVAL->setValue(0);
    MainWindow()->XGF()->MaxVal->setValue(0);
    bool seen = false;
    // The handler does the whole entry by keyboard, and its checks end only the handler when they
    // fail. `seen` is set right after the type check, so the test can tell that the right dialog
    // came up.
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<TXGF*>(modal);
        QVERIFY(dialog);
        seen = true;
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->MaxVal->setFocus();
        QTRY_VERIFY(dialog->MaxVal->hasFocus());
        QTest::keyClick(dialog->MaxVal, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->MaxVal, QStringLiteral("1000"));
        QTest::keyClick(dialog->MaxVal, Qt::Key_Tab); // on to the minimum
        QTest::keyClick(dialog->MINVAL, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->MINVAL, QStringLiteral("499"));
        // This one key does two things in order: it takes the typed 499 as the minimum, then
        // presses the default button OK. Were the order reversed, the search would run with the
        // old minimum of 0 and also list Amulet of Life.
        QTest::keyClick(dialog->MINVAL, Qt::Key_Return);
    });
    QTest::mouseClick(MainWindow()->XPS, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(!MainWindow()->XGF()->isVisible());
    QCOMPARE(MainWindow()->XGF()->MINVAL->value(), 499);
    QCOMPARE(MainWindow()->XGF()->MaxVal->value(), 1000);
    // The range includes both bounds: ring of ice has 499, Ring of Fire has 1000 and Wand of Ice
    // lies between them with 500. Amulet of Life at 0 and Rod of Rulership at 1500 fall outside.
    QCOMPARE(
        ListLines(),
        (QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice"), QStringLiteral("Wand of Ice")}));
}

// The steps count presses of 500 from 0..0, so 1 and 2 mean 500..1000, and 2 and 10 mean
// 1000..5000.
void TestSearchGui::rangeButtons_data()
{
    QTest::addColumn<bool>("xp");
    QTest::addColumn<int>("minSteps");
    QTest::addColumn<int>("maxSteps");
    QTest::addColumn<QStringList>("lines");

    // XP: Fire 1000, Ice 500, Life 0, Rod 1500, ring of ice 499. GP: 5000, 1000, 500, 0, 1001.
    QTest::newRow("XP 0..0") << true << 0 << 0 << QStringList {QStringLiteral("Amulet of Life")};
    // ring of ice with 499 misses the lower bound by one, while Wand of Ice at 500 and Ring of
    // Fire at 1000 lie exactly on the bounds.
    QTest::newRow("XP 500..1000, bounds included")
        << true << 1 << 2 << QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("Wand of Ice")};
    // The same bounds on GP give other lines: Amulet of Life has 500 and Wand of Ice 1000, while
    // ring of ice with 1001 is just outside. This shows that the button decides which number is
    // compared.
    QTest::newRow("GP 500..1000, bounds included")
        << false << 1 << 2 << QStringList {QStringLiteral("Amulet of Life"), QStringLiteral("Wand of Ice")};
    QTest::newRow("GP 1000..5000") << false << 2 << 10
                                   << QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice"),
                                                   QStringLiteral("Wand of Ice")};
}

void TestSearchGui::rangeButtons()
{
    QFETCH(bool, xp);
    QFETCH(int, minSteps);
    QFETCH(int, maxSteps);
    QFETCH(QStringList, lines);

    // Ring of Fire is unlisted beforehand, yet two of the rows expect it in the result.
    Catalogue().Items[0].Shown = false; // the range covers the whole table
    MainWindow()->RefreshItemList(0);
    ProgressSpy spy;
    const RangeRun run = RunRange(xp ? MainWindow()->XPS : MainWindow()->GPS, minSteps, maxSteps, true);
    QVERIFY(run.seen);
    // Both buttons use the same dialog. This flag and the caption are what tell an XP search from
    // a GP search.
    QCOMPARE(Catalogue().RangeIsXP, xp);
    QCOMPARE(run.caption, xp ? QStringLiteral("Searching XP Range") : QStringLiteral("Searching GP Range"));
    QCOMPARE(spy.statuses, QStringList {run.caption});
    QCOMPARE(spy.rangeDialogVisible, QList<bool> {false}); // hidden before the search begins
    QCOMPARE(spy.steps, Catalogue().ItemCount());
    QCOMPARE(ListLines(), lines);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QVERIFY(MessageBox::shown().empty());
}

// The one dialog keeps its bounds from one use to the next, also when the other button opens it.
// The second search presses no keys, so its result of 500..1000 in XP comes wholly from the bounds
// left by the GP search.
void TestSearchGui::rangeSharedBounds()
{
    // GP 500..1000 first; the XP search then opens with the same bounds.
    RangeRun gp = RunRange(MainWindow()->GPS, 1, 2, true);
    QVERIFY(gp.seen);
    QCOMPARE(gp.minShown, 0);
    QCOMPARE(gp.maxShown, 0);
    RangeRun xp = RunRange(MainWindow()->XPS, 0, 0, true);
    QVERIFY(xp.seen);
    QCOMPARE(xp.caption, QStringLiteral("Searching XP Range"));
    QCOMPARE(xp.minShown, 500);
    QCOMPARE(xp.maxShown, 1000);
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("Wand of Ice")}));
    // Opened and cancelled just to read the bounds: an accepted search without changes must have
    // left them as they were.
    RangeRun again = RunRange(MainWindow()->GPS, 0, 0, false);
    QCOMPARE(again.caption, QStringLiteral("Searching GP Range"));
    QCOMPARE(again.minShown, 500);
    QCOMPARE(again.maxShown, 1000);
}

void TestSearchGui::rangeCancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void TestSearchGui::rangeCancel()
{
    QFETCH(bool, escape);

    Catalogue().Items[3].Shown = false;
    MainWindow()->RefreshItemList(3);
    const QStringList before = ListLines();
    ProgressSpy spy;
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<TXGF*>(modal);
        QVERIFY(dialog);
        // Four presses bring the maximum from 0 to 2000, a change that has to survive the cancel
        // below.
        PressKeys(dialog->MaxVal, 4);
        if (escape)
            QTest::keyClick(dialog->MaxVal, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(MainWindow()->XPS, Qt::LeftButton);
    QVERIFY(driver.seen());
    QVERIFY(!MainWindow()->XGF()->isVisible());
    QVERIFY(spy.statuses.isEmpty());
    // The unlisted record 3 must still be the only one, so neither button nor key may start a
    // search or a restore.
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        QCOMPARE(Catalogue().Items[i].Shown, i != 3);
    QCOMPARE(ListLines(), before);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QCOMPARE(MainWindow()->XGF()->MaxVal->value(), 2000); // what was set stays for the next use
}

void TestSearchGui::rangeNothingInRange()
{
    // The highest XP in the table is 1500, so 2000..2000 matches nothing. The message appears and
    // the full list returns.
    const RangeRun run = RunRange(MainWindow()->XPS, 4, 4, true); // XP 2000..2000
    QVERIFY(run.seen);
    QCOMPARE(ShownTexts(), QStringList {NoItems});
    QCOMPARE(ListLines().size(), Catalogue().ItemCount());
}

// `entry` is the index in the Show Only box, which for a kind equals the kind number stored in the
// items: 10 for the rings, 14 for the wand. Entry 17, the last one used here, stands for all
// items.
void TestSearchGui::showOnly_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<bool>("message");

    const QString kind = QStringLiteral("Showing only Items of kind...");
    QTest::newRow("Ring") << 10 << QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice")}
                          << QStringList {kind} << false;
    QTest::newRow("Wand") << 14 << QStringList {QStringLiteral("Wand of Ice")} << QStringList {kind} << false;
    // No item has kind 0. The filter does run and report its status, then the message appears and
    // the full list is restored, hence all five lines.
    QTest::newRow("a kind no item has") << 0
                                        << QStringList {QStringLiteral("Amulet of Life"),
                                                        QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice"),
                                                        QStringLiteral("Rod of Rulership"),
                                                        QStringLiteral("Wand of Ice")}
                                        << QStringList {kind} << true;
    // Going back to all items is no search: the flags are set without a progress text, and a
    // message would make no sense.
    QTest::newRow("All Items: no status, no message")
        << 17
        << QStringList {QStringLiteral("Amulet of Life"), QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice"),
                        QStringLiteral("Rod of Rulership"), QStringLiteral("Wand of Ice")}
        << QStringList {} << false;
}

void TestSearchGui::showOnly()
{
    QFETCH(int, entry);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, statuses);
    QFETCH(bool, message);

    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), 17);
    // Amulet of Life and ring of ice are unlisted first. The Ring row still expects ring of ice,
    // so a kind is looked for in the whole table.
    Catalogue().Items[2].Shown = Catalogue().Items[4].Shown = false;
    MainWindow()->RefreshItemList(0);
    ProgressSpy spy;
    ChooseShowOnly(entry);
    QCOMPARE(spy.statuses, statuses);
    QCOMPARE(ListLines(), lines);
    QCOMPARE(MainWindow()->Total->text(), QString::number(Catalogue().ItemCount()));
    QCOMPARE(MainWindow()->Current->text(), QString::number(lines.size()));
    // The box shows the kind while the list is exactly that kind's items;
    // once every item is listed again, "All Items".
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), message ? 17 : entry);
    QCOMPARE(ShownTexts(), message ? QStringList {NoItems} : QStringList {});
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
}

void TestSearchGui::showOnlyByKeyboard()
{
    MainWindow()->ShowOnly->setFocus();
    // Setting the index from the program must not filter, which the five lines after it show. Only
    // a choice made by the user does, such as the Up key below.
    MainWindow()->ShowOnly->setCurrentIndex(11); // quietly, as the program may
    QCOMPARE(ListLines().size(), 5);
    QTest::keyClick(MainWindow()->ShowOnly, Qt::Key_Up); // entry 10, Ring
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), 10);
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice")}));
}

void TestSearchGui::kindAfterSearch()
{
    ChooseShowOnly(10);
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("wand&amulet")));
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Amulet of Life"), QStringLiteral("Wand of Ice")}));
    // The list is no longer exactly one kind: the box says so.
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), 17);
    ChooseShowOnly(10);
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("ring of ice")}));
    // Amulet of Life, the only item with 0 XP, is not a ring. It is found although only rings were
    // listed, because the range does not build on the earlier filter unless the dialog's box is
    // ticked.
    const RangeRun run = RunRange(MainWindow()->XPS, 0, 0, true); // XP 0..0 over every kind
    QVERIFY(run.seen);
    QCOMPARE(ListLines(), QStringList {QStringLiteral("Amulet of Life")});
}

// The targets are object names, looked up with findChild. The rows cover the parts that restore
// the list and those beside them that must not, so the clickable area is marked out from both
// sides.
void TestSearchGui::statusBarRestore_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("restores");

    QTest::newRow("status text") << QStringLiteral("Status") << true;
    QTest::newRow("listed counter") << QStringLiteral("Current") << true;
    QTest::newRow("total counter") << QStringLiteral("Total") << true;
    QTest::newRow("the word of") << QStringLiteral("NumberOf") << true;
    QTest::newRow("counter panel's frame") << QStringLiteral("NumberPanel") << true;
    QTest::newRow("progress area's frame") << QStringLiteral("ProgPanel") << true;
    QTest::newRow("the gauge itself") << QStringLiteral("Prog") << false;
    QTest::newRow("the + button") << QStringLiteral("Mult") << false;
    QTest::newRow("the status bar's left part") << QStringLiteral("StatusPanel") << false;
}

void TestSearchGui::statusBarRestore()
{
    QFETCH(QString, target);
    QFETCH(bool, restores);

    // Entry 14 leaves only the wand listed, so a restore shows as a jump from one line to five.
    ChooseShowOnly(14);
    QCOMPARE(ListLines().size(), 1);
    auto* w = MainWindow()->findChild<QWidget*>(target);
    QVERIFY(w);
    QPoint at = w->rect().center();
    // The centre of this panel may be covered by one of its labels, which have rows of their own.
    // A point in the corner makes sure that the frame itself gets the click.
    if (target == QLatin1String("NumberPanel"))
        at = QPoint(1, 1); // the frame, beside the labels
    else if (target == QLatin1String("StatusPanel"))
        at = QPoint((MainWindow()->Mult->geometry().right() + MainWindow()->Status->x()) / 2,
                    10); // between + and the text
    if (target == QLatin1String("Prog"))
        MainWindow()->Prog->show(); // the gauge is seen only while a command runs
    // Remembered because this button toggles. The last check on it needs to know the state before
    // the click.
    const bool multDown = MainWindow()->Mult->isChecked();

    ProgressSpy spy;
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    // Hidden again whatever the target was, so the gauge is in its usual state for the checks and
    // for the right click.
    MainWindow()->Prog->hide();
    // Either the full list of five comes back or the one wand stays. The status text, the steps
    // and the box below have to agree with that outcome.
    QCOMPARE(ListLines().size(), restores ? Catalogue().ItemCount() : 1);
    QCOMPARE(spy.statuses, restores ? QStringList {QStringLiteral("Restoring Full List")} : QStringList {});
    QCOMPARE(spy.steps, restores ? Catalogue().ItemCount() : 0);
    // The restore clears every filter: the box reads "All Items" again.
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), restores ? 17 : 14);
    QCOMPARE(MainWindow()->Status->text(), restores ? QString() : QStringLiteral("Wand \u00B7 1 of 5"));
    QVERIFY(MessageBox::shown().empty());
    if (target == QLatin1String("Mult"))
        QCOMPARE(MainWindow()->Mult->isChecked(), !multDown); // the button did its own work
    // A right click does nothing.
    ChooseShowOnly(14);
    // The list was narrowed once more just before, because the left click may have restored it.
    // The single line must survive a right click at the same point.
    QTest::mouseClick(w, Qt::RightButton, {}, at);
    QCOMPARE(ListLines().size(), 1);
}

// The selection after a row is the result of all its keystrokes, not only of the last. In "ro" the
// r selects Ring of Fire and the o then moves on to Rod of Rulership.
void TestSearchGui::quickSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");

    QTest::newRow("ring: the topmost match, case ignored") << QStringLiteral("ring") << QStringLiteral("Ring of Fire");
    // A keystroke that no listed name matches leaves the selection where the last one put it.
    QTest::newRow("rx: no match, where r left it") << QStringLiteral("rx") << QStringLiteral("Ring of Fire");
    QTest::newRow("RING OF I") << QStringLiteral("RING OF I") << QStringLiteral("ring of ice");
    QTest::newRow("ro") << QStringLiteral("ro") << QStringLiteral("Rod of Rulership");
    // The last letter makes the text longer than the name, so nothing matches any more and the
    // selection stays on Rod of Rulership, where the letters before it had put it.
    QTest::newRow("a name shorter than the text")
        << QStringLiteral("Rod of Rulership!") << QStringLiteral("Rod of Rulership");
    QTest::newRow("the whole name") << QStringLiteral("wand of ice") << QStringLiteral("Wand of Ice");
    // Nothing starts with "o": the selection stays on line 4, where the list had it.
    QTest::newRow("starts with, not contains") << QStringLiteral("of") << QStringLiteral("Wand of Ice");
}

void TestSearchGui::quickSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);

    FillTable({{QStringLiteral("Amulet of Life"), 8, 1},
               {QStringLiteral("Ring of Fire"), 10, 2},
               {QStringLiteral("ring of ice"), 10, 3},
               {QStringLiteral("Rod of Rulership"), 11, 4},
               {QStringLiteral("Wand of Ice"), 14, 5}});
    MainWindow()->RefreshItemList(4);
    // The list counts how often it was filled. Comparing the count later shows that the quick
    // search only moves the selection, which the lines alone could not prove.
    const int fills = MainWindow()->ItemList->Fills();

    ProgressSpy spy;
    QTest::keyClicks(MainWindow()->Quick, typed);
    QCOMPARE(MainWindow()->Quick->text(), typed);
    // Three places must agree: the selected line, the name in the detail fields and the current
    // record of the catalogue. A selection moved without loading its record would pass only the
    // first check.
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), selected);
    QCOMPARE(MainWindow()->IName->text(), selected);
    QCOMPARE(AnsiToUnicode(Catalogue().Items[Catalogue().CurrentItem].Name), selected);
    // The list is not refilled, no flag or status changes.
    QCOMPARE(MainWindow()->ItemList->Fills(), fills);
    QVERIFY(spy.statuses.isEmpty());
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        QVERIFY(Catalogue().Items[i].Shown);

    // Emptying the box selects the first line.
    MainWindow()->Quick->selectAll();
    QTest::keyClick(MainWindow()->Quick, Qt::Key_Backspace);
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Amulet of Life"));
}

void TestSearchGui::wholeWordsAndAccents()
{
    // "ice" is a word of its own only in Wand of Ice, but it is also part of Dice and Noticed. The
    // third name has accents in both words that are searched for without them.
    FillTable({{QStringLiteral("Dice of Luck"), 6, 1},
               {QStringLiteral("Wand of Ice"), 14, 2},
               {QStringLiteral("\u00C9p\u00E9e of Caf\u00E9 Nights"), 15, 3},
               {QStringLiteral("Noticed Cup"), 6, 4}});
    MainWindow()->RefreshItemList(0);
    // "Whole words only" ticked with the mouse, then the text and OK.
    {
        ModalDriver whole([&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchWhat*>(modal);
            QVERIFY(dialog);
            QVERIFY(!dialog->WholeWords->isChecked());
            // The click goes to the left end of the check box, where the tick mark is, at half its
            // height. The default centre of the widget might fall beside the text.
            QTest::mouseClick(dialog->WholeWords, Qt::LeftButton, {}, QPoint(8, dialog->WholeWords->height() / 2));
            QVERIFY(dialog->WholeWords->isChecked());
            EndSearchDialog(modal, QStringLiteral("ice"), End::OkButton);
        });
        QTest::mouseClick(MainWindow()->NSearch, Qt::LeftButton);
        QVERIFY(whole.seen());
    }
    QCOMPARE(ListLines(), QStringList {QStringLiteral("Wand of Ice")});
    // The box stays ticked for the next search; accents are left out either way.
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("epee&cafe")));
    QVERIFY(MainWindow()->SearchWhat()->WholeWords->isChecked());
    QCOMPARE(ListLines(), QStringList {QStringLiteral("\u00C9p\u00E9e of Caf\u00E9 Nights")});
    // Unticked from the program this time. The search for "ice" then finds the same letters inside
    // Dice and Noticed too, which shows that the first result came from the box.
    MainWindow()->SearchWhat()->WholeWords->setChecked(false);
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("ice")));
    QCOMPARE(
        ListLines(),
        (QStringList {QStringLiteral("Dice of Luck"), QStringLiteral("Noticed Cup"), QStringLiteral("Wand of Ice")}));
}

void TestSearchGui::quickSearchAfterNameSearch()
{
    // Leaves three lines: Amulet of Life, ring of ice and Wand of Ice. Neither Ring of Fire nor
    // Rod of Rulership is listed, and both begin with the letter typed next.
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("ice&amulet")));
    QCOMPARE(
        ListLines(),
        (QStringList {QStringLiteral("Amulet of Life"), QStringLiteral("ring of ice"), QStringLiteral("Wand of Ice")}));
    QTest::keyClicks(MainWindow()->Quick, QStringLiteral("r"));
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("ring of ice"));
    QTest::keyClicks(MainWindow()->Quick, QStringLiteral("o"));
    // Rod of Rulership is not listed: the selection stays where it was.
    QCOMPARE(MainWindow()->ItemList->currentRow(), 1);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("ring of ice"));
}

void TestSearchGui::quickSearchTwins()
{
    // Two records of one name: the line leads to the later record.
    FillTable({{QStringLiteral("Cup"), 6, 1},
               {QStringLiteral("Orb"), 6, 2},
               {QStringLiteral("Orb"), 6, 3},
               {QStringLiteral("\u00C9p\u00E9e"), 6, 4},
               {QStringLiteral("\u00E9cu"), 6, 5}});
    MainWindow()->RefreshItemList(0);
    QTest::keyClicks(MainWindow()->Quick, QStringLiteral("orb"));
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("Orb"));
    // Records 1 and 2 are both called Orb and the later one is taken, here number 2. Its XP of 3
    // in the next check tells it from its twin, which has 2.
    QCOMPARE(Catalogue().CurrentItem, 2);
    QCOMPARE(MainWindow()->XP->value(), 3);
    // A letter matches with or without its accent, in either case.
    MainWindow()->Quick->clear();
    // keyClicks cannot type the accented letter, so TypeText is used. Two names begin with that
    // letter, and the c after it decides for the second.
    TypeText(MainWindow()->Quick, QStringLiteral("\u00E9c"));
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("\u00E9cu"));
    MainWindow()->Quick->clear();
    TypeText(MainWindow()->Quick, QStringLiteral("\u00C9P"));
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("\u00C9p\u00E9e"));
    MainWindow()->Quick->clear();
    // The same name as before, now typed without accents. Together with the capitals of "ECU"
    // further down this covers plain letters in both cases.
    TypeText(MainWindow()->Quick, QStringLiteral("epee"));
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("\u00C9p\u00E9e"));
    MainWindow()->Quick->clear();
    TypeText(MainWindow()->Quick, QStringLiteral("ECU"));
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("\u00E9cu"));
}

void TestSearchGui::quickEscape()
{
    MainWindow()->RefreshItemList(3);
    QTest::keyClicks(MainWindow()->Quick, QStringLiteral("rod"));
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Rod of Rulership"));
    QTest::keyClick(MainWindow()->Quick, Qt::Key_Escape);
    QVERIFY(MainWindow()->Quick->text().isEmpty());
    QCOMPARE(MainWindow()->ItemList->currentRow(), 0);
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Amulet of Life"));
    // The selected line is 0, but its record is number 2: Amulet of Life is third in the table and
    // first in the list. Line and record numbers must not be mixed up.
    QCOMPARE(Catalogue().CurrentItem, 2);
    // Other keys are the edit box's own.
    QTest::keyClick(MainWindow()->Quick, Qt::Key_W);
    QCOMPARE(MainWindow()->Quick->text(), QStringLiteral("w"));
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Wand of Ice"));
}

void TestSearchGui::emptyTable()
{
    // The table is emptied after the window has opened, so the refresh has to clear a list that
    // already had lines.
    Catalogue().Items.Clear();
    MainWindow()->RefreshItemList(0);
    QCOMPARE(MainWindow()->ItemList->count(), 0);

    // From here on each command is given once with nothing to work on. The helpers still check
    // that the dialogs open and close; the checks at the end look at the state left after all of
    // them together.
    QVERIFY(Search(MainWindow()->NDSearch, QStringLiteral("fire")));
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("fire"), End::CancelButton));
    QVERIFY(RunRange(MainWindow()->GPS, 0, 2, true).seen);
    ChooseShowOnly(10);
    ChooseShowOnly(17);
    QTest::mouseClick(MainWindow()->Status, Qt::LeftButton);
    QTest::keyClicks(MainWindow()->Quick, QStringLiteral("ring"));
    QTest::keyClick(MainWindow()->Quick, Qt::Key_Escape);
    QCOMPARE(Catalogue().ItemCount(), 0);
    QCOMPARE(MainWindow()->ItemList->count(), 0);
    QCOMPARE(MainWindow()->Current->text(), QStringLiteral("0"));
    // With no item to show, the detail fields are disabled and the name is empty, so nothing can
    // be edited that has no record behind it.
    QVERIFY(!MainWindow()->InfoPanel->isEnabled());
    QVERIFY(MainWindow()->IName->text().isEmpty());
    QVERIFY(MainWindow()->Status->text().isEmpty());
}

// Weapons under 5000 GP: Show Only, then a range search among the listed
// items, then a name search among those; the status bar tells each step.
void TestSearchGui::filtersNarrowTheListedItems()
{
    // Kind 15 is the weapons, 10 the rings. The GP values decide the later steps: of the weapons,
    // Sword at 3000 and Dagger at 0 lie within 5000 and Axe at 8000 does not. Ring of Fire at 100
    // would also fit the range, so its absence shows that the range kept to the listed weapons.
    FillTable({{QStringLiteral("Sword"), 15, 0, 3000},
               {QStringLiteral("Axe"), 15, 0, 8000},
               {QStringLiteral("Ring of Fire"), 10, 0, 100},
               {QStringLiteral("Dagger"), 15, 0, 0},
               {QStringLiteral("Ring of Ice"), 10, 0, 20000}});
    MainWindow()->RefreshItemList(0);
    const QString dot = QStringLiteral(" \u00B7 ");
    // The choice to filter among the listed items starts switched off. The dialogs offer it as a
    // box, and once ticked it also applies to later searches and to Show Only.
    QVERIFY(!Catalogue().FilterAmongListed());

    ChooseShowOnly(15);
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Axe"), QStringLiteral("Dagger"), QStringLiteral("Sword")}));
    QCOMPARE(MainWindow()->Status->text(), QStringLiteral("Weapon") + dot + QStringLiteral("3 of 5"));
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), 15);

    // GP 0 to 5000, the box ticked.
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<TXGF*>(modal);
            QVERIFY(dialog);
            QVERIFY(!dialog->AmongListedBox->isChecked());
            QTest::mouseClick(dialog->AmongListedBox, Qt::LeftButton, {}, QPoint(8, 10));
            QVERIFY(dialog->AmongListedBox->isChecked());
            // The values are set directly because the typing is tested elsewhere; the point here
            // is the box and the filter that follows.
            dialog->MINVAL->setValue(0);
            dialog->MaxVal->setValue(5000);
            QTest::mouseClick(dialog->OK, Qt::LeftButton);
        });
        QTest::mouseClick(MainWindow()->GPS, Qt::LeftButton);
        QVERIFY(driver.seen());
    }
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Dagger"), QStringLiteral("Sword")}));
    QCOMPARE(MainWindow()->Status->text(),
             QStringLiteral("Weapon") + dot + QStringLiteral("GP 0\u20135000") + dot + QStringLiteral("2 of 5"));
    // Not every weapon of the table is listed: the box says All Items.
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), 17);
    QVERIFY(Catalogue().FilterAmongListed()); // remembered for the next filter

    // The search dialog shows the box ticked, and searches among the two.
    {
        ModalDriver search([&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchWhat*>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->AmongListedBox->isChecked());
            // Sword has no "a", so only Dagger is left. Axe does have one, but the range had
            // already taken it off the list.
            EndSearchDialog(modal, QStringLiteral("a"), End::OkButton);
        });
        QTest::mouseClick(MainWindow()->NSearch, Qt::LeftButton);
        QVERIFY(search.seen());
    }
    QCOMPARE(ListLines(), QStringList {QStringLiteral("Dagger")}); // not Axe, above 5000
    QCOMPARE(MainWindow()->Status->text(),
             QStringLiteral("Weapon") + dot + QStringLiteral("GP 0\u20135000") + dot
                 + QStringLiteral("\u201Ca\u201D in names") + dot + QStringLiteral("1 of 5"));

    // A filter that finds none of the listed items leaves the list as it was.
    QVERIFY(Search(MainWindow()->NSearch, QStringLiteral("ring")));
    QCOMPARE(ShownTexts(), QStringList {NoItemsAmongListedMessage()});
    QCOMPARE(ListLines(), QStringList {QStringLiteral("Dagger")});

    // Show Only among the listed items: the rings of the one dagger are none.
    ChooseShowOnly(10);
    QCOMPARE(ListLines(), QStringList {QStringLiteral("Dagger")});
    // The messages add up over the test: one from the name search and now a second from Show Only.
    QCOMPARE(ShownTexts(), (QStringList {NoItemsAmongListedMessage(), NoItemsAmongListedMessage()}));

    // The status bar's click clears every filter.
    QTest::mouseClick(MainWindow()->Status, Qt::LeftButton);
    QCOMPARE(ListLines().size(), 5);
    QCOMPARE(MainWindow()->Status->text(), QString());
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), 17);
    // The filter keeps its parts, from which the status bar text is put together. The restore must
    // empty them, or the next filter would still name the old ones.
    QVERIFY(Catalogue().ListFilter.Parts().empty());

    // Among the whole list, Show Only lists exactly the rings: the box says Ring.
    ChooseShowOnly(10);
    QCOMPARE(ListLines(), (QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("Ring of Ice")}));
    QCOMPARE(MainWindow()->ShowOnly->currentIndex(), 10);
    // "All Items" clears every filter too.
    ChooseShowOnly(17);
    QCOMPARE(ListLines().size(), 5);
    QCOMPARE(MainWindow()->Status->text(), QString());

    // A kind, then the whole table listed again by other means (a load, an
    // undo): the kind is no filter of the list any more, and a range among
    // the listed items says only what it did.
    ChooseShowOnly(15);
    // Setting the flags by hand stands in for commands that list everything again without using a
    // filter. The refresh that follows notices that nothing is left out and drops the weapon part.
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        Catalogue().Items[i].Shown = true;
    MainWindow()->RefreshItemList(0);
    QVERIFY(Catalogue().ListFilter.Parts().empty());
    {
        ModalDriver range([&](QWidget* modal) {
            auto* dialog = qobject_cast<TXGF*>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->AmongListedBox->isChecked());
            dialog->MINVAL->setValue(0);
            dialog->MaxVal->setValue(5000);
            QTest::mouseClick(dialog->OK, Qt::LeftButton);
        });
        QTest::mouseClick(MainWindow()->GPS, Qt::LeftButton);
        QVERIFY(range.seen());
    }
    // Sword, Ring of Fire and Dagger lie within 5000, hence 3 of 5. Had the weapon part survived
    // the refresh, the text would still begin with it although a ring is listed.
    QCOMPARE(MainWindow()->Status->text(), QStringLiteral("GP 0\u20135000") + dot + QStringLiteral("3 of 5"));
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class.
// The .moc file is included after it because a class with Q_OBJECT that is declared in a .cpp file
// needs its generated code in the same file.
QTEST_MAIN(TestSearchGui)
#include "test_searchgui.moc"
