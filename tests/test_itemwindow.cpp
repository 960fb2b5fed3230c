// Tests of the item window: what it shows, opening by double-click, the resize rule, closing, staying a copy.
// Any number open at once, each centred and in front, modeless; one closes alone; each stays a copy of the item
// as it was when it opened.
#include "TestCatalogue.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "catalogue/TItemShow.h"
#include "controls/Label3D.h"
#include "controls/MessageBox.h"
#include "controls/SpinEdit.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Searches direct children only, so it counts just the item windows parented straight to the main
// window. With no main window it gives an empty list instead of failing.
QList<TItemShow*> OpenItemWindows()
{
    return MainWindow() ? MainWindow()->findChildren<TItemShow*>(QString(), Qt::FindDirectChildrenOnly)
                        : QList<TItemShow*>();
}

// The outer top-left that centres an item window of its start size on the screen.
QPoint CentredPlace()
{
    // Both halves are integer divisions: for a 363 x 402 window they take off 181 and 201, so a
    // centre of (959, 519) gives (778, 318). The tests compare this exactly with pos(), so the
    // window has to round the same way. availableGeometry() leaves out areas such as a task bar.
    const QPoint c = QGuiApplication::primaryScreen()->availableGeometry().center();
    return QPoint(c.x() - TItemShow::StartOuterWidth / 2, c.y() - TItemShow::StartOuterHeight / 2);
}

} // namespace

// Qt Test runs each private slot as a test and, by name, pairs showsItem and resizeRule with their
// _data slots, once per row. Tests fill the catalogue first, then either construct a TItemShow
// directly and call ShowItemWindow, or open the main window and double-click its list. The first
// way checks one window by itself, the second checks the whole path from the list.
class TestItemWindow : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsItem_data();
    void showsItem();
    void emptyWindowForIndexOutsideTable();
    void doubleClickOpensWindows();
    void windowsAreModeless();
    void resizeRule_data();
    void resizeRule();
    void resizeLaysOutThatWindowOnly();
    void closingReleasesOnlyThatWindow();
    void staysAsItWasOpened();

private:
    // Kept out of the slots section, since Qt Test would otherwise try to treat it as a test
    // function.
    void DoubleClickLine(int line);
};

void TestItemWindow::initTestCase()
{
    InitWindowTests();
}

void TestItemWindow::init()
{
    // Runs before every data row as well as every plain test, so no row sees items or windows left
    // by another. The windows have to be created here because the tests use MainWindow() without
    // checking it for null.
    InitCase();
    Windows().CreateWindows();
    Windows().SetFirstShow(true);
}

void TestItemWindow::cleanup()
{
    // The pointer is taken before CleanupCase, while the main window can still be asked for it. A
    // QPointer turns null when its widget is destroyed, so the check after the clean-up proves
    // that the window went too. It also passes when the test opened no item window.
    const QPointer<TItemShow> last = MainWindow() ? MainWindow()->ItemShow() : nullptr;
    CleanupCase(); // every item window still open goes with the main window
    QVERIFY(!last);
}

