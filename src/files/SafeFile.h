// Safe reading and writing: the bounded reader of whole files and streams, and the writer that never harms a file.
#pragma once

#include "IoError.h"

#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// A byte buffer that leaves the bytes it grows by uninitialised: a file's
// bytes are read straight into them, so clearing them first is wasted work.
template<class T> struct TUninitialisedAllocator : std::allocator<T>
{
    template<class U> struct rebind
    {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template<class U> TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept { }
    template<class U, class... Args> void construct(U* p, Args&&... args)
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

// The most bytes a reader takes when told no other limit.
constexpr std::uint64_t DefaultReadLimit = std::uint64_t(64) << 20;

// Reads a whole regular file into memory; a larger file than `limit` bytes
// is refused.
TIoError ReadWholeFile(const QString& path, TFileBytes& bytes, std::uint64_t limit = DefaultReadLimit);

// Reads a file front to back through a buffer of its own, so that a large
// file never lies in memory whole. Only a regular file is opened by name (a
// device or a FIFO could block or never end); the reading stops with an
// error once more than the limit has come, so that no input reads forever.
// A read error later stops the reading and stays in Error().
class TFileReader
{
public:
    // The most bytes Fill can make available at once.
    static constexpr std::size_t Capacity = std::size_t(1) << 17;

    TFileReader() = default;
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    TIoError Open(const QString& path, std::uint64_t limit = DefaultReadLimit);
    // Standard input, whatever it is (a pipe, a file, a terminal).
    TIoError OpenStandardInput(std::uint64_t limit = DefaultReadLimit);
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
    std::uint64_t m_total = 0;
    std::uint64_t m_limit = DefaultReadLimit;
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

// A write to a pipe whose reader has gone fails with EPIPE, reported as any
// other error, instead of ending the program with a signal: called once where
// the program and the tool start.
void IgnoreBrokenPipes();

// Puts back every file whose write in place never ended (the program was
// killed half way), from the copies of their old bytes in the state folder.
// Each reader of a file does the same for that file as it opens it.
void RepairInterruptedWrites();

// Writes a file so that a failure never harms the file it replaces, and
// writes where the user meant:
// - a link is followed to its final target (a loop of links is an error);
// - a device or a FIFO is written directly, never replaced;
// - a regular file the user may not write is refused, as the system would;
// - otherwise the bytes go to an unnamed new file in the target's folder,
//   flushed to disk and only then given a name (".t.NAME.xxxxxx", cut to
//   fit) and renamed over the target, keeping its permission, owner and
//   group, so that a save that is killed leaves nothing behind (where the
//   file system has no unnamed files, a hidden named one is used and removed
//   on any error; one left by a kill goes at the next save of the file);
// - when no new file can be made in the folder, or the new file could not
//   keep the old one's owner and group, but the target may be written, it is
//   written in place: its old bytes are kept in memory, put back when the
//   write fails, and in the state folder until the write has ended, put back
//   by the next open of the file (or start of the program) should the
//   program die half way. Where no such copy can be kept, the file is not
//   written.
// Any error leaves the old file whole.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(QString path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    TIoError Open();
    // Opens the file to add to it: the new file starts with what the old
    // one holds, less the last bytes that `cut` (shown at most `tailSize`
    // of the last bytes) says to drop. A device or a FIFO is simply written.
    TIoError OpenToAppend(std::size_t tailSize, const std::function<std::size_t(std::span<const std::uint8_t>)>& cut);
    // Whether the file was there when it was opened.
    bool Existed() const { return m_existed; }
    // Buffered; the first error sticks and is returned by every later call.
    TIoError Write(std::span<const std::uint8_t> bytes);
    TIoError Commit();
    // Gives up: a new file is removed, a file written in place gets its old
    // bytes back.
    void Discard();

    // Test seam: off, the new file is made with a hidden name at once, as on
    // a file system without unnamed files.
    static void UseUnnamedFiles(bool on);

private:
    enum class TMode { Replace, Direct, InPlace };

    TIoError Flush();
    TIoError OpenReplacement(const struct stat* old);
    TIoError OpenInPlace();
    TIoError KeepOldCopy(const struct stat& st);
    void DropOldCopy();
    TIoError LinkIn();
    void RollBack();

    QString m_path; // as the user named it, for messages
    QByteArray m_target; // the file finally written, links followed
    TMode m_mode = TMode::Replace;
    bool m_existed = false;
    int m_fd = -1;
    bool m_unnamed = false; // m_fd is a file without a name yet
    QByteArray m_tempName; // the hidden name of a named new file
    TFileBytes m_oldBytes; // in place: the bytes the file held
    bool m_touched = false; // in place: something was written
    int m_copyFd = -1; // in place: the copy of the old bytes in the state folder, locked
    QByteArray m_copyName;
    TIoError m_error;
    std::vector<std::uint8_t> m_buffer;
};
