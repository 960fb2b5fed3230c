// The lock that tells other running programs, of this user or another, that this one holds unsaved changes to a file.
#pragma once

#include <QLockFile>
#include <QString>

#include <cstdint>
#include <memory>

// Tells other running programs that this one holds unsaved changes to a file.
// The lock lies beside the file (".~hoardex.NAME.lock"), where the programs
// of every user who opens the file see it; where the file's folder cannot be
// written, in the user's own recovery folder, named after the file's full
// path. A lock left by a program that died is taken over.
class TFileLock
{
public:
    explicit TFileLock(QString folder);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Holds the lock for `path` (letting any other go); false when another
    // live program holds it.
    bool Hold(const QString& path);
    void Release();
    const QString& HeldPath() const { return m_path; }

    // The process number of another live program holding `path`'s lock; 0
    // when none does.
    std::int64_t HolderOf(const QString& path) const;

    // The lock in the recovery folder, and the one beside the file.
    QString LockFileFor(const QString& path) const;
    static QString BesideLockFor(const QString& path);

private:
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// What a program opening a file that another one holds is told.
QString FileInUseMessage(const QString& path, std::int64_t pid);
