#pragma once

#include "IoError.h"

#include <QString>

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
