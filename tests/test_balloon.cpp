// Tests of the balloon hints: geometry, the dithered shadow, the settings, the switch to tooltips, the mouse rules.
// The geometry covers sizes, placements, flips, shapes and the MaxWidth rule; the shadow is composed by raster
// operations; the mouse rules are those that hide a balloon.
#include "TestCatalogue.h"
#include "controls/Balloon.h"
#include "controls/BalloonGeometry.h"
#include "files/TLoad.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <memory>

// Checks the balloon code from the inside out: first the pure geometry functions, fed with fixed
// screens and text sizes, then composed images read pixel by pixel, then real hint windows, their
// settings and the events that reach them. The settings are shared by all TBalloonHint objects, so
// what one test sets could show in the next; init and cleanup run around every data row, and the
// window and settings tests count on finding the start-up values. The types declared here as
// metatypes travel through QTest data columns, which need that declaration to store and fetch
// them.
Q_DECLARE_METATYPE(TBalloonPosition)
Q_DECLARE_METATYPE(TBalloonShape)
Q_DECLARE_METATYPE(TEdges)

namespace {

// Expected widths are worked out from the real primary screen, so the window tests hold on a
// display of any usual width instead of one fixed size.
int ScreenWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

// A background without black, white or the hint colour in it, so that every
// pixel tells what was drawn over it.
QImage Background(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // 7 and 11 share no factor with 200, so the red value does not repeat within 200 columns nor
    // the green within 200 rows. In the images used here, at most 160 by 95, no two pixels are
    // alike, and a background copied to the wrong place shows up as a difference.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(20 + (x * 7) % 200, 20 + (y * 11) % 200, 90));
    return image;
}

// Bounds the three tail points, shifted by the offset: 0 gives the tail itself, the shadow depth
// gives the tail's shadow. Each point is added as a 1 by 1 rectangle because Qt treats an empty
// one as nothing in a union; the box starts null, so the first point alone sets it.
QRect TailBox(const TBalloonShapes& s, int offset)
{
    QRect box;
    for (const QPoint& p : s.Tail)
        box |= QRect(p + QPoint(offset, offset), QSize(1, 1));
    // Two pixels more on each side take in the outline drawn along the tail's edges.
    return box.adjusted(-2, -2, 2, 2);
}

// A widget that keeps what reached it.
class Recorder : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QEvent::Type> seen;

protected:
    // Notes the event before the base class handles it, so the list shows what got past the
    // application's event filters even if the widget then ignores it. Only moves and presses are
    // kept; a test of other event types can't use this list.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress)
            seen.push_back(e->type());
        return QWidget::event(e);
    }
};

// Sends the event Qt sends when the mouse rests on a widget, without waiting for the wake-up
// delay. Delivery is synchronous, so a caller can check the balloon on the next line.
void SendToolTip(QWidget* widget)
{
    const QPoint local = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &help);
}

// Builds the event by hand so that the caller chooses its timestamp. The balloon tells a new move
// from the same move passed on to a parent by that stamp, so it must be set before the event is
// sent.
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, quint64 timestamp, QPoint local)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot named before it, which then runs once per row, with init before and
// cleanup after each run.
class TestBalloon : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void maxWidthRule_data();
    void maxWidthRule();
    void maxWidthSetter();
    void sizeToText_data();
    void sizeToText();
    void offsetForPosition_data();
    void offsetForPosition();
    void placeBalloon_data();
    void placeBalloon();
    void computeShapes_data();
    void computeShapes();

    void shadowPattern();
    void composedShadow_data();
    void composedShadow();
    void roundCornersAndSeam_data();
    void roundCornersAndSeam();
    void textInsideTextRect();

    void windowSizesToRealText_data();
    void windowSizesToRealText();
    void windowFlipsAtEdges_data();
    void windowFlipsAtEdges();

    void settingsComponent();
    void shadowDepthRange_data();
    void shadowDepthRange();
    void loadDialogSettings();
    void activeSwitchesHintWindow();
    void hintOfScrollAreaViewport();
    void mouseHidesBalloon_data();
    void mouseHidesBalloon();
    void firstMoveOnlySetsFlag();
};

// Runs before every row. maxWidthSetter leaves the shared MaxWidth at 200, yet later tests such as
// settingsComponent expect -4, so the tests depend on a fresh start between them.
void TestBalloon::init()
{
    NewCatalogue();
    InstallBalloonHints();
}

void TestBalloon::cleanup()
{
    NewCatalogue();
    // The shared balloon window may not exist yet, since the geometry tests show none, hence the
    // check for null. A balloon or tooltip left open would falsify the visibility checks of the
    // next test.
    if (TBalloonHintWindow* w = BalloonHintWindow())
        w->HideBalloon();
    QToolTip::hideText();
}

// --- Geometry -----------------------------------------------------------------

