// The balloon window: the screen grabbed behind it, sizing and placing at the cursor, painting, hiding.
#include "BalloonHintWindow.h"

#include "BalloonMouseFilter.h"
#include "BalloonPainting.h"
#include "BalloonSettings.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

// Shows one hint as a window that imitates transparency by painting a copy of the screen under the
// balloon. Showing sizes the window for the text, places it, copies the screen there and only then
// makes it visible. While it is up, an application-wide mouse filter and a timer can each hide it.
// Hiding by either route ends in the hide event, which removes the filter, stops the timer and
// announces that the balloon is gone.
QRect ScreenRectAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

// The platform hint window's font.
QFont HintFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

// How long a balloon stays when the mouse rests, as the toolkit's own tooltips do.
int HideDelay(const QString& text)
{
    // Milliseconds: a text of 25 characters stays for 10000 + 40 * 25 = 11000, or 11 seconds.
    return 10000 + 40 * static_cast<int>(text.size());
}

// A copy of the screen in `rect`; what lies off every screen stays white.
QImage GrabScreen(const QRect& rect)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return image;
    const QRect geometry = screen->geometry();
    const QRect part = rect & geometry;
    if (part.isEmpty())
        return image;
    const QPixmap grabbed
        = screen->grabWindow(0, part.x() - geometry.x(), part.y() - geometry.y(), part.width(), part.height());
    if (grabbed.isNull())
        return image;
    QImage got = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    if (got.size() != part.size()) // a screen of higher density gives more pixels
        got = got.scaled(part.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The copy keeps the screen's density, which would draw it at a fraction
    // of its size: here one pixel is one point, as in the balloon's own image.
    got.setDevicePixelRatio(1.0);
    QPainter painter(&image);
    painter.drawImage(part.topLeft() - rect.topLeft(), got);
    return image;
}

} // namespace

TBalloonHintWindow::TBalloonHintWindow(QWidget* parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    , m_filter(new TBalloonMouseFilter(this))
{
    setObjectName(QStringLiteral("BalloonHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Promises that painting covers every pixel, which paintEvent keeps by drawing an image of the
    // window's full size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setFont(HintFont());
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &TBalloonHintWindow::HideBalloon);
}

TBalloonHintWindow::~TBalloonHintWindow()
{
    // The hideEvent override no longer runs once this body has finished, so the filter is taken
    // off here. The application may already be gone, hence the test.
    if (qApp)
        qApp->removeEventFilter(m_filter);
}

void TBalloonHintWindow::SetText(const QString& text)
{
    m_text = text;
    SizeToText(QCursor::pos());
}

void TBalloonHintWindow::SizeToText(QPoint cursor)
{
    const QRect screen = ScreenRectAt(cursor);
    const QFont hintFont = font();
    const QString text = m_text;
    // The cursor is made relative to its screen: at x 2000 on a screen that starts at 1920 it
    // counts as 80. The leading :: reaches the free function, which this method's name would
    // otherwise hide.
    const TBalloonSize size = ::SizeToText(BalloonSettings().ShadowDepth, cursor.x() - screen.x(), screen.width(),
                                           BalloonSettings().EffectiveMaxWidth,
                                           [&](int wrap) { return LayoutBalloonText(text, hintFont, wrap).Extent; });
    resize(size.Size);
}

void TBalloonHintWindow::ShowBalloon(const QString& text)
{
    ShowBalloonAt(text, QCursor::pos());
}

void TBalloonHintWindow::ShowBalloonAt(const QString& text, QPoint cursor)
{
    m_text = text;
    // Size comes first because the placement reads size(), and ShownPosition must be set before
    // painting because Shapes takes the tail's side from it.
    SizeToText(cursor);
    const TBalloonPlace place = PlaceBalloon(size(), cursor, BalloonSettings().Position, ScreenRectAt(cursor));
    ShownPosition = place.ShownPosition;

    // The screen behind the new place, before the window covers it. Where the
    // balloon already stands, the screen shows the balloon: that part comes
    // from the copy taken when it was shown.
    QImage behind = GrabScreen(place.Rect);
    if (isVisible() && !m_behind.isNull()) {
        const QRect overlap = place.Rect & m_behindRect;
        if (!overlap.isEmpty()) {
            QPainter p(&behind);
            p.drawImage(overlap.topLeft() - place.Rect.topLeft(), m_behind,
                        QRect(overlap.topLeft() - m_behindRect.topLeft(), overlap.size()));
        }
    }
    // Replaced only now, since the overlap above is still read from the old copy and its old
    // rectangle.
    m_behind = behind;
    m_behindRect = place.Rect;

    move(place.Rect.topLeft());
    if (!isVisible())
        show();
    raise();
    update();
    // Each showing, even of a balloon already visible, allows one mouse move again and restarts
    // the full delay below.
    m_firstMoveSeen = false;
    qApp->removeEventFilter(m_filter);
    // Installed last, the filter sees events before the application's earlier filters do.
    qApp->installEventFilter(m_filter);
    m_hideTimer.start(HideDelay(text));
}

void TBalloonHintWindow::HideBalloon()
{
    if (isVisible())
        hide();
}

TBalloonShapes TBalloonHintWindow::Shapes() const
{
    return ComputeShapes(size(), BalloonSettings().ShadowDepth, ShownPosition);
}

QImage TBalloonHintWindow::PaintBalloon() const
{
    // White is the base for a window painted before any screen copy was taken.
    QImage behind(size(), QImage::Format_RGB32);
    behind.fill(Qt::white);
    if (!m_behind.isNull()) {
        QPainter p(&behind);
        p.drawImage(0, 0, m_behind);
    }
    TBalloonLook look;
    look.ShadowDepth = BalloonSettings().ShadowDepth;
    look.Shape = BalloonSettings().Shape;
    look.Text = m_text;
    look.Font = font();
    return ComposeBalloon(behind, Shapes(), look);
}

void TBalloonHintWindow::paintEvent(QPaintEvent*)
{
    // Composed off screen and copied in one step: no flicker.
    QPainter painter(this);
    painter.drawImage(0, 0, PaintBalloon());
}

void TBalloonHintWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (qApp)
        qApp->removeEventFilter(m_filter);
    m_hideTimer.stop();
    // The tooltip filter listens to this to keep the hint from coming straight back while the
    // mouse is still on its control.
    emit BalloonHidden();
}

void TBalloonHintWindow::MouseMoveSeen()
{

    // The mouse filter has already dropped repeats of the same move, so the second call here means
    // a second real move.
    if (!m_firstMoveSeen)
        m_firstMoveSeen = true;
    else
        HideBalloon();
}
