// The mouse and key rules that hide a balloon; one move seen by the window and its widgets counts once.
#include "BalloonMouseFilter.h"

#include "BalloonHintWindow.h"

#include <QEvent>
#include <QMouseEvent>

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
