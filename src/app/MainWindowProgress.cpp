// The core's status text, gauge steps and hourglass, passed on to the main window while there is one.
#include "MainWindowProgress.h"

#include "TIList.h"

void MainWindowProgress::SetStatus(const QString& text)
{
    ::SetStatus(text);
}

void MainWindowProgress::StepProgress(int pos, int total)
{
    ::StepProgress(pos, total);
}

void MainWindowProgress::RestorePointer()
{
    if (IList)
        IList->RestorePointer();
}
