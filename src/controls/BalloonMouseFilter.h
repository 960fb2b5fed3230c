// The filter that hides a visible balloon on a press, a second move, a key, the wheel or leaving the program.
#pragma once

#include <QObject>
#include <QPointF>

class QEvent;
class TBalloonHintWindow;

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
