// The balloon's arithmetic: MaxWidth, the size for a text, the place and flips at the cursor, the shapes.
#include "BalloonGeometry.h"

#include <algorithm>
#include <cstdlib>

// Turns settings, a measured text and a cursor point into numbers the window and painter use.
// ApplyMaxWidth yields the width limit that SizeToText takes; the resulting size goes to
// PlaceBalloon, whose ShownPosition then decides in ComputeShapes which corner carries the tail.
// Nothing is stored between calls, so the caller must pass the same shadow depth to SizeToText and
// ComputeShapes, or the text area no longer matches the wrapped text.
TMaxWidth ApplyMaxWidth(std::int16_t v, int screenWidth)
{
    TMaxWidth result;
    result.MaxWidth = v < screenWidth ? v : screenWidth;
    // Zero takes this branch too, so the division below never sees it. With -4 on a 1920 pixel
    // screen the effective width is 480.
    if (result.MaxWidth >= 0)
        result.EffectiveMaxWidth = result.MaxWidth;
    else
        result.EffectiveMaxWidth = screenWidth / std::abs(result.MaxWidth);
    return result;
}

TBalloonSize SizeToText(int shadowDepth, int cursorX, int screenWidth, int effectiveMaxWidth,
                        const TTextMeasure& measure)
{
    // 15 for the tail's strip plus a 10 pixel text margin on both sides, the same numbers
    // ComputeShapes takes off again.
    const int extra = shadowDepth + 35;
    // The roomier side of the cursor sets the limit, since PlaceBalloon can flip the balloon to
    // that side.
    const int space = std::max(cursorX, screenWidth - cursorX);
    const int available = std::min(effectiveMaxWidth, space);
    // A width allowing no text at all still wraps at one pixel, never at none.
    const int wrap = std::max(available - extra, 1);
    const TWrappedTextSize text = measure(wrap);
    const int textWidth = text.Lines > 1 ? wrap : text.Width;
    TBalloonSize result;
    result.WrapWidth = wrap;
    // At the minimum of 61 and shadow depth 16 the body still ends at column 45, beyond the tail's
    // base at 41.
    result.Size = QSize(std::max(textWidth + extra, MinBalloonWidth), text.Height + 40 + shadowDepth);
    return result;
}

QRect OffsetForPosition(QSize size, QPoint cursor, TBalloonPosition position)
{
    const int w = size.width();
    const int h = size.height();
    switch (position) {
    case bpAboveLeft:
        return QRect(cursor.x() - w, cursor.y() - h, w, h);
    case bpAboveRight:
        return QRect(cursor.x(), cursor.y() - h, w, h);
    case bpBelowLeft:
        return QRect(cursor.x() - w, cursor.y(), w, h);
    case bpBelowRight:
        break;
    }
    return QRect(cursor.x() + 1, cursor.y() + 1, w, h);
}

TBalloonPlace PlaceBalloon(QSize size, QPoint cursor, TBalloonPosition position, const QRect& screen)
{
    TBalloonPlace place;
    place.ShownPosition = position;
    place.Rect = OffsetForPosition(size, cursor, position);

    const int left = place.Rect.x();
    const int top = place.Rect.y();
    const int right = left + size.width(); // exclusive
    const int bottom = top + size.height(); // exclusive
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();

    int vertical = BalloonVertical(position);
    int horizontal = BalloonHorizontal(position);
    // All four tests look at the first placement, not at a flipped one. On a 1920 pixel screen, a
    // 200 wide balloon right of x = 1900 would end at 2100, so it flips left and starts at 1700.
    if (bottom > screenBottom)
        vertical = 0;
    if (top < screen.y())
        vertical = 1;
    if (right > screenRight)
        horizontal = 0;
    if (left < screen.x())
        horizontal = 1;

    place.ShownPosition = MakeBalloonPosition(horizontal, vertical);
    if (place.ShownPosition != position)
        place.Rect = OffsetForPosition(size, cursor, place.ShownPosition);
    return place;
}

TBalloonShapes ComputeShapes(QSize size, int shadowDepth, TBalloonPosition shownPosition)
{
    const int W = size.width();
    const int H = size.height();
    const int d = shadowDepth;
    const bool tailLeft = BalloonHorizontal(shownPosition) == 1; // balloon right of the cursor
    const bool tailTop = BalloonVertical(shownPosition) == 1; // balloon below the cursor

    TBalloonShapes s;
    // The d pixels left free at the right and bottom hold the shadow copy.
    s.Body = TEdges {0, 0, W - d - 15, H - d - 19}.Moved(tailLeft ? 15 : 0, tailTop ? 19 : 0);

    QPoint& p0 = s.Tail[0];
    QPoint& p1 = s.Tail[1];
    QPoint& p2 = s.Tail[2];
    switch (shownPosition) {
    case bpAboveLeft:
        p0 = QPoint(W - d, H - d);
        p1 = p0 + QPoint(-21, -20);
        p2 = p0 + QPoint(-41, -20);
        // On the left-hand positions p2 is the left base point, so it gives the seam's left edge.
        s.Seam = {p2.x() + 2, s.Body.Bottom - 1, p1.x() - 1, s.Body.Bottom + 1};
        break;
    case bpAboveRight:
        p0 = QPoint(0, H - d);
        p1 = p0 + QPoint(21, -20);
        p2 = p0 + QPoint(41, -20);
        s.Seam = {p1.x() + 1, s.Body.Bottom - 1, p2.x() - 1, s.Body.Bottom + 1};
        break;
    case bpBelowLeft:
        p0 = QPoint(W - d, 0);
        p1 = p0 + QPoint(-21, 19);
        p2 = p0 + QPoint(-41, 19);
        s.Seam = {p2.x() + 2, s.Body.Top, p1.x() - 1, s.Body.Top + 2};
        break;
    case bpBelowRight:
        p0 = QPoint(0, 0);
        p1 = QPoint(21, 19);
        p2 = QPoint(41, 19);
        s.Seam = {p1.x() + 1, s.Body.Top, p2.x() - 1, s.Body.Top + 2};
        break;
    }
    s.TextRect = {s.Body.Left + 10, s.Body.Top + 10, s.Body.Right - 10, s.Body.Bottom - 10};
    return s;
}

TBalloonShapes MovedShapes(const TBalloonShapes& shapes, int offset)
{
    TBalloonShapes s = shapes;
    if (offset <= 0)
        return s;
    s.Body = s.Body.Moved(offset, offset);
    s.Seam = s.Seam.Moved(offset, offset);
    for (QPoint& p : s.Tail)
        p += QPoint(offset, offset);
    s.TextRect = s.TextRect.Moved(offset, offset);
    return s;
}
