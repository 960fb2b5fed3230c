// Tests of the balloons on a real X server, over a copy of the real screen (under tests/e2e/own_xvfb.sh,
// QT_QPA_PLATFORM=xcb). Resting the mouse on a top-bar button of the main window shows its hint in a balloon drawn over
// a copy of the real screen; a later move hides it and it stays away while the mouse rests on that button; the balloon
// flips below the cursor at the top of the screen; with the balloons off the toolkit's plain tooltip shows the hint.
#include "TestCatalogue.h"
#include "TestSupport.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "controls/Balloon.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <cstdlib>

namespace {

constexpr int ShowTimeout = 8000;

QImage GrabRect(const QRect& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The share of pixels of two images of one size whose colours differ by at most `tolerance` in every channel.
double ShareAlike(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 alike = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance
                && std::abs(qBlue(p) - qBlue(q)) <= tolerance)
                ++alike;
        }
    return static_cast<double>(alike) / (static_cast<double>(a.width()) * a.height());
}

int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

QPushButton* Button(const QString& name)
{
    return MainWindow()->findChild<QPushButton*>(name);
}

} // namespace

class TestBalloonX11 : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void restingShowsBalloon_data();
    void restingShowsBalloon();
    void flipsBelowAtTheTop();
    void behindIsTheScreenAtEveryScale();
    void plainTooltipsWhenOff();

private:
    // Puts the cursor on the list, away from every hint, until no balloon is up.
    void RestAway();
    // Waits for the balloon to show `text`.
    bool WaitForBalloon(const QString& text);
};

void TestBalloonX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QFAIL("this test needs a real X server: run it under tests/e2e/own_xvfb.sh with QT_QPA_PLATFORM=xcb");
    InitWindowTests(Icons::None);
    InstallBalloonHints(); // as the program does right after making its application object
    Windows().CreateWindows();
    Catalogue().Items.Append(MakeItem("Lantern of Long Nights", 6, 0, 0));
    Windows().SetFirstShow(true);
    Windows().OpenMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(MainWindow()));
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
}

void TestBalloonX11::cleanupTestCase()
{
    CleanupCase();
    RemoveProgramHooks();
}

void TestBalloonX11::init()
{
    TBalloonHint hint;
    hint.SetActive(true);
    MainWindow()->move(MainWindow()->screen()->geometry().center() - MainWindow()->rect().center());
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    RestAway();
}

void TestBalloonX11::RestAway()
{
    QTest::mouseMove(MainWindow()->ItemList, QPoint(40, 200));
    QTest::mouseMove(MainWindow()->ItemList, QPoint(41, 200));
    QTest::mouseMove(MainWindow()->ItemList, QPoint(42, 200));
    if (TBalloonHintWindow* balloon = BalloonHintWindow())
        QTRY_VERIFY(!balloon->isVisible());
}

bool TestBalloonX11::WaitForBalloon(const QString& text)
{
    return QTest::qWaitFor(
        [&] {
            const TBalloonHintWindow* balloon = BalloonHintWindow();
            return balloon && balloon->isVisible() && balloon->Text() == text;
        },
        ShowTimeout);
}

void TestBalloonX11::restingShowsBalloon_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Add") << QStringLiteral("AddItem");
    QTest::newRow("Help, over the bar") << QStringLiteral("BHelp");
    QTest::newRow("Exit") << QStringLiteral("Exit");
}

