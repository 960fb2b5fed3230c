#pragma once

#include <QString>

#include <optional>

// The program's main routine: creates the windows, reads the readme, runs the
// load dialog and then the main window. Returns the process exit code.
int RunHoardex(int argc, char** argv);
// The main routine once the application object exists: windows, readme, load
// dialog, main window. Returns the exit code.
int RunStartup();

// The steps of the main routine, for tests: the windows, created hidden in
// their order, and the readme copied into the About box. ReadReadme returns
// an error text when the readme cannot be read.
void CreateWindows();
// The main window's four dialogs (search, value range, print/save, About),
// each made unless it exists; nothing without the main window, which owns
// them. The About box gets the readme text last read.
void CreateHiddenWindows();
void DestroyWindows();
QString ReadmeFileName();
std::optional<QString> ReadReadme(const QString& fileName);
