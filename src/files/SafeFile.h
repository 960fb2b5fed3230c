#pragma once

#include "IoError.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <span>
#include <vector>

// A byte buffer that leaves the bytes it grows by uninitialised: a file's
// bytes are read straight into them, so clearing them first is wasted work.
template<class T>
struct TUninitialisedAllocator : std::allocator<T>
{
    template<class U>
    struct rebind
    {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template<class U>
    TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept
    {
    }
    template<class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using TFileBytes = std::vector<std::uint8_t, TUninitialisedAllocator<std::uint8_t>>;

// Writes every byte to an open file descriptor, going on after short writes;
// the first error is returned (a write that takes nothing is a full disk).
TIoError WriteAll(int fd, std::span<const std::uint8_t> bytes, const QString& path);

// Reads a whole file into memory.
TIoError ReadWholeFile(const QString& path, TFileBytes& bytes);

// Reads a file front to back through a buffer of its own, so that a large
// file never lies in memory whole. Open gives the same errors as
// ReadWholeFile; a read error later stops the reading and stays in Error().
class TFileReader
{
public:
    // The most bytes Fill can make available at once.
    static constexpr std::size_t Capacity = std::size_t(1) << 17;

    TFileReader() = default;
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    TIoError Open(const QString& path);
    // Makes at least n bytes (n <= Capacity) available at Data(). False at
    // the end of the file, with what is left still available, or on a read
    // error.
    bool Fill(std::size_t n);
    const std::uint8_t* Data() const { return m_buffer.get() + m_pos; }
    std::size_t Available() const { return m_end - m_pos; }
    // Moves past n of the available bytes.
    void Skip(std::size_t n) { m_pos += std::min(n, Available()); }
    const TIoError& Error() const { return m_error; }

private:
    QString m_path;
    int m_fd = -1;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    TIoError m_error;
};

// Bytes already in memory, read with the same steps as a TFileReader.
class TByteSource
{
public:
    explicit TByteSource(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    bool Fill(std::size_t n) const { return Available() >= n; }
    const std::uint8_t* Data() const { return m_bytes.data() + m_pos; }
    std::size_t Available() const { return m_bytes.size() - m_pos; }
    void Skip(std::size_t n) { m_pos += std::min(n, Available()); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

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
