// The readme, the program's help text: its lines and reading the file whole.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

// The readme, the program's help text: one line per file line (CR LF, CR or
// LF ends it; a last line without an end counts too), each cut to 255
// characters, in the Windows character set.
QStringList SplitReadmeLines(std::string_view bytes);

struct TReadmeRead
{
    QString Text; // the lines joined by line feeds
    std::optional<QString> Error; // set when the file could not be read
};
// Reads the readme file whole.
TReadmeRead ReadReadmeFile(const QString& fileName);
