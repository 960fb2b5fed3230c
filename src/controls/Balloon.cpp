#include "Balloon.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The settings shared by every balloon.
struct TBalloonSettings
{
    bool Active = false;
    int MaxWidth = -4;
    int EffectiveMaxWidth = 160;
    TBalloonPosition Position = bpAboveRight;
    int ShadowDepth = 8;
    TBalloonShape Shape = bsRoundRect;
};
TBalloonSettings Settings;

QRect ScreenRectAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

int PrimaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 640;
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
    QPainter painter(&image);
    painter.drawImage(part.topLeft() - rect.topLeft(), got);
    return image;
}

// Takes the program's tooltip requests while the balloons are on.
class TBalloonHintFilter : public QObject
{
public:
    using QObject::QObject;
    ~TBalloonHintFilter() override { delete m_window; }

    TBalloonHintWindow* Window() const { return m_window; }
    TBalloonHintWindow* MakeWindow()
    {
        if (!m_window) {
            m_window = new TBalloonHintWindow;
            QObject::connect(m_window, &TBalloonHintWindow::BalloonHidden, this, [this] {
                // A hint that went away stays away while the mouse is on its control.
                m_quiet = m_shownFor && m_shownFor->underMouse() ? m_shownFor : nullptr;
            });
        }
        return m_window;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Leave) {
            if (watched == m_quiet)
                m_quiet = nullptr;
            return false;
        }
        if (event->type() != QEvent::ToolTip || !Settings.Active || !watched->isWidgetType())
            return false;
        QWidget* holder = static_cast<QWidget*>(watched);
        QString hint = holder->toolTip();
        // A scroll area hands its viewport's requests to itself without the filter seeing them.
        if (hint.isEmpty())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(holder->parentWidget()))
                if (area->viewport() == holder) {
                    holder = area;
                    hint = area->toolTip();
                }
        if (hint.isEmpty()) {
            // Nothing on the way up to the window has a hint: none is shown.
            if (holder->isWindow() && m_window)
                m_window->HideBalloon();
            return false;
        }
        event->accept();
        if (holder == m_quiet)
            return true;
        // The control's balloon is up already: it stays where it is.
        if (holder == m_shownFor && m_window && m_window->isVisible() && m_window->Text() == hint)
            return true;
        m_shownFor = holder;
        MakeWindow()->ShowBalloon(hint);
        return true;
    }

private:
    TBalloonHintWindow* m_window = nullptr;
    QPointer<QWidget> m_shownFor; // the control whose hint is shown
    QPointer<QWidget> m_quiet; // the control whose hint was hidden while the mouse is on it
};

TBalloonHintFilter* HintFilter = nullptr;

void RemoveHintFilter()
{
    delete HintFilter;
    HintFilter = nullptr;
    Settings.Active = false;
}

void EnsureHintFilter()
{
    if (HintFilter || !qApp)
        return;
    HintFilter = new TBalloonHintFilter;
    qApp->installEventFilter(HintFilter);
    // The balloon window is a widget: it goes before the application does.
    qAddPostRoutine(RemoveHintFilter);
}

} // namespace

// --- The component ---------------------------------------------------------

TBalloonHint::TBalloonHint(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("BalloonHint"));
    Settings.Shape = bsRoundRect;
}

bool TBalloonHint::Active() const
{
    return Settings.Active && HintFilter;
}

void TBalloonHint::SetActive(bool active)
{
    if (active == Active())
        return;
    // Hints off, the other window class, hints on again: nothing of the old
    // kind stays on screen.
    QToolTip::hideText();
    if (HintFilter && HintFilter->Window())
        HintFilter->Window()->HideBalloon();
    if (active)
        EnsureHintFilter();
    Settings.Active = active && HintFilter;
}

int TBalloonHint::MaxWidth() const
{
    return Settings.MaxWidth;
}

void TBalloonHint::SetMaxWidth(std::int16_t value)
{
    const TMaxWidth rule = ApplyMaxWidth(value, PrimaryScreenWidth());
    Settings.MaxWidth = rule.MaxWidth;
    Settings.EffectiveMaxWidth = rule.EffectiveMaxWidth;
}

