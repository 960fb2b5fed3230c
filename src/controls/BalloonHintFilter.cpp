// The tooltip filter: installed once, it shows a control's hint in the balloon window it owns.
#include "BalloonHintFilter.h"

#include "BalloonHintWindow.h"
#include "BalloonSettings.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

TBalloonHintFilter* HintFilter = nullptr;

void RemoveHintFilter()
{
    delete HintFilter;
    HintFilter = nullptr;
    BalloonSettings().Active = false;
}

} // namespace

TBalloonHintFilter::~TBalloonHintFilter()
{
    delete m_window;
}

TBalloonHintWindow* TBalloonHintFilter::MakeWindow()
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

TBalloonHintFilter* TBalloonHintFilter::Installed()
{
    return HintFilter;
}

void TBalloonHintFilter::Install()
{
    if (HintFilter || !qApp)
        return;
    HintFilter = new TBalloonHintFilter;
    qApp->installEventFilter(HintFilter);
    // The balloon window is a widget: it goes before the application does.
    qAddPostRoutine(RemoveHintFilter);
}

bool TBalloonHintFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        if (watched == m_quiet)
            m_quiet = nullptr;
        return false;
    }
    if (event->type() != QEvent::ToolTip || !BalloonSettings().Active || !watched->isWidgetType())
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
