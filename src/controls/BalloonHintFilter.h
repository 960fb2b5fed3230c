// The application-wide filter that turns every tooltip request into the program's balloon.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TBalloonHintWindow;

// Replaces the toolkit's tooltips while the balloons are on: an
// application-wide filter that takes every tooltip request and shows the
// control's hint in the program's balloon window, which it owns.
class TBalloonHintFilter : public QObject
{
public:
    using QObject::QObject;
    ~TBalloonHintFilter() override;

    TBalloonHintWindow* Window() const { return m_window; }
    TBalloonHintWindow* MakeWindow();

    // The one filter of the program, or null before the balloons were first switched on.
    static TBalloonHintFilter* Installed();
    // Installs the filter unless it is there; it goes before the application does.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TBalloonHintWindow* m_window = nullptr;
    QPointer<QWidget> m_shownFor; // the control whose hint is shown
    QPointer<QWidget> m_quiet; // the control whose hint was hidden while the mouse is on it
};
