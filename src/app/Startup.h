// The program's main routine and its steps: the hooks, the readme, the load dialog, the main window.
#pragma once

#include "files/TLoad.h"

#include <QString>

#include <optional>

class TCatalogue;

// The program's main routine: installs the program's hooks, reads the
// readme, runs the load dialog and then the main window. Returns the process
// exit code.
int RunHoardex(int argc, char** argv);
// The main routine once the application object exists: readme, load dialog
// (or `startFile`, opened without it when it can be read), main window, all
// over `catalogue`, the run's list. Returns the exit code.
int RunStartup(TCatalogue& catalogue, const QString& startFile = QString());

// The core's messages appear as message boxes and its progress in the main
// window's status bar; installed once where the program starts, removed where
// it ends (tests install them for themselves).
void InstallProgramHooks();
void RemoveProgramHooks();

// The steps of the main routine, for tests: the windows over `catalogue`,
// created hidden in their order, and the readme copied into the About box. ReadReadme returns
// an error text when the readme cannot be read.
void CreateWindows(TCatalogue& catalogue);
// The main window's four dialogs (search, value range, print/save, About),
// each made unless it exists; nothing without the main window, which owns
// them. The About box gets the readme text last read.
void CreateHiddenWindows();
void DestroyWindows();
QString ReadmeFileName();
std::optional<QString> ReadReadme(const QString& fileName);
// The readme text last read.
const QString& ReadmeText();

// The outcome of the load dialog at start-up: how it closed, or the text of
// an icon file that failed to load.
struct TLoadOutcome
{
    int outcome = TLoad::Closed;
    QString error;
};
// Empties the catalogue's table, loads the kind icons and runs the load
// dialog, making the main window over the catalogue while it waits. On Opened
// the table is filled and the main window opened. With a `startFile`, that file is opened without the dialog;
// when it cannot be read the dialog follows, proposing it. Without one, the
// dialog proposes the file last opened or saved, or the sample catalogue.
TLoadOutcome ShowLoadDialog(TCatalogue& catalogue, const QString& startFile = QString());