void TestItemWindow::DoubleClickLine(int line)
{
    // The line counts rows as the list displays them, which need not be table indexes. Needs a
    // main window whose list already holds that line. The events go straight to the viewport, so
    // an item window lying over the list doesn't get in the way.
    TItemListView* list = MainWindow()->ItemList;
    const QPoint at = list->LineRect(line).center();
    // A double-click: the first click makes the line's item current.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void TestItemWindow::showsItem_data()
{
    // The first six columns are the stored record, with text as raw bytes; the last five are the
    // Unicode text each control has to show.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("xp");
    QTest::addColumn<int>("gp");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QList<QByteArray>>("desc");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("xpText");
    QTest::addColumn<QString>("gpText");
    QTest::addColumn<QString>("sourceText");
    QTest::addColumn<QString>("memo");

    QTest::newRow("plain") << QByteArray("Ring of Warmth") << 11 << 1000 << 5000 << QByteArray("Hoard Notes p. 9")
                           << QList<QByteArray> {"Keeps the wearer warm.", "Two lines."}
                           << QStringLiteral("Ring of Warmth") << QStringLiteral("1000") << QStringLiteral("5000")
                           << QStringLiteral("Hoard Notes p. 9")
                           << QStringLiteral("Keeps the wearer warm.\nTwo lines.");
    // Kind 0 here and kind 16 in the next row are the two ends of the range that has icons.
    QTest::newRow("negative XP") << QByteArray("Cursed Boots") << 0 << -500 << -20 << QByteArray()
                                 << QList<QByteArray> {} << QStringLiteral("Cursed Boots") << QStringLiteral("-500")
                                 << QStringLiteral("-20") << QString() << QString();
    QTest::newRow("no description: empty memo")
        << QByteArray("Plain Stick") << 16 << 0 << 0 << QByteArray("Own") << QList<QByteArray> {}
        << QStringLiteral("Plain Stick") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("Own")
        << QString();
    // Two bytes of the description don't follow Windows-1252: 0xAB has to show as one half instead
    // of a left guillemet, and 0xF8 as a degree sign instead of a slashed o. The literal is split
    // after \xAB because the d of "dose" is a hex digit and would otherwise become part of the
    // escape.
    QTest::newRow("byte 171 shows one half") << QByteArray("Potion") << 9 << 50 << 1 << QByteArray("p. 1")
                                             << QList<QByteArray> {"\xAB"
                                                                   "dose, 10\xF8"}
                                             << QStringLiteral("Potion") << QStringLiteral("50") << QStringLiteral("1")
                                             << QStringLiteral("p. 1") << QString::fromUtf8("\u00BDdose, 10\u00B0");
    // Bytes 0x80, 0x93 and 0x94 are the euro sign and curly quotes in Windows-1252 but control
    // codes in Latin-1, so a Latin-1 conversion fails this row even though it gets the accented
    // letters right.
    QTest::newRow("Windows-1252 text") << QByteArray("Caf\xE9 \x80 Coin") << 5 << 1 << 2 << QByteArray("\x93quoted\x94")
                                       << QList<QByteArray> {"na\xEFve"} << QString::fromUtf8("Caf\u00E9 \u20AC Coin")
                                       << QStringLiteral("1") << QStringLiteral("2")
                                       << QString::fromUtf8("\u201Cquoted\u201D") << QString::fromUtf8("na\u00EFve");
    // Takes the branch of showsItem that expects a null pixmap; the text fields still have to be
    // filled.
    QTest::newRow("kind outside 0..16: no icon")
        << QByteArray("Odd Thing") << 200 << 7 << 8 << QByteArray() << QList<QByteArray> {"x"}
        << QStringLiteral("Odd Thing") << QStringLiteral("7") << QStringLiteral("8") << QString()
        << QStringLiteral("x");
    // A line ending in a space runs on into the next, and one without ends its paragraph. So the
    // first three lines join into one, the empty line stays as an empty paragraph, and the space
    // after "Never out." is dropped at the end.
    QTest::newRow("display lines of an earlier version: their paragraphs")
        << QByteArray("Lantern") << 4 << 0 << 0 << QByteArray()
        << QList<QByteArray> {"It hums ", "when danger is ", "near.", "", "Never out. "} << QStringLiteral("Lantern")
        << QStringLiteral("0") << QStringLiteral("0") << QString()
        << QStringLiteral("It hums when danger is near.\n\nNever out.");
    // Qt treats [*] in a window title as the place for its modified mark and removes it from the
    // displayed title, so the name only survives if the window escapes it.
    QTest::newRow("placeholder-like name")
        << QByteArray("Box [*] of Stars") << 3 << 1 << 1 << QByteArray() << QList<QByteArray> {}
        << QStringLiteral("Box [*] of Stars") << QStringLiteral("1") << QStringLiteral("1") << QString() << QString();
}

void TestItemWindow::showsItem()
{
    QFETCH(QByteArray, name);
    QFETCH(int, kind);
    QFETCH(int, xp);
    QFETCH(int, gp);
    QFETCH(QByteArray, source);
    QFETCH(QList<QByteArray>, desc);
    QFETCH(QString, title);
    QFETCH(QString, xpText);
    QFETCH(QString, gpText);
    QFETCH(QString, sourceText);
    QFETCH(QString, memo);

    std::vector<AnsiString> lines;
    for (const QByteArray& l : desc)
        lines.push_back(l.toStdString());
    // A different item sits at index 0, so a window that ignored its index and read the first
    // record would fail.
    Catalogue().Items.Append(MakeItem("Another", 1, 1, 1, "", {}));
    Catalogue().Items.Append(MakeItem(name.toStdString(), kind, xp, gp, source.toStdString(), lines));
    // A copy of the record taken before the window opens, for the comparison at the end.
    const TItemRec before = Catalogue().Items[1];

    QPointer<TItemShow> w = new TItemShow(MainWindow());
    w->ShowItemWindow(Catalogue().Items, 1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Reads the native window's title, not windowTitle(), because only there has Qt already dealt
    // with a [*] placeholder. windowHandle() is null until the native window exists, hence the
    // wait before it.
    QCOMPARE(w->windowHandle()->title(), title);
    QCOMPARE(w->Iname->text(), title);
    QCOMPARE(w->XP->text(), xpText);
    QCOMPARE(w->GP->text(), gpText);
    QCOMPARE(w->Page->text(), sourceText);
    QCOMPARE(w->Desc->toPlainText(), memo);
    QVERIFY(w->Desc->isReadOnly());
    if (IsValidKind(kind)) {
        // The centre pixel stands for the whole icon: it has to carry the test colour of this
        // kind. The null check comes first because a null image has no pixel to read.
        const QImage icon = w->ItemIcon->pixmap().toImage();
        QVERIFY(!icon.isNull());
        QCOMPARE(QColor(icon.pixel(icon.width() / 2, icon.height() / 2)), TestKindColour(kind));
    } else {
        QVERIFY(w->ItemIcon->pixmap().isNull());
    }
    // The window only reads the table: the stored bytes stay as they were.
    QVERIFY(Catalogue().Items[1] == before);
}

void TestItemWindow::emptyWindowForIndexOutsideTable()
{
    Catalogue().Items.Append(MakeItem("Only", 1, 1, 1, "", {}));
    auto* w = new TItemShow(MainWindow());
    // With one item, index 1 is the first past the end and -1 lies below the start. Neither may
    // show the window or fill in a name.
    w->ShowItemWindow(Catalogue().Items, 1);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->Iname->text(), QString());
    w->ShowItemWindow(Catalogue().Items, -1);
    QVERIFY(!w->isVisible());
}

void TestItemWindow::doubleClickOpensWindows()
{
    Catalogue().Items.Append(MakeItem("Bravo", 2, 200, 20, "B", {"bravo line"}));
    Catalogue().Items.Append(MakeItem("Alpha", 1, 100, 10, "A", {"alpha line"}));
    Catalogue().Items.Append(MakeItem("Charlie", 3, 300, 30, "C", {}));
    Windows().OpenMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    QCOMPARE(MainWindow()->ItemList->LineText(1), QStringLiteral("Bravo"));

    DoubleClickLine(1);
    QCOMPARE(OpenItemWindows().size(), 1);
    TItemShow* first = MainWindow()->ItemShow();
    QVERIFY(first);
    QCOMPARE(Catalogue().CurrentItem, 0);
    // The same line again has to open a second window, not bring back the first. ItemShow() then
    // returns the newer one.
    DoubleClickLine(1);
    const QList<TItemShow*> windows = OpenItemWindows();
    QCOMPARE(windows.size(), 2);
    TItemShow* second = MainWindow()->ItemShow();
    QVERIFY(second && second != first);

    for (TItemShow* w : {first, second}) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Bravo"));
        QCOMPARE(w->Iname->text(), QStringLiteral("Bravo"));
        QCOMPARE(w->XP->text(), QStringLiteral("200"));
        QCOMPARE(w->GP->text(), QStringLiteral("20"));
        QCOMPARE(w->Page->text(), QStringLiteral("B"));
        QCOMPARE(w->Desc->toPlainText(), QStringLiteral("bravo line"));
        QCOMPARE(w->OuterSize(), QSize(TItemShow::StartOuterWidth, TItemShow::StartOuterHeight));
        // Both windows are expected at the same centred place, with no offset between them. pos()
        // includes the window frame, which matches the outer size used in CentredPlace.
        QCOMPARE(w->pos(), CentredPlace());
    }
    // The second is in front.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(second));

    // Another line opens its own item.
    DoubleClickLine(0);
    QCOMPARE(OpenItemWindows().size(), 3);
    QCOMPARE(MainWindow()->ItemShow()->Iname->text(), QStringLiteral("Alpha"));
    QCOMPARE(first->Iname->text(), QStringLiteral("Bravo"));
}

