// The program's main routine and its steps: the hooks, the readme, the load dialog, the main window.
#pragma once

#include "files/TLoad.h"

#include <QString>

#include <optional>

class TIList;
class TProgramWindows;

// The program's main routine: installs the program's hooks, reads the
// readme, runs the load dialog and then the main window. Returns the process
// exit code.
int RunHoardex(int argc, char** argv);
// The main routine once the application object exists: readme, load dialog
// (or `startFile`, opened without it when it can be read), main window, all
// in `windows`, over the run's list. Returns the exit code.
int RunStartup(TProgramWindows& windows, const QString& startFile = QString());

// The core's messages appear as message boxes and its progress in the main
// window's status bar; installed once where the program starts, removed where
// it ends (tests install them for themselves).
void InstallProgramHooks();
void RemoveProgramHooks();
// The program's progress sink reports to `window` (null: to none) until the
// window goes or another is named.
void ReportProgressTo(TIList* window);

// The steps of the main routine, for tests. ReadReadme returns an error text
// when the readme cannot be read; read, its text is kept for the main windows
// made later and goes into the About box of `window`, when one is named.
QString ReadmeFileName();
std::optional<QString> ReadReadme(const QString& fileName, TIList* window = nullptr);
// The readme text last read.
const QString& ReadmeText();

// The outcome of the load dialog at start-up: how it closed, or the text of
// an icon file that failed to load.
struct TLoadOutcome
{
    int outcome = TLoad::Closed;
    QString error;
};
// Empties the table of the windows' catalogue, loads the kind icons and runs
// the load dialog, making the main window while it waits. On Opened
// the table is filled and the main window opened. With a `startFile`, that file is opened without the dialog;
// when it cannot be read the dialog follows, proposing it. Without one, the
// dialog proposes the file last opened or saved, or the sample catalogue.
TLoadOutcome ShowLoadDialog(TProgramWindows& windows, const QString& startFile = QString());
