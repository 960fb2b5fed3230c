// A file's fingerprint (what the system keeps of it, and a hash of its bytes where that cannot decide), to tell whether
// another program changed it.
#pragma once

#include <QString>

#include <cstdint>

// What a file was when the program last read or wrote it: enough to tell
// whether another program has changed it since. What the system keeps of a
// file decides: its size, its modification time, its change time (which no
// program can set back) and which file it is (device and inode). Only a file
// changed so lately that a second change could leave all of those as they
// are (within the file system's clock step) also gets a hash of its bytes.
struct TFileFingerprint
{
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0; // modification time, nanoseconds since the epoch
    std::int64_t ChangedNs = 0; // change time, nanoseconds since the epoch
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool Hashed = false;
    std::uint64_t Hash = 0; // XXH3 of the bytes, when Hashed

    // The file as it is now; a file that cannot be read has Exists false.
    static TFileFingerprint Of(const QString& path);

    // True when the file at `path` holds other bytes than it did. A file
    // whose size, times and identity are as they were is not changed; one
    // with another size is. One rewritten or touched with the same size is
    // changed unless its bytes were hashed and are the same. A file that is
    // gone is not changed either: saving harms nothing there.
    bool ChangedOnDisk(const QString& path) const;

    // How close to its last change a file must be read to be hashed: the
    // coarsest clock step of the file systems in use, with room to spare.
    static constexpr std::int64_t SettleNs = 2'000'000'000;
    // Test seam: the settle time in force (0: never hash).
    static void SetSettleTime(std::int64_t ns);

    bool operator==(const TFileFingerprint&) const = default;
};
