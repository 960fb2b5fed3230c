// The window that shows one balloon hint over a copy of the screen behind it.
#pragma once

#include "BalloonGeometry.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

class TBalloonMouseFilter;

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
