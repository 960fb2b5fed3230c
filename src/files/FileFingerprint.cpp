// Taking a file's fingerprint and comparing it with the file as it is now.
#include "FileFingerprint.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool StatFile(const QString& path, struct stat& st)
{
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t ModifiedTimeNs(const struct stat& st)
{
    return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Empty when the file cannot be read whole.
QByteArray HashOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace

TFileFingerprint TFileFingerprint::Of(const QString& path)
{
    TFileFingerprint print;
    struct stat st;
    if (path.isEmpty() || !StatFile(path, st))
        return print;
    print.Hash = HashOf(path);
    print.Exists = !print.Hash.isEmpty();
    if (print.Exists) {
        print.Size = st.st_size;
        print.ModifiedNs = ModifiedTimeNs(st);
    }
    return print;
}

bool TFileFingerprint::ChangedOnDisk(const QString& path) const
{
    struct stat st;
    if (path.isEmpty() || !StatFile(path, st))
        return false;
    if (!Exists)
        return true; // a file has appeared where there was none
    if (st.st_size != Size)
        return true;
    if (ModifiedTimeNs(st) == ModifiedNs)
        return false;
    return HashOf(path) != Hash;
}