void TestItemWindow::windowsAreModeless()
{
    Catalogue().Items.Append(MakeItem("Alpha", 1, 100, 10, "A", {}));
    Catalogue().Items.Append(MakeItem("Bravo", 2, 200, 20, "B", {}));
    Windows().OpenMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    DoubleClickLine(0);
    QVERIFY(MainWindow()->ItemShow());
    QVERIFY(QTest::qWaitForWindowExposed(MainWindow()->ItemShow()));
    QVERIFY(!MainWindow()->ItemShow()->isModal());
    // Catches any modal widget in the application, not just a modal item window.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The main window goes on working beside it.
    QTest::mouseClick(MainWindow()->ItemList->viewport(), Qt::LeftButton, {},
                      MainWindow()->ItemList->LineRect(1).center());
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Bravo"));
    QCOMPARE(MainWindow()->ItemShow()->Iname->text(), QStringLiteral("Alpha"));
}

void TestItemWindow::resizeRule_data()
{
    // The expected sizes follow from the outer size: the memo is 20 narrower and 171 lower, and
    // the page label and page value start 52 and 48 above the outer bottom. For 403 x 432 that
    // gives a memo of 383 x 261 and tops of 380 and 384.
    QTest::addColumn<QSize>("asked"); // outer size
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("memo");
    QTest::addColumn<int>("pageLabelTop");
    QTest::addColumn<int>("pageTop");
    QTest::newRow("start") << QSize(363, 402) << QSize(363, 402) << QSize(343, 231) << 350 << 354;
    QTest::newRow("smallest") << QSize(336, 402) << QSize(336, 402) << QSize(316, 231) << 350 << 354;
    QTest::newRow("too small snaps back") << QSize(250, 300) << QSize(336, 402) << QSize(316, 231) << 350 << 354;
    QTest::newRow("40 x 30 larger") << QSize(403, 432) << QSize(403, 432) << QSize(383, 261) << 380 << 384;
    // Each side is limited by itself: width 300 rises to the minimum of 336, while height 500 is
    // above 402 and stays.
    QTest::newRow("narrow but tall") << QSize(300, 500) << QSize(336, 500) << QSize(316, 329) << 448 << 452;
}

