// Splitting the readme into lines of at most 255 characters, in the Windows character set, and reading it.
#include "Readme.h"

#include "SafeFile.h"
#include "catalogue/Cp1252.h"

#include <QDir>

#include <algorithm>

// Finds line ends and cuts over-long lines on the raw bytes, decoding each piece only afterwards,
// so the length limit counts bytes.
QStringList SplitReadmeLines(std::string_view bytes)
{
    QStringList lines;
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    while (start < n) {
        std::size_t end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        // Only the kept text is shortened: end stays at the line's real end, so the excess is
        // dropped, not carried into another line.
        const std::size_t len = std::min<std::size_t>(end - start, MaxLineLen);
        lines.push_back(AnsiToUnicode(bytes.substr(start, len)));
        if (end < n && bytes[end] == '\r')
            ++end;
        // Tested after the CR, so CR LF counts once, while LF LF leaves an empty line between.
        if (end < n && bytes[end] == '\n')
            ++end;
        start = end;
    }
    return lines;
}

TReadmeRead ReadReadmeFile(const QString& fileName)
{
    TReadmeRead result;
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(fileName, bytes)) {
        result.Error = QStringLiteral("Cannot read the help file %1: %2.")
                           .arg(QDir::toNativeSeparators(fileName), error.Message());
        return result;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // An empty file gives an empty Text with no Error.
    result.Text = SplitReadmeLines(text).join(QLatin1Char('\n'));
    return result;
}
