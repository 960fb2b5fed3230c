// The program's command line: --help, --version and the file to open, read before any window system is reached.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program's command line asks for. Read before any window system is
// reached, so that --help and --version work without a display.
struct TCommandLine
{
    // Set when the program ends at once: 0 after --help or --version, 2 for
    // a command line it cannot take.
    std::optional<int> ExitCode;
    QString Output; // for standard output
    QString Error; // for standard error
    QString FileName; // the file to open, empty for none
};

// Reads `arguments` (the program's name first). Qt's own window-system options
// (-platform, -style, ...) are let through for the application object. Help
// text needs an application object; ParseCommandLine makes a console one for
// the moment when none exists.
TCommandLine ParseCommandLine(const QStringList& arguments);

// The arguments of main() as text.
QStringList ArgumentList(int argc, char** argv);
