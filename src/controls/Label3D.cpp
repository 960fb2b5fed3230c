// The 3-D label's setters, painting and size, and the caption labels of the main and item windows.
#include "Label3D.h"

#include "Fonts.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <stdexcept>

namespace {

// A caption is a short string.
constexpr int MaxCaptionLen = 255;

} // namespace

// Draws a caption up to three times: a highlight copy and a shadow copy, each shifted, and the
// face on top. The setters store a value and ask for a repaint only when it changes, and
// paintEvent reads the stored values afresh. Painting and sizeHint share TextFlags and Caption, so
// the face is measured by nearly the same rules it is drawn with. Both constructors go through
// Init, which takes the first colours from the palette.
TLabel3D::TLabel3D(QWidget* parent)
    : QLabel(parent)
{
    Init();
}

TLabel3D::TLabel3D(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    Init();
    setText(text);
}

void TLabel3D::Init()
{
    setTextFormat(Qt::PlainText);
    // Transparent: the background is never filled, what lies behind shows
    // around the letters.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    // Read once here: a later palette change does not alter these two colours, while the face
    // colour is looked up at each paint.
    m_colorShadow = palette().color(QPalette::Dark);
    m_colorHighlight = palette().color(QPalette::Light);
}

void TLabel3D::SetTextStyle(T3dStyle style)
{
    if (style == m_textStyle)
        return;
    m_textStyle = style;
    update();
}

void TLabel3D::SetShadowOffset(TShadowOffset offset)
{
    // This test comes before the range check, so 50 is ignored on a raised label but throws on a
    // shadowed one. Set the style first.
    if (offset == m_shadowOffset || m_textStyle != tsShadowed)
        return;
    if (offset < MinShadowOffset || offset > MaxShadowOffset)
        throw std::out_of_range("TLabel3D: ShadowOffset must lie in 1..10");
    m_shadowOffset = offset;
    update();
}

void TLabel3D::SetColorShadow(const QColor& color)
{
    if (color == m_colorShadow)
        return;
    m_colorShadow = color;
    update();
}

void TLabel3D::SetColorHighlight(const QColor& color)
{
    if (color == m_colorHighlight)
        return;
    m_colorHighlight = color;
    update();
}

void TLabel3D::SetShowAccelChar(bool show)
{
    if (show == m_showAccelChar)
        return;
    m_showAccelChar = show;
    // An ampersand takes up width only when it is not a mark, so the size hint changes too.
    updateGeometry();
    update();
}

QColor TLabel3D::FontColor() const
{
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TLabel3D::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    // Set for both groups, so the caption keeps its colour when its window loses the focus.
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(p);
}

QColor TLabel3D::GrayTextColor()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

QString TLabel3D::Caption() const
{
    return text().left(MaxCaptionLen);
}

int TLabel3D::TextFlags(bool accelerators) const
{
    // Aligned as Alignment says, always from the top; tabs expanded; broken
    // between words at the right edge whatever WordWrap says.
    int flags = static_cast<int>(alignment() & Qt::AlignHorizontal_Mask);
    // Any other horizontal alignment, such as justified, falls back to left.
    if (!(flags & (Qt::AlignRight | Qt::AlignHCenter)))
        flags = Qt::AlignLeft;
    flags |= Qt::AlignTop | Qt::TextExpandTabs | Qt::TextWordWrap | Qt::TextDontClip;
    if (accelerators)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

void TLabel3D::DrawCaption(QPainter& painter, const QRect& rect, const QColor& color, bool accelerators) const
{
    painter.setPen(color);
    painter.drawText(rect, TextFlags(accelerators), Caption());
}

void TLabel3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect()); // nothing beyond the label's bounds
    painter.setFont(font());
    const QRect client = rect();
    const QColor face = isEnabled() ? FontColor() : GrayTextColor();

    if (m_textStyle != tsNone) {
        // The sign of d decides which side is lit. Raised (1) puts the highlight at (-1, -1) and
        // the shadow at (1, 1); recessed (-1) swaps them. Shadowed with offset 3 draws just the
        // shadow, at (3, 3).
        int d = 1;
        if (m_textStyle == tsRecessed)
            d = -1;
        else if (m_textStyle == tsShadowed)
            d = m_shadowOffset;
        if (m_textStyle != tsShadowed)
            DrawCaption(painter, client.translated(-d, -d), m_colorHighlight, true);
        DrawCaption(painter, client.translated(d, d), m_colorShadow, true);
    }
    // The face, as a plain label draws it.
    DrawCaption(painter, client, face, m_showAccelChar);
}

QSize TLabel3D::sizeHint() const
{
    const QFontMetrics metrics(font());
    int flags = TextFlags(m_showAccelChar) & ~Qt::TextWordWrap;
    QRect bounds(0, 0, 32767, 32767);
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
        // A wrapped caption is measured at the label's current width, at least 1 so that the
        // rectangle is never empty.
        bounds.setWidth(std::max(width(), 1));
    }
    const QString caption = Caption();
    // An empty caption is measured as a space to get the height of a line; its width is then set
    // to 0.
    QSize size = metrics.boundingRect(bounds, flags, caption.isEmpty() ? QStringLiteral(" ") : caption).size();
    if (caption.isEmpty())
        size.setWidth(0);
    return size;
}

QSize TLabel3D::minimumSizeHint() const
{
    return sizeHint();
}

void SetCaptionLook(TLabel3D* label, const QColor& fontColor, int pixelSize)
{
    label->SetTextStyle(tsRaised);
    label->SetColorShadow(QColor(0, 0, 0));
    label->SetColorHighlight(label->palette().color(QPalette::HighlightedText));
    label->SetFontColor(fontColor);
    label->setFont(TimesFont(pixelSize, true, true));
}

TLabel3D* NewCaptionLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                          const QColor& fontColor, int pixelSize)
{
    auto* l = new TLabel3D(text, parent);
    l->setObjectName(name);
    SetCaptionLook(l, fontColor, pixelSize);
    l->move(left, top);
    // Must follow the look and the text, since the size hint is measured with the label's font.
    l->adjustSize();
    return l;
}
