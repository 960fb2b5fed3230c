// The core's status text, gauge steps and hourglass, passed on to the main window while there is one.
#include "MainWindowProgress.h"

void MainWindowProgress::SetStatus(const QString& text)
{
    if (m_window)
        m_window->SetStatus(text);
}

void MainWindowProgress::StepProgress(int pos, int total)
{
    if (m_window)
        m_window->StepProgress(pos, total);
}

void MainWindowProgress::RestorePointer()
{
    if (m_window)
        m_window->RestorePointer();
}
