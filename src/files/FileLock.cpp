// The file locks in the recovery folder, named after each file's full path, and the in-use message.
#include "FileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

std::unique_ptr<QLockFile> MakeLock(const QString& lockPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0); // stale only when its program is gone
    return lock;
}

QString FullPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

TFileLock::TFileLock(QString folder)
    : m_folder(std::move(folder))
{
}

TFileLock::~TFileLock() = default;

QString TFileLock::LockFileFor(const QString& path) const
{
    const QByteArray hash = QCryptographicHash::hash(FullPath(path).toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QStringLiteral("/locks/") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

bool TFileLock::Hold(const QString& path)
{
    if (m_lock && FullPath(path) == FullPath(m_path))
        return true;
    Release();
    if (!QDir().mkpath(m_folder + QStringLiteral("/locks")))
        return false;
    auto lock = MakeLock(LockFileFor(path));
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    m_path = path;
    return true;
}

void TFileLock::Release()
{
    m_lock.reset(); // unlocks and removes the lock file
    m_path.clear();
}

std::int64_t TFileLock::HolderOf(const QString& path) const
{
    if (m_lock && FullPath(path) == FullPath(m_path))
        return 0; // our own
    const QString lockPath = LockFileFor(path);
    if (!QFileInfo::exists(lockPath))
        return 0;
    auto lock = MakeLock(lockPath);
    if (lock->tryLock(0))
        return 0; // free, or left by a program that is gone (taken over and let go)
    qint64 pid = 0;
    QString host;
    QString app;
    if (lock->error() != QLockFile::LockFailedError || !lock->getLockInfo(&pid, &host, &app))
        return 0;
    return pid;
}

QString FileInUseMessage(const QString& path, std::int64_t pid)
{
    return QStringLiteral("%1 is open with unsaved changes in another Hoardex (process %2). Saving here and there "
                          "may overwrite the other's changes.")
        .arg(path)
        .arg(pid);
}
