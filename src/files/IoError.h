// A file input/output error with the program's code and message, and the text of its box.
#pragma once

#include <QString>

// A file input/output error with the program's error code and message.
struct TIoError
{
    int Code = 0; // 0: no error

    explicit operator bool() const { return Code != 0; }
    // "File not found", "Disk full", "I/O error 100", ...: without the period.
    QString Message() const;

    // Maps a system error number, seen while working on `path`, to the
    // program's codes: 2 not found, 3 invalid filename (a directory of the
    // path is missing), 4 too many open files, 5 access denied, 101 disk full.
    static TIoError FromErrno(int err, const QString& path);
    static TIoError DiskFull() { return {101}; }

    // The program's own codes, above every system error number.
    static constexpr int NotRegularFileCode = 1001; // a device, a FIFO or a socket
    static constexpr int TooLargeCode = 1002; // more bytes than any such file holds
    // The file can only be written in place, and no copy of its old bytes
    // can be kept meanwhile (the state folder cannot be written).
    static constexpr int UnprotectedCode = 1003;
    static TIoError NotRegularFile() { return {NotRegularFileCode}; }
    static TIoError TooLarge() { return {TooLargeCode}; }
    static TIoError Unprotected() { return {UnprotectedCode}; }
};

// The text of the box that reports an input/output error about a file: the
// message and its period, then the file's full name on a line of its own.
QString FileErrorText(const QString& message, const QString& fileName);
