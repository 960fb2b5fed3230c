// The progress sink that shows the core's long commands in the main window's status bar.
#pragma once

#include "catalogue/Notify.h"

// The core's long commands report to the main window's status bar: the
// status text, the gauge and the hourglass. Nothing happens while there is
// no main window.
class MainWindowProgress final : public ProgressSink
{
public:
    void SetStatus(const QString& text) override;
    void StepProgress(int pos, int total) override;
    void RestorePointer() override;
};
