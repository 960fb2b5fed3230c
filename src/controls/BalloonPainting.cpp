// Drawing a balloon on images: the dither pattern, the text's lines, the body and tail, the composed picture.
#include "BalloonPainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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