void TestItemWindow::resizeRule()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, outer);
    QFETCH(QSize, memo);
    QFETCH(int, pageLabelTop);
    QFETCH(int, pageTop);
    Catalogue().Items.Append(MakeItem("Sizing", 4, 1, 2, "here", {"a"}));
    auto* w = new TItemShow(MainWindow());
    w->ShowItemWindow(Catalogue().Items, 0);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->ResizeOuter(asked.width(), asked.height());
    // The outer size may settle only after events have been handled, so this one is retried; the
    // plain comparisons below rely on it having settled.
    QTRY_COMPARE(w->OuterSize(), outer);
    QCOMPARE(w->Desc->size(), memo);
    // The memo's top left corner is fixed, so all growth goes to the right and downwards.
    QCOMPARE(w->Desc->pos(), QPoint(5, 112));
    QCOMPARE(w->LPage->y(), pageLabelTop);
    QCOMPARE(w->Page->y(), pageTop);
    QCOMPARE(w->NamePanel->width(), memo.width());
    // The name fills its panel.
    QTRY_COMPARE(w->Iname->width(), w->NamePanel->contentsRect().width());
    // The values and the icon keep their places.
    QCOMPARE(w->LXP->pos(), QPoint(52, 48));
    QCOMPARE(w->XP->pos(), QPoint(130, 48));
    QCOMPARE(w->LGP->pos(), QPoint(54, 84));
    QCOMPARE(w->GP->pos(), QPoint(130, 84));
    QCOMPARE(w->ImagePannel->geometry(), QRect(258, 56, 35, 35));
    QCOMPARE(w->LPage->x(), 5);
    QCOMPARE(w->Page->x(), 52);
}