void TestBalloonX11::restingShowsBalloon()
{
    QFETCH(QString, button);
    QPushButton* target = Button(button);
    QVERIFY(target);
    const QPoint rest = target->rect().center();
    QTest::mouseMove(target, rest);
    QVERIFY2(WaitForBalloon(target->toolTip()), qPrintable(target->toolTip()));
    TBalloonHintWindow* balloon = BalloonHintWindow();
    QVERIFY(!QToolTip::isVisible());
    const QRect rect = balloon->geometry();
    const QPoint cursor = target->mapToGlobal(rest);
    QCOMPARE(balloon->ShownPosition, bpAboveRight);
    QCOMPARE(rect, OffsetForPosition(rect.size(), cursor, bpAboveRight));

    // On screen: exactly what the balloon composed from its copy of the screen.
    const QImage composed = balloon->PaintBalloon();
    QTRY_COMPARE(GrabRect(rect), composed);
    const QImage behind = balloon->Behind();
    QCOMPARE(behind.size(), rect.size());
    QVERIFY(DistinctColours(behind) > 2); // the main window's bar and the desktop beside it
    const TBalloonShapes s = balloon->Shapes();
    QCOMPARE(QColor(composed.pixel((s.Body.Left + s.Body.Right) / 2, s.Body.Top + 4)), BalloonHintColor());
    // Outside the balloon and its shadow the window shows the screen unchanged.
    const QPoint outside(s.Body.Right + 1, s.Body.Top);
    QCOMPARE(QColor(composed.pixel(outside)), QColor(behind.pixel(outside)));

    // The first move after showing only sets the flag; the next one hides it.
    QSignalSpy hidden(balloon, &TBalloonHintWindow::BalloonHidden);
    QTest::mouseMove(target, rest + QPoint(1, 0));
    QTRY_VERIFY(balloon->FirstMoveSeen());
    QVERIFY(balloon->isVisible());
    QCOMPARE(hidden.count(), 0);
    QTest::mouseMove(target, rest + QPoint(2, 0));
    QTRY_COMPARE(hidden.count(), 1);
    QVERIFY(!balloon->isVisible());
    // What lay behind it is the screen again.
    QTRY_COMPARE(GrabRect(rect), behind);
    // Resting on the same control does not bring it back.
    QTest::qWait(1500);
    QVERIFY(!balloon->isVisible());
    QCOMPARE(hidden.count(), 1);

    // Another control: its own balloon; a press hides it.
    QPushButton* other
        = Button(button == QLatin1String("AddItem") ? QStringLiteral("DeleteItem") : QStringLiteral("AddItem"));
    QTest::mouseMove(other, other->rect().center());
    QVERIFY2(WaitForBalloon(other->toolTip()), qPrintable(other->toolTip()));
    QTest::mousePress(other, Qt::RightButton, {}, other->rect().center());
    QVERIFY(!balloon->isVisible());
    QTest::mouseRelease(other, Qt::RightButton, {}, other->rect().center());
}

void TestBalloonX11::flipsBelowAtTheTop()
{
    MainWindow()->move(MainWindow()->x(), 0);
    QTRY_COMPARE(MainWindow()->frameGeometry().top(), 0);
    // A button left of the middle: its balloon, key name included, has room to the right.
    QPushButton* target = Button(QStringLiteral("NSearch"));
    const QPoint rest = target->rect().center();
    QTest::mouseMove(target, rest);
    QVERIFY2(WaitForBalloon(target->toolTip()), qPrintable(target->toolTip()));
    TBalloonHintWindow* balloon = BalloonHintWindow();
    const QPoint cursor = target->mapToGlobal(rest);
    QCOMPARE(balloon->ShownPosition, bpBelowRight);
    QCOMPARE(balloon->geometry().topLeft(), cursor + QPoint(1, 1));
    // The tail on the top left, the body 19 pixels lower.
    const TBalloonShapes s = balloon->Shapes();
    QCOMPARE(s.Tail[0], QPoint(0, 0));
    QCOMPARE(s.Body.Top, 19);
    QTRY_COMPARE(GrabRect(balloon->geometry()), balloon->PaintBalloon());
}

void TestBalloonX11::behindIsTheScreenAtEveryScale()
{
    // At any scale (QT_SCALE_FACTOR) the balloon's copy of the screen is the
    // screen behind it, point for point, not a smaller picture of it.
    QPushButton* target = Button(QStringLiteral("AddItem"));
    const QPoint rest = target->rect().center();
    QTest::mouseMove(target, rest);
    QVERIFY2(WaitForBalloon(target->toolTip()), qPrintable(target->toolTip()));
    TBalloonHintWindow* balloon = BalloonHintWindow();
    const QRect rect = balloon->geometry();
    const QImage behind = balloon->Behind();
    QCOMPARE(behind.size(), rect.size());
    QVERIFY(DistinctColours(behind) > 2);
    QTest::mouseMove(target, rest + QPoint(1, 0));
    QTRY_VERIFY(balloon->FirstMoveSeen());
    QTest::mouseMove(target, rest + QPoint(2, 0));
    QTRY_VERIFY(!balloon->isVisible());
    QTest::qWait(200);
    const QImage screen = GrabRect(rect).scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double alike = ShareAlike(screen, behind, 40);
    QVERIFY2(alike > 0.97,
             qPrintable(QStringLiteral("only %1% of the copy is the screen behind the balloon (scale %2)")
                            .arg(alike * 100, 0, 'f', 1)
                            .arg(MainWindow()->devicePixelRatio())));
}

void TestBalloonX11::plainTooltipsWhenOff()
{
    TBalloonHint hint;
    hint.SetActive(false);
    QPushButton* target = Button(QStringLiteral("LoadDataIcon"));
    QTest::mouseMove(target, target->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), ShowTimeout);
    QCOMPARE(QToolTip::text(), target->toolTip());
    QVERIFY(!BalloonHintWindow() || !BalloonHintWindow()->isVisible());
    QToolTip::hideText();
    hint.SetActive(true);
}

QTEST_MAIN(TestBalloonX11)
#include "test_balloon_x11.moc"
