// The lock that tells other running programs that this one holds unsaved changes to a file.
#pragma once

#include <QLockFile>
#include <QString>

#include <cstdint>
#include <memory>

// Tells other running programs that this one holds unsaved changes to a file.
// The lock lies in the recovery folder, named after the file's full path, so
// that a read-only folder of the file is no obstacle; a lock left by a
// program that died is taken over.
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

    QString LockFileFor(const QString& path) const;

private:
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// What a program opening a file that another one holds is told.
QString FileInUseMessage(const QString& path, std::int64_t pid);