void TestBalloon::maxWidthRule_data()
{
    // Columns: the value set, the screen's width, the MaxWidth kept and the width in pixels that
    // results. A negative value -n means the screen's width divided by n, rounded down: -3 on 1024
    // pixels gives 341. A positive value is a width in pixels, cut to the screen's width.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("effective");
    QTest::newRow("-4 of 640") << -4 << 640 << -4 << 160;
    QTest::newRow("-3 of 1024") << -3 << 1024 << -3 << 341;
    QTest::newRow("-1 is the screen") << -1 << 640 << -1 << 640;
    QTest::newRow("pixels") << 300 << 640 << 300 << 300;
    QTest::newRow("just below the screen") << 639 << 640 << 639 << 639;
    QTest::newRow("the screen's width") << 640 << 640 << 640 << 640;
    // Here the kept value changes too: 5000 is stored as 640. A negative value is stored as it was
    // given, so only its effective width depends on the screen.
    QTest::newRow("beyond the screen") << 5000 << 640 << 640 << 640;
    QTest::newRow("zero") << 0 << 640 << 0 << 0;
    // The smallest 16-bit number has no positive counterpart in 16 bits, so its sign must be
    // turned in a wider type. 640 / 32768 then rounds down to 0.
    QTest::newRow("most negative") << -32768 << 640 << -32768 << 0;
}

void TestBalloon::maxWidthRule()
{
    QFETCH(int, value);
    QFETCH(int, screen);
    QFETCH(int, maxWidth);
    QFETCH(int, effective);
    const TMaxWidth rule = ApplyMaxWidth(static_cast<std::int16_t>(value), screen);
    QCOMPARE(rule.MaxWidth, maxWidth);
    QCOMPARE(rule.EffectiveMaxWidth, effective);
}

// The same rule through the component, which takes the width of the real screen by itself. The
// value 10 pixels beyond the screen must be read back as the screen's width.
void TestBalloon::maxWidthSetter()
{
    TBalloonHint hint;
    const int sw = ScreenWidth();
    hint.SetMaxWidth(-4);
    QCOMPARE(hint.MaxWidth(), -4);
    QCOMPARE(hint.EffectiveMaxWidth(), sw / 4);
    hint.SetMaxWidth(static_cast<std::int16_t>(sw + 10));
    QCOMPARE(hint.MaxWidth(), sw);
    QCOMPARE(hint.EffectiveMaxWidth(), sw);
    hint.SetMaxWidth(200);
    QCOMPARE(hint.EffectiveMaxWidth(), 200);
}

void TestBalloon::sizeToText_data()
{
    // The text's size is given, not measured, so the rows don't depend on installed fonts. The
    // width allowed is the smaller of the effective maximum and the wider side of the cursor; text
    // wraps at that less 35 and the shadow depth: 160 - 35 - 8 = 117.
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("cursorX");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("effective");
    QTest::addColumn<int>("textWidth"); // as measured
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("wrap");
    QTest::addColumn<QSize>("size");

    // MaxWidth -4 on 640 pixels: 160 wide at most, text wrapped at 117 wherever the cursor is.
    QTest::newRow("short hint is 61 wide") << 8 << 320 << 640 << 160 << 12 << 13 << 1 << 117 << QSize(61, 61);
    // Text of more than one line takes the full width allowed, not its own: 115 + 43 would be 158,
    // yet the window is 160. The height is the text's plus 40 and the depth: 52 + 48 = 100.
    QTest::newRow("long hint, cursor at left") << 8 << 0 << 640 << 160 << 115 << 52 << 4 << 117 << QSize(160, 100);
    QTest::newRow("long hint, cursor in middle") << 8 << 320 << 640 << 160 << 115 << 52 << 4 << 117 << QSize(160, 100);
    QTest::newRow("long hint, cursor at right") << 8 << 639 << 640 << 160 << 110 << 26 << 2 << 117 << QSize(160, 74);
    // A single line keeps its own width: 90 + 43 = 133, and 13 + 48 = 61 high. In the first row 12
    // + 43 = 55 falls below the least width, so 61 is used instead.
    QTest::newRow("one line is as wide as it is") << 8 << 100 << 640 << 160 << 90 << 13 << 1 << 117 << QSize(133, 61);
    // The cursor at 300 leaves 340 pixels on its right, less than the maximum of 600. So 340 is
    // the limit and the text wraps at 340 - 43 = 297.
    QTest::newRow("cursor side narrower than the maximum")
        << 8 << 300 << 640 << 600 << 290 << 26 << 2 << 297 << QSize(340, 74);
    QTest::newRow("no shadow") << 0 << 320 << 640 << 160 << 50 << 13 << 1 << 125 << QSize(85, 53);
    QTest::newRow("deepest shadow") << 16 << 320 << 640 << 160 << 100 << 39 << 3 << 109 << QSize(160, 95);
    // 0 - 43 would be a negative wrap width, so it is held at 1. The window still gets its least
    // width of 61, and its height follows from the three lines: 39 + 48 = 87.
    QTest::newRow("no width allowed wraps at one pixel") << 8 << 320 << 640 << 0 << 9 << 39 << 3 << 1 << QSize(61, 87);
}

