// The item file last opened or saved, remembered from one run to the next, and the file the load dialog proposes.
#pragma once

#include <QString>

// The item file last opened or saved, kept in the user's settings
// ($XDG_CONFIG_HOME/Hoardex/Hoardex.conf) from one run of the program to the next.
void RememberLastFile(const QString& fileName);
// The remembered file when it still exists, else an empty text.
QString LastFile();
// Forgets the remembered file, as on a first start.
void ForgetLastFile();
// The file the load dialog proposes: the last one opened or saved, or else the
// sample catalogue beside the program.
QString ProposedFile(const QString& programDir);
