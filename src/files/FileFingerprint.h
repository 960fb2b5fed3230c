// A file's fingerprint (size, time, hash of its bytes), to tell whether another program changed it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What a file was when the program last read or wrote it: enough to tell
// whether another program has changed it since.
struct TFileFingerprint
{
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0; // modification time, nanoseconds since the epoch
    QByteArray Hash; // SHA-256 of the bytes

    // The file as it is now; a file that cannot be read has Exists false.
    static TFileFingerprint Of(const QString& path);

    // True when the file at `path` holds other bytes than it did. A file
    // touched without a change (same size, new time, same bytes) is not
    // changed; a file that is gone is not either: saving harms nothing there.
    bool ChangedOnDisk(const QString& path) const;

    bool operator==(const TFileFingerprint&) const = default;
};
