// The program's name, version and caption, as its windows show them.
#pragma once

#include <QString>

// The program's name and version, as its windows show them.
inline QString ProgramName()
{
    return QStringLiteral("Hoardex V 1.10");
}

// The caption of the main window and the load dialog.
inline QString ProgramCaption()
{
    return ProgramName() + QStringLiteral(" For Windows");
}