int TBalloonHint::EffectiveMaxWidth() const
{
    return Settings.EffectiveMaxWidth;
}

TBalloonPosition TBalloonHint::Position() const
{
    return Settings.Position;
}

void TBalloonHint::SetPosition(TBalloonPosition position)
{
    Settings.Position = position;
}

int TBalloonHint::ShadowDepth() const
{
    return Settings.ShadowDepth;
}

void TBalloonHint::SetShadowDepth(int depth)
{
    Settings.ShadowDepth = std::clamp(depth, MinShadowDepth, MaxShadowDepth);
}

TBalloonShape TBalloonHint::Shape() const
{
    return Settings.Shape;
}

void TBalloonHint::SetShape(TBalloonShape shape)
{
    Settings.Shape = shape;
}

void InstallBalloonHints()
{
    (void)ShadowPattern();
    TBalloonHint setup;
    setup.SetMaxWidth(-4);
    setup.SetPosition(bpAboveRight);
    setup.SetShadowDepth(8);
    setup.SetShape(bsRoundRect);
    setup.SetActive(true);
}

TBalloonHintWindow* BalloonHintWindow()
{
    return HintFilter ? HintFilter->Window() : nullptr;
}

// --- Drawing ---------------------------------------------------------------

QImage MakeShadowPattern()
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    pattern.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0)
                pattern.setPixel(x, y, qRgb(0, 0, 0));
    return pattern;
}

const QImage& ShadowPattern()
{
    static const QImage pattern = MakeShadowPattern();
    return pattern;
}

TBalloonTextLayout LayoutBalloonText(const QString& text, const QFont& font, int wrapWidth)
{
    TBalloonTextLayout result;
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    result.Ascent = metrics.ascent();
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    qreal widest = 0;
    int y = 0;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            result.Lines.push_back({QString(), y});
            y += lineHeight;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrapWidth);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            widest = std::max(widest, line.naturalTextWidth());
            result.Lines.push_back({part, y});
            y += lineHeight;
        }
        layout.endLayout();
    }
    result.Extent.Width = static_cast<int>(std::ceil(widest));
    result.Extent.Height = y;
    result.Extent.Lines = static_cast<int>(result.Lines.size());
    return result;
}

