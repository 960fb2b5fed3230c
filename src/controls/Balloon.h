#pragma once

// Balloon hints: every hint of the program is shown as a speech balloon with
// a tail to the cursor and a dithered shadow.
//
// The settings are shared by every TBalloonHint and every balloon; a
// TBalloonHint only reads and writes them, so they outlive the component that
// set them. InstallBalloonHints, run right after the application object is
// made, gives them their start-up values and makes the balloon the program's
// hint window: an application-wide filter takes every tooltip request.

#include "BalloonGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QPainter;
class TBalloonMouseFilter;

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

// The component placed on a form to set the balloons up. It has no state of
// its own; creating one sets Shape back to bsRoundRect.
class TBalloonHint : public QObject
{
    Q_OBJECT
public:
    explicit TBalloonHint(QObject* parent = nullptr);

    // Whether the program's hints are balloons (true) or the toolkit's plain tooltips.
    bool Active() const;
    void SetActive(bool active);
    // A positive value is a width in pixels; -n is one n-th of the screen width.
    int MaxWidth() const;
    void SetMaxWidth(std::int16_t value);
    // Derived from MaxWidth whenever it is set.
    int EffectiveMaxWidth() const;
    TBalloonPosition Position() const;
    void SetPosition(TBalloonPosition position);
    // 0..16; a value outside is brought into that range.
    int ShadowDepth() const;
    void SetShadowDepth(int depth);
    TBalloonShape Shape() const;
    void SetShape(TBalloonShape shape);
};

// Start-up: the settings get their start-up values (MaxWidth -4 of the
// primary screen, bpAboveRight, ShadowDepth 8, bsRoundRect), the shadow
// pattern is built and the balloons are switched on.
void InstallBalloonHints();
// The program's balloon window, made by the first balloon; null before.
class TBalloonHintWindow;
TBalloonHintWindow* BalloonHintWindow();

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
    TTextExtent Extent;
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

// The window that shows one hint. It never takes the mouse or the focus and
// never erases its background: it shows the copy of the screen taken before it
// was shown, with the balloon drawn over it.
class TBalloonHintWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TBalloonHintWindow(QWidget* parent = nullptr);
    ~TBalloonHintWindow() override;

    // The placement used on screen; differs from Position near the screen's edges.
    TBalloonPosition ShownPosition = bpAboveRight;

    QString Text() const { return m_text; }
    // Sets the text and sizes the window for it (SizeToText at the cursor).
    void SetText(const QString& text);
    // Sizes the window for its text with the cursor at `cursor`.
    void SizeToText(QPoint cursor);
    // Shows the balloon at the mouse cursor.
    void ShowBalloon(const QString& text);
    // Shows the balloon as for a cursor at `cursor`.
    void ShowBalloonAt(const QString& text, QPoint cursor);
    void HideBalloon();

    // The shapes for the current size and ShownPosition.
    TBalloonShapes Shapes() const;
    // The copy of the screen behind the window, taken before it was shown.
    QImage Behind() const { return m_behind; }
    // What PaintBalloon puts on the window.
    QImage PaintBalloon() const;
    // Whether the mouse filter has seen its first mouse move since the balloon was shown.
    bool FirstMoveSeen() const { return m_firstMoveSeen; }

signals:
    void BalloonHidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TBalloonMouseFilter;
    void MouseMoveSeen();

    QString m_text;
    QImage m_behind;
    QRect m_behindRect; // where on the screen m_behind was taken
    bool m_firstMoveSeen = false;
    TBalloonMouseFilter* m_filter;
    QTimer m_hideTimer;
};

// Watches the program's mouse while a balloon is visible: a button press hides
// it; the first move only sets the flag, every later move hides it. Keys, the
// wheel and leaving the program hide it too. Every event is passed on.
class TBalloonMouseFilter : public QObject
{
    Q_OBJECT
public:
    explicit TBalloonMouseFilter(TBalloonHintWindow* window);

    // What one event does to the balloon.
    void BalloonMouseFilter(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TBalloonHintWindow* m_window;
    // One move reaches the window and then its widgets; it counts once.
    qint64 m_lastMoveTime = -1;
    QPointF m_lastMovePos;
};