void TestBalloon::sizeToText()
{
    QFETCH(int, depth);
    QFETCH(int, cursorX);
    QFETCH(int, screen);
    QFETCH(int, effective);
    QFETCH(int, textWidth);
    QFETCH(int, textHeight);
    QFETCH(int, lines);
    QFETCH(int, wrap);
    QFETCH(QSize, size);
    // The callback stands in for the font: it keeps the width it was asked to wrap at and returns
    // the row's sizes. If it were not called, asked would stay -1, which no row expects.
    int asked = -1;
    const TBalloonSize result = SizeToText(depth, cursorX, screen, effective, [&](int w) {
        asked = w;
        return TWrappedTextSize {textWidth, textHeight, lines};
    });
    QCOMPARE(asked, wrap);
    QCOMPARE(result.WrapWidth, wrap);
    QCOMPARE(result.Size, size);
}

void TestBalloon::offsetForPosition_data()
{
    // The balloon is 100 by 80 and the cursor at (300, 200). Above and to the left, the rectangle
    // starts at 300 - 100 and 200 - 80. Only below right is it moved one pixel both ways; the
    // other placements touch the cursor's point without a gap.
    QTest::addColumn<TBalloonPosition>("position");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("above left: bottom-right corner at the cursor") << bpAboveLeft << QRect(200, 120, 100, 80);
    QTest::newRow("above right: bottom-left corner") << bpAboveRight << QRect(300, 120, 100, 80);
    QTest::newRow("below left: top-right corner") << bpBelowLeft << QRect(200, 200, 100, 80);
    QTest::newRow("below right: one pixel below and right") << bpBelowRight << QRect(301, 201, 100, 80);
}

void TestBalloon::offsetForPosition()
{
    QFETCH(TBalloonPosition, position);
    QFETCH(QRect, rect);
    QCOMPARE(OffsetForPosition(QSize(100, 80), QPoint(300, 200), position), rect);
}

void TestBalloon::placeBalloon_data()
{
    // The screen is 640 by 480. A balloon that would leave it changes sides vertically,
    // horizontally or both, and its place is then worked out for the new side, so the extra pixel
    // of below right comes and goes with the flip.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<TBalloonPosition>("position");
    QTest::addColumn<TBalloonPosition>("shown");
    QTest::addColumn<QPoint>("topLeft");
    const QSize s(100, 80);
    QTest::newRow("room everywhere") << s << QPoint(300, 200) << bpAboveRight << bpAboveRight << QPoint(300, 120);
    QTest::newRow("near the top: flips below")
        << s << QPoint(300, 30) << bpAboveRight << bpBelowRight << QPoint(301, 31);
    QTest::newRow("near the right: flips left")
        << s << QPoint(600, 200) << bpAboveRight << bpAboveLeft << QPoint(500, 120);
    // 600 + 100 passes the right edge and 30 - 80 the top, so both directions flip. Below left has
    // no extra pixel, hence a top of 30 and not 31.
    QTest::newRow("top right corner: both") << s << QPoint(600, 30) << bpAboveRight << bpBelowLeft << QPoint(500, 30);
    QTest::newRow("near the bottom: flips above")
        << s << QPoint(300, 450) << bpBelowRight << bpAboveRight << QPoint(300, 370);
    QTest::newRow("near the left: flips right")
        << s << QPoint(50, 200) << bpAboveLeft << bpAboveRight << QPoint(50, 120);
    // Touching the edge is no reason to flip: 399 + 1 + 80 is exactly 480, and in the next row 540
    // + 100 is exactly 640. A comparison off by one would break these two rows.
    QTest::newRow("bottom fits exactly") << s << QPoint(300, 399) << bpBelowRight << bpBelowRight << QPoint(301, 400);
    QTest::newRow("right fits exactly") << s << QPoint(540, 200) << bpAboveRight << bpAboveRight << QPoint(540, 120);
    // Taller than the room above and below: the test for the top wins, no clamping.
    QTest::newRow("too tall for either side")
        << QSize(100, 300) << QPoint(300, 240) << bpAboveRight << bpBelowRight << QPoint(301, 241);
}

void TestBalloon::placeBalloon()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, cursor);
    QFETCH(TBalloonPosition, position);
    QFETCH(TBalloonPosition, shown);
    QFETCH(QPoint, topLeft);
    const TBalloonPlace place = PlaceBalloon(size, cursor, position, QRect(0, 0, 640, 480));
    QCOMPARE(place.ShownPosition, shown);
    QCOMPARE(place.Rect, QRect(topLeft, size));
}

