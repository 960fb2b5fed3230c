// The progress sink that shows the core's long commands in the main window's status bar.
#pragma once

#include "TIList.h"
#include "catalogue/Notify.h"

#include <QPointer>

// The core's long commands report to the main window's status bar: the
// status text, the gauge and the hourglass. Nothing happens while there is
// no main window.
class MainWindowProgress final : public ProgressSink
{
public:
    // The window reported to; null for none. It may go before the sink.
    void SetWindow(TIList* window) { m_window = window; }
    TIList* Window() const { return m_window; }

    void SetStatus(const QString& text) override;
    void StepProgress(int pos, int total) override;
    void RestorePointer() override;

private:
    QPointer<TIList> m_window;
};
