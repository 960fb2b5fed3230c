// The recovery copy of a list with unsaved changes: its format, reading and writing it, the copies left behind.
#pragma once

#include "FileFingerprint.h"
#include "IoError.h"
#include "ListSnapshot.h"
#include "catalogue/ItemTable.h"

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

// A recovery copy keeps a list with unsaved changes for the next start should
// the program die. It is a data file's bytes behind a short text header that
// says where the list came from, when it was written, and how long and what
// its bytes are, so that a copy cut short or altered is refused whole:
//
//   Hoardex recovery copy 1
//   origin <the list's file name, percent-encoded>
//   origin-file <size> <modification time, ns> <change time, ns> <device>
//               <inode> <XXH3 of the bytes, hex, or ->   (when known)
//   time <UTC, ISO 8601 with milliseconds>
//   items <count>
//   bytes <count>
//   check <a 64-bit check of the item bytes, hex>
//   <empty line>
//   <the item blocks>
//
// Copies lie in the user's state folder; each has a lock file beside it that
// its program holds while it runs, so a copy whose lock can be taken belongs
// to a program that is gone.

struct TRecoveryInfo
{
    QString Origin; // the file the list came from; empty for a new list
    QDateTime Time; // when the copy was written
    // The origin as the program last read or wrote it, so that a restored
    // list still knows when another program has changed the file since;
    // Exists false when not known.
    TFileFingerprint OriginPrint = {};
};

struct TRecoveryRead
{
    TIoError Error; // the copy could not be read
    QString Damage; // why the copy was refused; empty when it is sound
    TRecoveryInfo Info;

    bool Ok() const { return !Error && Damage.isEmpty(); }
};

// The state folder's recovery folder: $XDG_STATE_HOME/hoardex, else
// ~/.local/state/hoardex (under QStandardPaths' test mode, a folder of the
// test's own). Not created here.
QString RecoveryFolder();
// Overrides RecoveryFolder (tests); an empty text restores the default.
void SetRecoveryFolder(const QString& folder);

std::vector<std::uint8_t> RecoveryBytes(const TListSnapshot& snapshot, const TRecoveryInfo& info);
// Appends the copy's items to `table` only when the whole copy is sound.
TRecoveryRead ParseRecoveryCopy(std::span<const std::uint8_t> bytes, TItemTable& table);
TRecoveryRead ReadRecoveryCopy(const QString& path, TItemTable& table);

// The start-up questions and reports.
QString RestoreQuestion(const TRecoveryInfo& info);
QString KeepCopyQuestion();
QString DamagedCopyMessage(const QString& path, const QString& damage);
// What the user is told when the first copy cannot be written.
QString UnprotectedWorkMessage(const QString& folder, const TIoError& error);

// A recovery copy left by a program that is gone, held (its lock taken) so
// that no other starting program offers it at the same time.
class TOrphanCopy
{
public:
    TOrphanCopy(QString path, std::unique_ptr<QLockFile> lock);
    TOrphanCopy(TOrphanCopy&&) noexcept;
    TOrphanCopy& operator=(TOrphanCopy&&) noexcept;
    ~TOrphanCopy();

    const QString& Path() const { return m_path; }
    // Deletes the copy and its lock.
    void Delete();
    // Lets the copy go, for a later start to offer again.
    void Keep();

private:
    friend class TRecoveryCopy;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// The copies in `folder` whose programs are gone, oldest first.
std::vector<TOrphanCopy> ClaimOrphanCopies(const QString& folder = RecoveryFolder());

// A copy of a table to be written elsewhere: the records are copied, their
// description blocks shared (they never change).
TItemTable SnapshotOf(const TItemTable& table);

// This program's own recovery copy. Its bytes are made and written on a
// thread of their own, started with the first write, so that a full list's
// write never holds up the window:
// a write asked for while one is running replaces any waiting one, and only
// the newest is written.
class TRecoveryCopy
{
public:
    explicit TRecoveryCopy(QString folder = RecoveryFolder());
    ~TRecoveryCopy(); // waits for a running write; the copy stays
    TRecoveryCopy(const TRecoveryCopy&) = delete;
    TRecoveryCopy& operator=(const TRecoveryCopy&) = delete;

    QString Path() const { return m_path; }
    const QString& Folder() const { return m_folder; }
    // Called on the writing thread with each write's outcome; set before the
    // first write.
    void SetResultHook(std::function<void(const TIoError&)> hook) { m_resultHook = std::move(hook); }
    // Called on the writing thread before each write (tests hold a write
    // there); set before the first write.
    void setWriteGate(std::function<void()> gate) { m_writeGate = std::move(gate); }
    // Carries on with a copy restored at start-up: it is this program's now.
    void Adopt(TOrphanCopy& orphan);
    // Queues a snapshot of the list for writing. Called from one thread only
    // (the window's), which also starts the writing thread.
    void Write(TListSnapshot snapshot, TRecoveryInfo info);
    // A snapshot written before, emptied with its room kept, to take the
    // next one into (an empty one when there is none).
    TListSnapshot TakeSpare();
    // A write is queued or running.
    bool Busy();
    // Waits until every queued write has happened; the last one's error.
    TIoError Wait();
    // Removes the copy (after waiting for a queued write).
    void Remove();

private:
    std::unique_lock<std::mutex> WaitIdle();
    void Run();
    struct TPending
    {
        TListSnapshot Table;
        TRecoveryInfo Info;
    };
    TIoError WriteNow(const TPending& pending);

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<TPending> m_pending;
    std::vector<TListSnapshot> m_retired; // replaced before they were written, for the writing thread to release
    std::vector<TListSnapshot> m_spares; // written or replaced, emptied, their room kept (two at most)

    bool m_busy = false;
    bool m_stop = false;
    TIoError m_lastError;
    std::function<void(const TIoError&)> m_resultHook;
    std::function<void()> m_writeGate;
    std::thread m_thread;
};