void TestBalloon::computeShapes_data()
{
    // Right and Bottom of a TEdges lie one past the last pixel. At depth 8 the window of 100 by 80
    // gives 8 to the shadow, 15 beside the body and 19 above or below it to the tail, which leaves
    // a body of 77 by 53. The text lies 10 pixels inside the body on every side.
    QTest::addColumn<int>("depth");
    QTest::addColumn<TBalloonPosition>("position");
    QTest::addColumn<TEdges>("body");
    QTest::addColumn<QPoint>("p0");
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<TEdges>("seam");
    QTest::addColumn<TEdges>("text");
    // A window of 100 x 80.
    QTest::newRow("above left") << 8 << bpAboveLeft << TEdges {0, 0, 77, 53} << QPoint(92, 72) << QPoint(71, 52)
                                << QPoint(51, 52) << TEdges {53, 52, 70, 54} << TEdges {10, 10, 67, 43};
    // The tail's tip p0 is on the window's edge nearest the cursor, less the shadow: y = 80 - 8 =
    // 72. Its feet stand 6 and 26 pixels in from the body's side, 15 + 6 = 21 and 15 + 26 = 41, on
    // the body's last row, 52. The seam lies between the feet, so it can wipe the outline there.
    QTest::newRow("above right") << 8 << bpAboveRight << TEdges {15, 0, 92, 53} << QPoint(0, 72) << QPoint(21, 52)
                                 << QPoint(41, 52) << TEdges {22, 52, 40, 54} << TEdges {25, 10, 82, 43};
    QTest::newRow("below left") << 8 << bpBelowLeft << TEdges {0, 19, 77, 72} << QPoint(92, 0) << QPoint(71, 19)
                                << QPoint(51, 19) << TEdges {53, 19, 70, 21} << TEdges {10, 29, 67, 62};
    QTest::newRow("below right") << 8 << bpBelowRight << TEdges {15, 19, 92, 72} << QPoint(0, 0) << QPoint(21, 19)
                                 << QPoint(41, 19) << TEdges {22, 19, 40, 21} << TEdges {25, 29, 82, 62};
    // Without a shadow the body gains those 8 pixels both ways, 85 by 61, and the tip reaches the
    // window's corner at (100, 80).
    QTest::newRow("above left without shadow")
        << 0 << bpAboveLeft << TEdges {0, 0, 85, 61} << QPoint(100, 80) << QPoint(79, 60) << QPoint(59, 60)
        << TEdges {61, 60, 78, 62} << TEdges {10, 10, 75, 51};
}

void TestBalloon::computeShapes()
{
    QFETCH(int, depth);
    QFETCH(TBalloonPosition, position);
    QFETCH(TEdges, body);
    QFETCH(QPoint, p0);
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(TEdges, seam);
    QFETCH(TEdges, text);
    const TBalloonShapes s = ComputeShapes(QSize(100, 80), depth, position);
    QCOMPARE(s.Body, body);
    QCOMPARE(s.Tail[0], p0);
    QCOMPARE(s.Tail[1], p1);
    QCOMPARE(s.Tail[2], p2);
    QCOMPARE(s.Seam, seam);
    QCOMPARE(s.TextRect, text);
}

// --- Pixels -------------------------------------------------------------------

void TestBalloon::shadowPattern()
{
    // The tile is a checkerboard whose top left pixel is black. An even side of 8 lets it repeat
    // without a break, so the rule that x + y is even holds across a whole image; composedShadow
    // relies on that.
    const QImage& pattern = ShadowPattern();
    QCOMPARE(pattern.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(QColor(pattern.pixel(x, y)), (x + y) % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white));
}

void TestBalloon::composedShadow_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<TBalloonPosition>("position");
    QTest::newRow("above right, 8") << 8 << bpAboveRight;
    QTest::newRow("above left, 8") << 8 << bpAboveLeft;
    QTest::newRow("below left, 8") << 8 << bpBelowLeft;
    QTest::newRow("below right, 8") << 8 << bpBelowRight;
    QTest::newRow("above right, 3") << 3 << bpAboveRight;
    QTest::newRow("above right, 16") << 16 << bpAboveRight;
    QTest::newRow("no shadow") << 0 << bpAboveRight;
    QTest::newRow("no shadow, below left") << 0 << bpBelowLeft;
}

