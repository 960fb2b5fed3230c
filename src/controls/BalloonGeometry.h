// A balloon hint's geometry: its size for a text, its place and flips at the cursor, and the shapes it is drawn from.
// Pure arithmetic, shared by the hint window and the tests.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>

// Where the balloon lies relative to the cursor: vertical = value / 2
// (0 above, 1 below), horizontal = value % 2 (0 left, 1 right).
enum TBalloonPosition : int { bpAboveLeft = 0, bpAboveRight = 1, bpBelowLeft = 2, bpBelowRight = 3 };
// The outline of the balloon's body.
enum TBalloonShape : int { bsRoundRect = 0, bsRectangle = 1 };

// The shadow's offset in pixels, right and down; 0 draws no shadow.
constexpr int MinShadowDepth = 0;
constexpr int MaxShadowDepth = 16;
// The narrowest balloon, whatever its text.
constexpr int MinBalloonWidth = 61;
// The corner ellipse of a round body.
constexpr int BalloonCornerEllipse = 20;

inline int BalloonVertical(TBalloonPosition p)
{
    return static_cast<int>(p) / 2;
}
inline int BalloonHorizontal(TBalloonPosition p)
{
    return static_cast<int>(p) % 2;
}
inline TBalloonPosition MakeBalloonPosition(int horizontal, int vertical)
{
    return static_cast<TBalloonPosition>(horizontal + 2 * vertical);
}

// A rectangle as left, top, right, bottom, right and bottom exclusive: the
// balloon's shapes are given so, and QRect's inclusive right() would blur them.
struct TEdges
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TEdges Moved(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    QRect ToRect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TEdges&) const = default;
};

// The stored MaxWidth and the width it allows.
struct TMaxWidth
{
    int MaxWidth = 0;
    int EffectiveMaxWidth = 0;
    bool operator==(const TMaxWidth&) const = default;
};

// Setting MaxWidth to v on a screen screenWidth pixels wide: a value at least
// the screen's width stores the screen's width; a negative value -n allows one
// n-th of the screen.
TMaxWidth ApplyMaxWidth(std::int16_t v, int screenWidth);

// The size of the hint text word-wrapped to a width.
struct TWrappedTextSize
{
    int Width = 0; // the widest line
    int Height = 0; // all lines
    int Lines = 0;
};
// Measures the hint text word-wrapped to the given width.
using TTextMeasure = std::function<TWrappedTextSize(int wrapWidth)>;

struct TBalloonSize
{
    QSize Size;
    int WrapWidth = 0; // the width the text was wrapped to
};

// SizeToText: the balloon's window size for a text, with the cursor at
// screen x cursorX. A single line is as wide as it is; several lines take the
// whole wrapping width.
TBalloonSize SizeToText(int shadowDepth, int cursorX, int screenWidth, int effectiveMaxWidth,
                        const TTextMeasure& measure);

// The rectangle (0, 0, size) moved so that the corner for `position` lies at the cursor.
QRect OffsetForPosition(QSize size, QPoint cursor, TBalloonPosition position);

struct TBalloonPlace
{
    QRect Rect;
    TBalloonPosition ShownPosition = bpAboveRight;
};

// The balloon's place on a screen: first at `position`; a balloon that would
// leave the screen at the bottom goes above, at the top below (this test
// wins), at the right to the left, at the left to the right (this test wins).
// There is no further clamping.
TBalloonPlace PlaceBalloon(QSize size, QPoint cursor, TBalloonPosition position, const QRect& screen);

// The pieces a balloon is drawn from, in window coordinates.
struct TBalloonShapes
{
    TEdges Body;
    std::array<QPoint, 3> Tail; // tip, then the two base points
    TEdges Seam; // hides the body's outline where the tail joins it
    TEdges TextRect;
    bool operator==(const TBalloonShapes&) const = default;
};

// ComputeShapes for a window of `size` with the tail at `shownPosition`.
TBalloonShapes ComputeShapes(QSize size, int shadowDepth, TBalloonPosition shownPosition);
// The shapes moved by (offset, offset), as the shadow copy is drawn.
TBalloonShapes MovedShapes(const TBalloonShapes& shapes, int offset);
