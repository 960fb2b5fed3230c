// How a balloon hint is drawn: colours, the text's layout, the shadow's dither, the picture over the screen behind.
// Painting on images only, so it is tested without a window.
#pragma once

#include "BalloonGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

class QPainter;

// The balloon's fill: the program's hint colour, which it never changes.
inline QColor BalloonHintColor()
{
    return QColor(255, 255, 128);
}
// The body's outline: the window-frame colour.
inline QColor BalloonFrameColor()
{
    return QColor(0, 0, 0);
}
// The text: the hint text colour.
inline QColor BalloonTextColor()
{
    return QColor(0, 0, 0);
}

// The 8 x 8 dither: black where x + y is even, white elsewhere.
const QImage& ShadowPattern();
QImage MakeShadowPattern();

// The hint text laid out at a wrapping width: lines broken between words (or
// inside a word too long for a line), ampersands as they are.
struct TBalloonTextLine
{
    QString Text;
    int Y = 0; // top of the line
};
struct TBalloonTextLayout
{
    std::vector<TBalloonTextLine> Lines;
    TWrappedTextSize Extent;
    int Ascent = 0;
};
TBalloonTextLayout LayoutBalloonText(const QString& text, const QFont& font, int wrapWidth);

// DrawBalloon: the body, the tail and the seam, moved by (offset, offset) when
// offset is positive, filled with `fill` and outlined with `outline`.
void DrawBalloon(QPainter& painter, const TBalloonShapes& shapes, TBalloonShape shape, int offset, const QColor& fill,
                 const QColor& outline);

// What a balloon is painted from.
struct TBalloonLook
{
    int ShadowDepth = 8;
    TBalloonShape Shape = bsRoundRect;
    QString Text;
    QFont Font;
};
// PaintBalloon's composition over `behind`, the screen copy: the dithered
// shadow by bitwise AND and OR, the balloon in the hint colour, the text.
QImage ComposeBalloon(const QImage& behind, const TBalloonShapes& shapes, const TBalloonLook& look);