// Every pixel away from the tail: the body is the hint colour inside a black
// outline; the shadow's part beside the body is the background with every
// pixel where x + y is even black; all else is the background untouched.
void TestBalloon::composedShadow()
{
    QFETCH(int, depth);
    QFETCH(TBalloonPosition, position);
    const QSize size(130, 95);
    const QImage behind = Background(size);
    const TBalloonShapes s = ComputeShapes(size, depth, position);
    TBalloonLook look;
    look.ShadowDepth = depth;
    // A plain rectangle lets the loop below decide by coordinates alone what each pixel must be.
    // Rounded corners are checked in roundCornersAndSeam.
    look.Shape = bsRectangle;
    const QImage a = ComposeBalloon(behind, s, look);
    QCOMPARE(a.size(), size);

    // Slanted edges can't be predicted by this simple rule, so the boxes round the tail and round
    // its shadow are left out of the comparison.
    const QRect tail = TailBox(s, 0) | TailBox(s, depth);
    const TEdges shadow = s.Body.Moved(depth, depth);
    int dithered = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (tail.contains(x, y))
                continue;
            const QRgb got = a.pixel(x, y);
            QRgb want = behind.pixel(x, y);
            // The body is tested before the shadow because it is drawn over it. Of the shadow,
            // only a strip at the right and one at the bottom, each as wide as the depth, remain
            // to be seen.
            if (s.Body.Contains(x, y)) {
                const bool edge
                    = x == s.Body.Left || x == s.Body.Right - 1 || y == s.Body.Top || y == s.Body.Bottom - 1;
                want = edge ? BalloonFrameColor().rgb() : BalloonHintColor().rgb();
            } else if (depth > 0 && shadow.Contains(x, y)) {
                if ((x + y) % 2 == 0)
                    want = qRgb(0, 0, 0);
                // Counts the shadow's pixels of both kinds, black and untouched. The check after
                // the loop makes sure the loop did reach the shadow, which the skipped boxes might
                // otherwise hide.
                ++dithered;
            }
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(got).name(), QColor(want).name())));
        }
    }
    if (depth > 0)
        QVERIFY(dithered > 0);
    // Inside the tail: its middle is the hint colour; its shadow beside it dithered.
    const QPoint mid = (s.Tail[0] + s.Tail[1] + s.Tail[2]) / 3;
    // The mean of the three corners lies inside any triangle. For above right at depth 8 the tail
    // is (0, 87), (21, 67) and (41, 67), which gives (21, 74), below the body's last row 67.
    QCOMPARE(QColor(a.pixel(mid)), BalloonHintColor());
}

void TestBalloon::roundCornersAndSeam_data()
{
    QTest::addColumn<TBalloonPosition>("position");
    QTest::newRow("above left") << bpAboveLeft;
    QTest::newRow("above right") << bpAboveRight;
    QTest::newRow("below left") << bpBelowLeft;
    QTest::newRow("below right") << bpBelowRight;
}

void TestBalloon::roundCornersAndSeam()
{
    QFETCH(TBalloonPosition, position);
    const QSize size(130, 95);
    const QImage behind = Background(size);
    const TBalloonShapes s = ComputeShapes(size, 8, position);
    TBalloonLook look;
    look.ShadowDepth = 8;
    look.Shape = bsRoundRect;
    const QImage a = ComposeBalloon(behind, s, look);
    const int midX = (s.Body.Left + s.Body.Right) / 2;
    const int midY = (s.Body.Top + s.Body.Bottom) / 2;
    // The curved corner leaves the rectangle's corner pixel to what lies behind.
    const QPoint corner(s.Body.Left, s.Body.Top);
    // The top left corner suits all four placements: the shadow moves right and down, so it never
    // reaches this pixel, and the tail's foot starts at least 6 pixels further in.
    QCOMPARE(QColor(a.pixel(corner)), QColor(behind.pixel(corner)));
    // Straight edges carry the outline.
    QCOMPARE(QColor(a.pixel(midX, s.Body.Top)), BalloonFrameColor());
    QCOMPARE(QColor(a.pixel(s.Body.Left, midY)), BalloonFrameColor());
    QCOMPARE(QColor(a.pixel(midX, midY)), BalloonHintColor());
    // Where the tail joins the body the outline is gone, beside it the outline stays.
    const bool above = BalloonVertical(position) == 0;
    // The row of the outline on the side facing the tail. Bottom is one past the body, so above
    // the cursor it is Bottom - 1; for 130 by 95 that is 68 - 1 = 67, the row the tail's feet
    // stand on.
    const int row = above ? s.Body.Bottom - 1 : s.Body.Top;
    const int seamMid = (s.Tail[1].x() + s.Tail[2].x()) / 2;
    QCOMPARE(QColor(a.pixel(seamMid, row)), BalloonHintColor());
    // Beside the tail, on the side away from the body's curved corner.
    const bool tailOnLeft = BalloonHorizontal(position) == 1;
    // Four pixels past the foot nearer the body's middle clears the tail's own outline. For above
    // right the feet are at 21 and 41, so x is 45; for above left they are at 101 and 81, so x is
    // 77.
    const int beside
        = tailOnLeft ? std::max(s.Tail[1].x(), s.Tail[2].x()) + 4 : std::min(s.Tail[1].x(), s.Tail[2].x()) - 4;
    QCOMPARE(QColor(a.pixel(beside, row)), BalloonFrameColor());
}

void TestBalloon::textInsideTextRect()
{
    const QSize size(160, 74);
    const QImage behind = Background(size);
    const TBalloonShapes s = ComputeShapes(size, 8, bpAboveRight);
    TBalloonLook look;
    look.Font = QFont(QStringLiteral("MS Sans Serif"));
    look.Font.setPointSize(8);
    // The balloon is composed twice, differing only in the text, so a pixel that differs is ink
    // whatever the font or its smoothing. The text rectangle is 117 by 27 here.
    const QImage empty = ComposeBalloon(behind, s, look);
    look.Text = QStringLiteral("Add a New Item && more");
    const QImage text = ComposeBalloon(behind, s, look);
    int ink = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (text.pixel(x, y) != empty.pixel(x, y)) {
                QVERIFY2(s.TextRect.Contains(x, y), qPrintable(QStringLiteral("ink at (%1, %2)").arg(x).arg(y)));
                ++ink;
            }
    // Without this the test would also pass if no text were drawn.
    QVERIFY(ink > 20);
}

