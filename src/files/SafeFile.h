#pragma once

#include "IoError.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// Reads a whole file into memory.
TIoError ReadWholeFile(const QString& path, std::vector<std::uint8_t>& bytes);

// Writes a file so that a failure never harms the file it replaces: the bytes
// go to a new file in the same directory, which is flushed to disk and then
// renamed over the target. Any error removes the new file and leaves the old
// one whole.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(QString path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    TIoError Open();
    // Buffered; the first error sticks and is returned by every later call.
    TIoError Write(std::span<const std::uint8_t> bytes);
    TIoError Commit();
    void Discard();

private:
    TIoError Flush();

    QString m_path;
    QString m_tempPath;
    int m_fd = -1;
    TIoError m_error;
    std::vector<std::uint8_t> m_buffer;
};
