// The text file that saved items go to, written in place, created or appended to.
#pragma once

#include "files/IoError.h"

#include <QString>

#include <string_view>
#include <vector>

// The text file that saved items go to. Bytes are written as they are held,
// each line ended by CR LF. Unlike the data file, the text file is written in
// place: appending must add to the very file, and a write that fails part-way
// (a full disk) keeps what was written before it.
class TTextOutFile
{
public:
    TTextOutFile() = default;
    ~TTextOutFile();
    TTextOutFile(const TTextOutFile&) = delete;
    TTextOutFile& operator=(const TTextOutFile&) = delete;

    // Creates the file, or empties an existing one.
    TIoError Create(const QString& path);
    // Opens an existing file to add to its end. When the last 128 bytes hold
    // an end-of-file mark (Ctrl-Z, 26), the file is first cut at the first one.
    TIoError Append(const QString& path);

    bool IsOpen() const { return m_fd >= 0; }

    // The first error sticks: every later write returns it and writes nothing.
    TIoError Write(std::string_view bytes);
    TIoError WriteLine(std::string_view bytes);
    // Writes out what is buffered and closes the file; the first error of the
    // file's life, if any.
    TIoError Close();

private:
    TIoError Flush();

    int m_fd = -1;
    QString m_path;
    TIoError m_error;
    std::vector<char> m_buffer;
};

// Opens the output file as the print/save dialog does: with append, the file
// is opened for appending and created only when it does not exist (any other
// failure is returned and the file stays as it was); without, it is created.
// An empty name is a file that cannot be created. `creating`, when given, is
// set to whether the failure came from creating the file, rather than from
// one that is there and could not be opened for appending.
TIoError OpenTextOutput(TTextOutFile& file, const QString& path, bool append, bool* creating = nullptr);