// --- The window -----------------------------------------------------------------

void TestBalloon::windowSizesToRealText_data()
{
    // Real fonts differ between systems, so these rows say only whether the text wraps; the sizes
    // are worked out in the test from the window's own font.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("short") << QStringLiteral("Hi") << false;
    QTest::newRow("long") << QStringLiteral("Select one of the item types in this list, to show only items of that "
                                            "type. Click on the Right of teh status bar to restore full list.")
                          << true;
    QTest::newRow("ampersands as they are") << QStringLiteral("Add & remove && more") << false;
}

// The real font: a long hint wraps at a quarter of the screen less the margins
// and the shadow, every line within that width; a short one is 61 wide.
void TestBalloon::windowSizesToRealText()
{
    QFETCH(QString, text);
    QFETCH(bool, wraps);
    TBalloonHintWindow w;
    const int sw = ScreenWidth();
    // Repeats the start-up settings as numbers: MaxWidth -4, depth 8. On a screen 800 wide this is
    // 200 - 43 = 157. The cursor stands in the middle, so both sides offer half the screen and the
    // quarter is the limit.
    const int wrap = sw / 4 - (8 + 35);
    w.ShowBalloonAt(text, QPoint(sw / 2, 300));
    const TBalloonTextLayout layout = LayoutBalloonText(text, w.font(), wrap);
    const QFontMetrics metrics(w.font());
    for (const TBalloonTextLine& line : layout.Lines)
        QVERIFY2(metrics.horizontalAdvance(line.Text) <= wrap, qPrintable(line.Text));
    if (wraps) {
        QVERIFY(layout.Lines.size() > 1);
        QStringList words;
        for (const TBalloonTextLine& line : layout.Lines)
            words.push_back(line.Text);
        // Each break takes the place of one space, so joining the lines with single spaces must
        // give back the text exactly.
        QCOMPARE(words.join(QLatin1Char(' ')), text); // broken between words, nothing lost
        QCOMPARE(w.width(), sw / 4);
    } else {
        QCOMPARE(static_cast<int>(layout.Lines.size()), 1);
        QCOMPARE(layout.Lines.front().Text, text);
        // Measuring the wrapped text and asking for its advance may round differently, so one
        // pixel of difference is allowed.
        QVERIFY(std::abs(layout.Extent.Width - metrics.horizontalAdvance(text)) <= 1);
        QCOMPARE(w.width(), std::max(layout.Extent.Width + 43, 61));
    }
    QCOMPARE(w.height(), layout.Extent.Height + 48);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Text(), text);
}

void TestBalloon::windowFlipsAtEdges_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<TBalloonPosition>("shown");
    // The window uses the real screen, so the points are set relative to its width. A balloon is
    // at least 61 wide, so 10 pixels from the right edge or 5 from the top can't hold it and it
    // must flip.
    const int sw = QGuiApplication::primaryScreen()->geometry().width();
    QTest::newRow("middle") << QPoint(sw / 2, 300) << bpAboveRight;
    QTest::newRow("top edge") << QPoint(sw / 2, 5) << bpBelowRight;
    QTest::newRow("right edge") << QPoint(sw - 10, 300) << bpAboveLeft;
    QTest::newRow("top right") << QPoint(sw - 10, 5) << bpBelowLeft;
}

void TestBalloon::windowFlipsAtEdges()
{
    QFETCH(QPoint, cursor);
    QFETCH(TBalloonPosition, shown);
    TBalloonHintWindow w;
    w.ShowBalloonAt(QStringLiteral("Get Help on Hoardex"), cursor);
    QCOMPARE(w.ShownPosition, shown);
    // Placing the final size anew at the side reported must give the same rectangle, which ties
    // the window's position to ShownPosition after a flip.
    QCOMPARE(w.geometry(), OffsetForPosition(w.size(), cursor, shown));
    // What the window paints is its copy of the screen with the balloon over it.
    const QImage painted = w.PaintBalloon();
    QCOMPARE(painted.size(), w.size());
    const TBalloonShapes s = w.Shapes();
    // Three rows below the body's top is inside the outline and above the text, which starts 10
    // rows down, so the plain hint colour must be there.
    QCOMPARE(QColor(painted.pixel((s.Body.Left + s.Body.Right) / 2, s.Body.Top + 3)), BalloonHintColor());
}

// --- Settings -------------------------------------------------------------------