void DrawBalloon(QPainter& painter, const TBalloonShapes& shapes, TBalloonShape shape, int offset, const QColor& fill,
                 const QColor& outline)
{
    const TBalloonShapes s = MovedShapes(shapes, offset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(fill);
    QPen pen(outline);
    pen.setWidth(0); // one pixel, cosmetic
    painter.setPen(pen);
    // The outline runs on the body's first and last columns and rows.
    const QRect body(s.Body.Left, s.Body.Top, s.Body.Width() - 1, s.Body.Height() - 1);
    if (shape == bsRoundRect)
        painter.drawRoundedRect(body, BalloonCornerEllipse / 2, BalloonCornerEllipse / 2, Qt::AbsoluteSize);
    else
        painter.drawRect(body);
    painter.drawPolygon(s.Tail.data(), static_cast<int>(s.Tail.size()));
    // Without an outline, a rectangle covers its area less its last column and row.
    const QRect seam(s.Seam.Left, s.Seam.Top, s.Seam.Width() - 1, s.Seam.Height() - 1);
    if (seam.isValid())
        painter.fillRect(seam, fill);
    painter.restore();
}

QImage ComposeBalloon(const QImage& behind, const TBalloonShapes& shapes, const TBalloonLook& look)
{
    // A: the screen behind the balloon.
    QImage a = behind.convertToFormat(QImage::Format_RGB32);
    if (look.ShadowDepth > 0) {
        // B: the background with every pixel where x + y is even turned black.
        QImage b = a;
        {
            QPainter p(&b);
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.fillRect(b.rect(), QBrush(ShadowPattern()));
        }
        // C: the mask, black where the balloon or its shadow lies.
        QImage c(a.size(), QImage::Format_RGB32);
        c.fill(Qt::white);
        {
            QPainter p(&c);
            DrawBalloon(p, shapes, look.Shape, 0, Qt::black, Qt::black);
            DrawBalloon(p, shapes, look.Shape, look.ShadowDepth, Qt::black, Qt::black);
        }
        // B OR C: white outside the mask, the darkened background inside it.
        {
            QPainter p(&b);
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            p.drawImage(0, 0, c);
        }
        // A AND B: inside the mask every second pixel black, outside it the background.
        {
            QPainter p(&a);
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawImage(0, 0, b);
        }
    }
    QPainter p(&a);
    DrawBalloon(p, shapes, look.Shape, 0, BalloonHintColor(), BalloonFrameColor());
    const TEdges& r = shapes.TextRect;
    const TBalloonTextLayout layout = LayoutBalloonText(look.Text, look.Font, std::max(r.Width(), 1));
    p.setFont(look.Font);
    p.setPen(BalloonTextColor());
    p.setClipRect(r.ToRect());
    for (const TBalloonTextLine& line : layout.Lines)
        p.drawText(QPoint(r.Left, r.Top + line.Y + layout.Ascent), line.Text);
    return a;
}

// --- The window ------------------------------------------------------------

TBalloonHintWindow::TBalloonHintWindow(QWidget* parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    , m_filter(new TBalloonMouseFilter(this))
{
    setObjectName(QStringLiteral("BalloonHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setFont(HintFont());
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &TBalloonHintWindow::HideBalloon);
}

TBalloonHintWindow::~TBalloonHintWindow()
{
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
    const TBalloonSize size
        = ::SizeToText(Settings.ShadowDepth, cursor.x() - screen.x(), screen.width(), Settings.EffectiveMaxWidth,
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
    SizeToText(cursor);
    const TBalloonPlace place = PlaceBalloon(size(), cursor, Settings.Position, ScreenRectAt(cursor));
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
    m_behind = behind;
    m_behindRect = place.Rect;

    move(place.Rect.topLeft());
    if (!isVisible())
        show();
    raise();
    update();
    m_firstMoveSeen = false;
    qApp->removeEventFilter(m_filter);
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
    return ComputeShapes(size(), Settings.ShadowDepth, ShownPosition);
}

QImage TBalloonHintWindow::PaintBalloon() const
{
    QImage behind(size(), QImage::Format_RGB32);
    behind.fill(Qt::white);
    if (!m_behind.isNull()) {
        QPainter p(&behind);
        p.drawImage(0, 0, m_behind);
    }
    TBalloonLook look;
    look.ShadowDepth = Settings.ShadowDepth;
    look.Shape = Settings.Shape;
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
    emit BalloonHidden();
}

void TBalloonHintWindow::MouseMoveSeen()
{

    if (!m_firstMoveSeen)
        m_firstMoveSeen = true;
    else
        HideBalloon();
}

// --- The mouse filter --------------------------------------------------------

TBalloonMouseFilter::TBalloonMouseFilter(TBalloonHintWindow* window)
    : QObject(window)
    , m_window(window)
{
}

bool TBalloonMouseFilter::eventFilter(QObject*, QEvent* event)
{
    BalloonMouseFilter(event);
    return false; // every event goes on unchanged
}

void TBalloonMouseFilter::BalloonMouseFilter(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton
            || mouse->button() == Qt::MiddleButton)
            m_window->HideBalloon();
        break;
    }
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const qint64 time = static_cast<qint64>(mouse->timestamp());
        if (time == m_lastMoveTime && mouse->globalPosition() == m_lastMovePos)
            break; // the same move, on its way from the window to a widget
        m_lastMoveTime = time;
        m_lastMovePos = mouse->globalPosition();
        m_window->MouseMoveSeen();
        break;
    }
    // What the toolkit's own tooltips go away for.
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
        m_window->HideBalloon();
        break;
    default:
        break;
    }
}