void TestItemWindow::resizeLaysOutThatWindowOnly()
{
    Catalogue().Items.Append(MakeItem("Twin", 4, 1, 2, "here", {"a"}));
    auto* a = new TItemShow(MainWindow());
    a->ShowItemWindow(Catalogue().Items, 0);
    auto* b = new TItemShow(MainWindow());
    b->ShowItemWindow(Catalogue().Items, 0);
    QVERIFY(QTest::qWaitForWindowExposed(b));
    // Both windows show the same record, so only the window itself can tell them apart. Making a
    // 100 wider and 100 higher moves its memo from 343 x 231 to 443 x 331, while b has to keep its
    // start layout.
    a->ResizeOuter(463, 502);
    QTRY_COMPARE(a->Desc->size(), QSize(443, 331));
    QCOMPARE(a->LPage->y(), 450);
    QCOMPARE(b->OuterSize(), QSize(363, 402));
    QCOMPARE(b->Desc->size(), QSize(343, 231));
    QCOMPARE(b->LPage->y(), 350);
    QCOMPARE(b->NamePanel->width(), 343);
}

void TestItemWindow::closingReleasesOnlyThatWindow()
{
    Catalogue().Items.Append(MakeItem("Alpha", 1, 100, 10, "A", {}));
    Catalogue().Items.Append(MakeItem("Bravo", 2, 200, 20, "B", {}));
    Windows().OpenMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    DoubleClickLine(0);
    // Held in QPointers, since a plain pointer would dangle once the window is destroyed and could
    // not show that it was released.
    QPointer<TItemShow> first = MainWindow()->ItemShow();
    DoubleClickLine(1);
    QPointer<TItemShow> second = MainWindow()->ItemShow();
    QVERIFY(first && second);
    QVERIFY(QTest::qWaitForWindowExposed(second));

    QVERIFY(first->close());
    // Retried because the window may be destroyed only when the event loop runs, some time after
    // close() returns.
    QTRY_VERIFY(first.isNull()); // released
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(second->Iname->text(), QStringLiteral("Bravo"));
    QVERIFY(MainWindow()->isVisible());
    // Closing a window must leave the list and the catalogue alone, and must not ask anything,
    // which the empty message box record below confirms.
    QCOMPARE(MainWindow()->ItemList->count(), 2);
    QCOMPARE(Catalogue().ItemCount(), 2);
    QVERIFY(OpenItemWindows() == QList<TItemShow*> {second.data()});
    QVERIFY(MessageBox::shown().empty());
}

void TestItemWindow::staysAsItWasOpened()
{
    Catalogue().Items.Append(MakeItem("Alpha", 1, 100, 10, "A", {"first"}));
    Catalogue().Items.Append(MakeItem("Bravo", 2, 200, 20, "B", {"second"}));
    Catalogue().Items.Append(MakeItem("Charlie", 3, 300, 30, "C", {}));
    Windows().OpenMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    DoubleClickLine(0);
    QPointer<TItemShow> w = MainWindow()->ItemShow();
    QVERIFY(w);

    // Renamed and revalued in the editor: the window keeps the old content.
    MainWindow()->IName->setText(QStringLiteral("Alpha Renamed"));
    MainWindow()->XP->setValue(999);
    // The edits reach the stored record at once. This has to be confirmed first, or the unchanged
    // window below would prove nothing.
    QCOMPARE(AnsiToUnicode(Catalogue().Items[0].Name), QStringLiteral("Alpha Renamed"));
    QCOMPARE(Catalogue().Items[0].XPValue, 999);
    QCOMPARE(w->windowTitle(), QStringLiteral("Alpha"));
    QCOMPARE(w->Iname->text(), QStringLiteral("Alpha"));
    QCOMPARE(w->XP->text(), QStringLiteral("100"));

    // Re-kinded and deleted: still the same.
    Catalogue().Items[0].Kind = 7;
    // The answer is queued before the delete, which takes it as the reply to its question. Row 0
    // is still the renamed item, because "Alpha Renamed" sorts before "Bravo".
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MainWindow()->ItemList->setCurrentRow(0);
    MainWindow()->DeleteItemClick();
    QCOMPARE(Catalogue().ItemCount(), 2);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Alpha"));
    QCOMPARE(w->Page->text(), QStringLiteral("A"));
    QCOMPARE(w->Desc->toPlainText(), QStringLiteral("first"));
    const QImage icon = w->ItemIcon->pixmap().toImage();
    // The record was changed to kind 7 before it was deleted, so the colour of kind 1 shows that
    // the icon, too, dates from the opening.
    QCOMPARE(QColor(icon.pixel(icon.width() / 2, icon.height() / 2)), TestKindColour(1));
}

// Supplies main() with a QApplication and runs the slots through the meta-object. The .moc include
// has to follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestItemWindow)
#include "test_itemwindow.moc"