void TestBalloon::settingsComponent()
{
    // The start-up values.
    TBalloonHint hint;
    QVERIFY(hint.Active());
    QCOMPARE(hint.MaxWidth(), -4);
    QCOMPARE(hint.EffectiveMaxWidth(), ScreenWidth() / 4);
    QCOMPARE(hint.Position(), bpAboveRight);
    QCOMPARE(hint.ShadowDepth(), 8);
    QCOMPARE(hint.Shape(), bsRoundRect);

    // Shared by every component: what one sets, another reads, also after it is gone.
    {
        // This object is gone before the values are read through hint, which shows that they are
        // kept outside the components.
        TBalloonHint other;
        other.SetPosition(bpBelowLeft);
        other.SetShadowDepth(3);
        other.SetShape(bsRectangle);
    }
    QCOMPARE(hint.Position(), bpBelowLeft);
    QCOMPARE(hint.ShadowDepth(), 3);
    QCOMPARE(hint.Shape(), bsRectangle);
    // Creating one sets Shape back to bsRoundRect, and nothing else.
    TBalloonHint created;
    // The constructor writes to the shared Shape, so creating a component also changes what
    // existing ones read. Code that wants another shape must set it after the last component is
    // created.
    QCOMPARE(created.Shape(), bsRoundRect);
    QCOMPARE(created.Position(), bpBelowLeft);
    QCOMPARE(created.ShadowDepth(), 3);
}

void TestBalloon::shadowDepthRange_data()
{
    // Depths are held within 0 to 16: 17 becomes 16 and -3 becomes 0, where MaxWidth would give a
    // negative number a meaning of its own.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("start-up") << 8 << 8;
    QTest::newRow("deepest") << 16 << 16;
    QTest::newRow("too deep") << 17 << 16;
    QTest::newRow("negative") << -3 << 0;
}

void TestBalloon::shadowDepthRange()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    TBalloonHint hint;
    hint.SetShadowDepth(value);
    QCOMPARE(hint.ShadowDepth(), stored);
}

void TestBalloon::loadDialogSettings()
{
    TBalloonHint hint;
    // Every setting is first moved away from its start-up value. Otherwise the checks at the end
    // would pass even if creating the dialog set nothing.
    hint.SetActive(false);
    hint.SetMaxWidth(100);
    hint.SetPosition(bpBelowLeft);
    hint.SetShadowDepth(2);
    hint.SetShape(bsRectangle);
    {
        TLoad load(Catalogue());
        QVERIFY(load.BalloonHint1);
        QCOMPARE(load.BalloonHint1->objectName(), QStringLiteral("BalloonHint1"));
    }
    // The dialog is gone, its settings stay.
    QVERIFY(hint.Active());
    QCOMPARE(hint.MaxWidth(), -4);
    QCOMPARE(hint.EffectiveMaxWidth(), ScreenWidth() / 4);
    QCOMPARE(hint.Position(), bpAboveRight);
    QCOMPARE(hint.ShadowDepth(), 8);
    QCOMPARE(hint.Shape(), bsRoundRect);
}

void TestBalloon::activeSwitchesHintWindow()
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Add"), &window);
    button->setGeometry(20, 20, 60, 25);
    button->setToolTip(QStringLiteral("Add a New Item"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Puts the real cursor over the button as well, in keeping with the hint event sent to it
    // below.
    QCursor::setPos(button->mapToGlobal(button->rect().center()));

    TBalloonHint hint;
    QVERIFY(hint.Active());
    SendToolTip(button);
    TBalloonHintWindow* balloon = BalloonHintWindow();
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->Text(), QStringLiteral("Add a New Item"));
    QVERIFY(!QToolTip::isVisible());

    // Off: the visible balloon goes, the toolkit's plain tooltip takes the hints.
    hint.SetActive(false);
    QVERIFY(!hint.Active());
    QVERIFY(!balloon->isVisible());
    SendToolTip(button);
    // The toolkit's tooltip shows and hides in its own time, so its state is polled. The balloon
    // answers within the event and can be checked at once.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Add a New Item"));
    QVERIFY(!balloon->isVisible());

    // On again: balloons are back.
    hint.SetActive(true);
    QVERIFY(hint.Active());
    QTRY_VERIFY(!QToolTip::isVisible());
    SendToolTip(button);
    QVERIFY(balloon->isVisible());
    QVERIFY(!QToolTip::isVisible());

    // A control without a hint, up to its window, shows none and takes the balloon away.
    auto* bare = new QWidget(&window);
    bare->setGeometry(100, 20, 40, 40);
    bare->show();
    SendToolTip(bare);
    QVERIFY(!balloon->isVisible());
    QVERIFY(!QToolTip::isVisible());
}

