// The file locks beside each file, or in the recovery folder named after the file's full path, and the in-use message.
#include "FileLock.h"

#include "NativePath.h"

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

QString NameCheck(const QByteArray& name)
{
    std::uint32_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return QString::number(h, 16).rightJustified(8, QLatin1Char('0'));
}

// The lock is tried on each in turn: another program may hold either.
std::int64_t HolderOfLock(const QString& lockPath)
{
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

QString TFileLock::BesideLockFor(const QString& path)
{
    const QFileInfo info(FullPath(path));
    const QString name = info.fileName();
    const QByteArray bytes = NativePath(name);
    // A name too long to take a prefix and suffix, or one that is not UTF-8
    // (the lock's own name goes through Qt), is stood for by a check of it.
    const bool plain = bytes.size() <= 200 && PathFromNative(bytes) == QString::fromUtf8(bytes);
    return info.path() + QStringLiteral("/.~hoardex.") + (plain ? name : NameCheck(bytes)) + QStringLiteral(".lock");
}

bool TFileLock::Hold(const QString& path)
{
    if (m_lock && FullPath(path) == FullPath(m_path))
        return true;
    Release();
    if (HolderOf(path))
        return false;
    // Beside the file, where every program and every user that opens it
    // looks (as office programs keep theirs).
    auto beside = MakeLock(BesideLockFor(path));
    if (beside->tryLock(0)) {
        m_lock = std::move(beside);
        m_path = path;
        return true;
    }
    if (beside->error() == QLockFile::LockFailedError)
        return false;
    // The file's folder cannot be written: the user's own locks folder.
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
    if (const std::int64_t pid = HolderOfLock(BesideLockFor(path)))
        return pid;
    return HolderOfLock(LockFileFor(path));
}

QString FileInUseMessage(const QString& path, std::int64_t pid)
{
    return QStringLiteral("%1 is open with unsaved changes in another Hoardex (process %2). Saving here and there "
                          "may overwrite the other's changes.")
        .arg(path)
        .arg(pid);
}
