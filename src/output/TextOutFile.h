// The text file that saved items go to, written safely, created or appended to.
#pragma once

#include "files/IoError.h"

#include <QString>

#include <memory>
#include <string_view>

class SafeFileWriter;

// The text file that saved items go to. Bytes are written as they are held,
// each line ended by CR LF. The file is written as every file of the program
// is (SafeFileWriter): the new contents, the old ones first when appending,
// replace the old file only once they are whole, so a write that fails
// part-way (a full disk) or a program killed half way leaves the old file as
// it was.
class TTextOutFile
{
public:
    TTextOutFile();
    ~TTextOutFile();
    TTextOutFile(const TTextOutFile&) = delete;
    TTextOutFile& operator=(const TTextOutFile&) = delete;

    // Creates the file, or replaces an existing one.
    TIoError Create(const QString& path);
    // Opens a file to add to its end (a file that is not there is made).
    // End-of-file padding at its end (a Ctrl-Z, 26, followed by nothing but
    // Ctrl-Z, CR, LF or NUL, in the last 128 bytes) is cut first; a Ctrl-Z
    // followed by text is kept with the text.
    TIoError Append(const QString& path);
    // Whether the file opened last was there before.
    bool Existed() const;

    bool IsOpen() const { return m_writer != nullptr; }

    // The first error sticks: every later write returns it and writes nothing.
    TIoError Write(std::string_view bytes);
    TIoError WriteLine(std::string_view bytes);
    // Puts the file in place, or on an error leaves the old one as it was;
    // the first error of the file's life, if any.
    TIoError Close();

private:
    std::unique_ptr<SafeFileWriter> m_writer;
    TIoError m_error;
};

// How many of the last bytes of `tail` (a file's last bytes) are end-of-file
// padding to cut before appending: from its first Ctrl-Z that nothing but
// Ctrl-Z, CR, LF or NUL follows, or none.
std::size_t EndOfFilePadding(std::string_view tail);

// Opens the output file as the print/save dialog does: with append, the file
// is opened for appending and made when it does not exist (any other failure
// is returned and the file stays as it was); without, it is created.
// An empty name is a file that cannot be created. `creating`, when given, is
// set to whether the failure came from creating the file, rather than from
// one that is there and could not be opened for appending.
TIoError OpenTextOutput(TTextOutFile& file, const QString& path, bool append, bool* creating = nullptr);