void TestBalloon::hintOfScrollAreaViewport()
{
    QWidget window;
    auto* memo = new QPlainTextEdit(&window);
    memo->setGeometry(10, 10, 150, 80);
    memo->setToolTip(QStringLiteral("The description"));
    window.resize(200, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // In a scroll area the mouse rests on the viewport, a child without a hint of its own. The
    // text set on the memo must be found through the parent, or hints on such boxes would never
    // appear.
    SendToolTip(memo->viewport());
    QVERIFY(BalloonHintWindow());
    QVERIFY(BalloonHintWindow()->isVisible());
    QCOMPARE(BalloonHintWindow()->Text(), QStringLiteral("The description"));
    QVERIFY(!QToolTip::isVisible());
}

void TestBalloon::mouseHidesBalloon_data()
{
    // Event types and buttons are passed as plain numbers and cast back in the test, so they need
    // no metatype of their own.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("hides");
    QTest::newRow("left press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << true;
    QTest::newRow("right press") << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << true;
    QTest::newRow("middle press") << int(QEvent::MouseButtonPress) << int(Qt::MiddleButton) << true;
    // A press on a window's frame comes as an event type of its own, so a filter that looks only
    // for ordinary presses would leave the balloon open.
    QTest::newRow("press on a frame") << int(QEvent::NonClientAreaMouseButtonPress) << int(Qt::LeftButton) << true;
    QTest::newRow("release") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << false;
}

void TestBalloon::mouseHidesBalloon()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(bool, hides);
    Recorder window;
    window.setToolTip(QStringLiteral("Exit Hoardex"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SendToolTip(&window);
    TBalloonHintWindow* balloon = BalloonHintWindow();
    QVERIFY(balloon && balloon->isVisible());
    SendMouse(&window, static_cast<QEvent::Type>(type), static_cast<Qt::MouseButton>(button), 1000, QPoint(5, 5));
    // The release row keeps the balloon: letting go of a button does not hide it, only pressing
    // does.
    QCOMPARE(balloon->isVisible(), !hides);
    // Passed on unchanged.
    if (type == QEvent::MouseButtonPress)
        QCOMPARE(window.seen, QList<QEvent::Type> {QEvent::MouseButtonPress});
}

void TestBalloon::firstMoveOnlySetsFlag()
{
    Recorder window;
    auto* child = new Recorder(&window);
    child->setGeometry(10, 10, 50, 50);
    // Without tracking, Qt drops moves made with no button held before they reach the widget's
    // handler; parent and child both have it on, as the moves sent here hold no button.
    child->setMouseTracking(true);
    window.setMouseTracking(true);
    child->setToolTip(QStringLiteral("Search Item Name"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    child->setAttribute(Qt::WA_UnderMouse, true); // the mouse rests on the control
    SendToolTip(child);
    TBalloonHintWindow* balloon = BalloonHintWindow();
    QVERIFY(balloon && balloon->isVisible());
    QVERIFY(!balloon->FirstMoveSeen());

    // The first move after a balloon appears only sets the flag; it may come from the pointer
    // settling rather than from the user leaving. The move is still handed on to the control, as
    // the recorder shows.
    SendMouse(child, QEvent::MouseMove, Qt::NoButton, 2000, QPoint(20, 20));
    QVERIFY(balloon->isVisible());
    QVERIFY(balloon->FirstMoveSeen());
    QCOMPARE(child->seen, QList<QEvent::Type> {QEvent::MouseMove});
    // The same move on its way to the parent counts once.
    SendMouse(&window, QEvent::MouseMove, Qt::NoButton, 2000, QPoint(30, 30));
    // The stamp is 2000 again, so this counts as the move already seen, though widget and position
    // differ. Were it taken as a second move, one move passed up to a parent would close the
    // balloon at once.
    QVERIFY(balloon->isVisible());
    // A later move hides it.
    SendMouse(child, QEvent::MouseMove, Qt::NoButton, 2010, QPoint(21, 20));
    // The stamp 2010 marks a new move, and with the flag already set one pixel is enough to hide
    // the balloon.
    QVERIFY(!balloon->isVisible());

    // While the mouse stays on the control its hint stays away; once the mouse
    // has left it, resting on it again shows the balloon again, the flag clear.
    SendToolTip(child);
    // The hint stays refused and the plain tooltip must not step in for it. What lifts the refusal
    // is the Leave event below, not the passing of time.
    QVERIFY(!balloon->isVisible());
    QVERIFY(!QToolTip::isVisible());
    // No real mouse moves here, so the attribute and the Leave event are set and sent by hand, in
    // the order Qt would use.
    child->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(child, &leave);
    child->setAttribute(Qt::WA_UnderMouse, true);
    SendToolTip(child);
    QVERIFY(balloon->isVisible());
    QVERIFY(!balloon->FirstMoveSeen());
    // The cycle starts afresh: the move at 3000 only sets the flag and the one at 3010 hides. Had
    // the flag survived from the first balloon, the move at 3000 would already hide this one.
    SendMouse(child, QEvent::MouseMove, Qt::NoButton, 3000, QPoint(22, 20));
    QVERIFY(balloon->isVisible());
    SendMouse(child, QEvent::MouseMove, Qt::NoButton, 3010, QPoint(23, 20));
    QVERIFY(!balloon->isVisible());
}

QTEST_MAIN(TestBalloon)
#include "test_balloon.moc"
