// Opening, following links, reading with limits, and writing a new file beside the target or in place.
#include "SafeFile.h"

#include "NativePath.h"
#include "RecoveryCopy.h"
#include "catalogue/Notify.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool RepairInterruptedWrite(dev_t device, ino_t inode);

constexpr std::size_t BufferSize = 1 << 16;
constexpr int MostLinks = 40; // as the system follows at most, then says ELOOP
bool g_useUnnamedFiles = true;

// Opens a regular file for reading. O_NONBLOCK keeps the open of a FIFO from
// waiting for a writer; what is not a regular file is refused (a directory as
// the program always refused it). On success `fd` is open and `st` describes
// it; on an error `fd` is closed.
TIoError OpenForReading(const QString& path, int& fd, struct stat& st)
{
    fd = -1;
    if (path.isEmpty())
        return {2};
    do {
        fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return TIoError::FromErrno(errno, path);
    TIoError error;
    if (::fstat(fd, &st) != 0)
        error = TIoError::FromErrno(errno, path);
    else if (S_ISREG(st.st_mode) && RepairInterruptedWrite(st.st_dev, st.st_ino) && ::fstat(fd, &st) != 0)
        error = TIoError::FromErrno(errno, path);
    else if (S_ISDIR(st.st_mode))
        error = {5};
    else if (!S_ISREG(st.st_mode))
        error = TIoError::NotRegularFile();
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = TIoError::FromErrno(errno, path);
    if (error) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// Follows links from `path` to the file they finally name. `exists` is false
// when that file is not there yet (a new file, or a link to a file to come).
TIoError FollowLinks(const QString& path, QByteArray& target, bool& exists, struct stat& st)
{
    target = NativePath(path);
    for (int hops = 0;; ++hops) {
        if (::lstat(target.constData(), &st) != 0) {
            if (errno != ENOENT)
                return TIoError::FromErrno(errno, path);
            exists = false;
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return {};
        }
        if (hops == MostLinks)
            return TIoError::FromErrno(ELOOP, path);
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.constData(), link, sizeof link);
        if (n < 0)
            return TIoError::FromErrno(errno, path);
        if (std::size_t(n) == sizeof link)
            return TIoError::FromErrno(ENAMETOOLONG, path);
        const QByteArray next(link, n);
        target = next.startsWith('/') ? next : FolderOf(target) + '/' + next;
    }
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool CannotCreateHere(int err)
{
    return err == EACCES || err == EPERM || err == EROFS;
}

// A check of a name, the same in every run (Qt's own hash is seeded).
QByteArray NameCheck(const QByteArray& name)
{
    std::uint32_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return QByteArray::number(h, 16).rightJustified(8, '0');
}

constexpr int TempSuffixLength = 6; // as mkostemp's XXXXXX

// The hidden new file beside a target is ".t.NAME.xxxxxx". A name so long
// that this would pass the folder's longest name is cut and given a check of
// the whole name instead, so that the new file's name always fits.
QByteArray TempStem(const QByteArray& target)
{
    const QByteArray folder = FolderOf(target);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    long most = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (most <= 0 || most > 4096)
        most = 255;
    const qsizetype room = qsizetype(most) - 3 - 1 - TempSuffixLength;
    QByteArray part = name;
    if (part.size() > room)
        part = name.left(std::max<qsizetype>(room - 9, 0)) + '~' + NameCheck(name);
    return folder + "/.t." + part + '.';
}

QByteArray RandomSuffix()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(TempSuffixLength, 'x');
    for (char& c : suffix)
        c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return suffix;
}

// A hidden new file left by a save that never ended (the program was killed
// between writing it and renaming it) is removed at the next save of the
// same file. A save holds a lock on its new file from the start, so a live
// one's file is never taken; a file made in the last seconds is left too, as
// its maker may not have locked it yet.
void RemoveStaleTempFiles(const QByteArray& stem)
{
    const QByteArray folder = FolderOf(stem);
    const QByteArray prefix = stem.mid(stem.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + TempSuffixLength || !name.startsWith(prefix))
            continue;
        const QByteArrayView suffix = name.sliced(prefix.size());
        if (!std::all_of(suffix.begin(), suffix.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime + 5 < now
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

QByteArray AbsoluteNative(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return QByteArray(cwd) + '/' + path;
}

// A file written in place is open to a kill half way. Before its first byte
// is written, its old bytes are kept in the state folder, named after the
// file's device and inode, behind a short header:
//
//   Hoardex in-place copy 1
//   target <the file's full name, percent-encoded>
//   bytes <count>
//   <empty line>
//   <the old bytes>
//
// The writer holds a lock on the copy until the write has ended and is on
// disk, then removes the copy. A copy whose lock can be taken belongs to a
// write that never ended: the next open of that file, and the next start of
// the program, put the old bytes back. A copy cut short was never finished,
// so its file was never touched.
const QByteArray InPlaceMagic = QByteArrayLiteral("Hoardex in-place copy 1");

QString InPlaceFolder()
{
    return RecoveryFolder() + QStringLiteral("/in-place");
}

QByteArray InPlaceCopyName(dev_t device, ino_t inode)
{
    return NativePath(InPlaceFolder()) + '/' + QByteArray::number(qulonglong(device)) + '-'
        + QByteArray::number(qulonglong(inode)) + ".old";
}

bool PreadAll(int fd, std::uint8_t* data, std::size_t size, off_t at)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool PwriteAll(int fd, const std::uint8_t* data, std::size_t size, off_t at)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

void TellRepaired(const QByteArray& target)
{
    const QString text = QStringLiteral("A save of this file was cut off before it ended; the file holds again what it "
                                        "held before that save.");
    // Boxes belong to the window's thread; a reader elsewhere only notes it.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        Notify().FileErrorTextBox(text, PathFromNative(target));
    else
        qWarning("%s: %s", target.constData(), qPrintable(text));
}

// Puts back the old bytes of an in-place write that never ended. True when
// a file was put back.
bool RestoreInPlaceCopy(const QByteArray& copyName, dev_t device, ino_t inode)
{
    const int fd = ::open(copyName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0)
        return false;
    // A live write holds it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    struct stat st
    {
    };
    bool restored = false;
    bool done = true; // the copy has served
    QByteArray header(qsizetype(std::min<off_t>(off_t(3 * PATH_MAX + 256), ::fstat(fd, &st) == 0 ? st.st_size : 0)),
                      '\0');
    const qsizetype end = PreadAll(fd, reinterpret_cast<std::uint8_t*>(header.data()), std::size_t(header.size()), 0)
        ? header.indexOf("\n\n")
        : -1;
    const QList<QByteArray> lines = end > 0 ? header.left(end).split('\n') : QList<QByteArray>();
    bool sizeOk = false;
    const qulonglong size
        = lines.size() == 3 && lines[2].startsWith("bytes ") ? lines[2].mid(6).toULongLong(&sizeOk) : 0;
    const off_t start = off_t(end + 2);
    // A copy cut short was never finished: its file was not touched yet.
    if (lines.size() == 3 && lines[0] == InPlaceMagic && lines[1].startsWith("target ") && sizeOk
        && st.st_size == start + off_t(size)) {
        const QByteArray target = QByteArray::fromPercentEncoding(lines[1].mid(7));
        const int out = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat now
        {
        };
        // Only the very file the copy was made of (not one made since under
        // that name).
        if (out >= 0 && ::fstat(out, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == device
            && now.st_ino == inode) {
            std::vector<std::uint8_t> chunk(std::size_t(1) << 20);
            bool ok = true;
            for (qulonglong at = 0; ok && at < size; at += chunk.size()) {
                const std::size_t n = std::size_t(std::min<qulonglong>(chunk.size(), size - at));
                ok = PreadAll(fd, chunk.data(), n, start + off_t(at)) && PwriteAll(out, chunk.data(), n, off_t(at));
            }
            ok = ok && ::ftruncate(out, off_t(size)) == 0 && ::fsync(out) == 0;
            restored = ok;
            done = ok; // else tried again at the next open
            if (ok)
                TellRepaired(target);
        }
        if (out >= 0)
            ::close(out);
    }
    if (done)
        (void)::unlink(copyName.constData());
    ::close(fd);
    return restored;
}

bool RepairInterruptedWrite(dev_t device, ino_t inode)
{
    const QByteArray name = InPlaceCopyName(device, inode);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return false;
    return RestoreInPlaceCopy(name, device, inode);
}

} // namespace

void IgnoreBrokenPipes()
{
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void RepairInterruptedWrites()
{
    const QByteArray folder = NativePath(InPlaceFolder());
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const QByteArray& name : names) {
        if (!name.endsWith(".old"))
            continue;
        const QList<QByteArray> parts = name.chopped(4).split('-');
        bool deviceOk = false;
        bool inodeOk = false;
        const qulonglong device = parts.size() == 2 ? parts[0].toULongLong(&deviceOk) : 0;
        const qulonglong inode = parts.size() == 2 ? parts[1].toULongLong(&inodeOk) : 0;
        if (deviceOk && inodeOk)
            RestoreInPlaceCopy(folder + '/' + name, dev_t(device), ino_t(inode));
    }
}

TIoError WriteAll(int fd, std::span<const std::uint8_t> bytes, const QString& path)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return TIoError::FromErrno(errno, path);
        }
        if (n == 0)
            return TIoError::DiskFull();
        // A short write: the next call says why (a full disk, a size limit).
        done += static_cast<std::size_t>(n);
    }
    return {};
}

TIoError ReadWholeFile(const QString& path, TFileBytes& bytes, std::uint64_t limit)
{
    bytes.clear();
    int fd = -1;
    struct stat st
    {
    };
    if (TIoError error = OpenForReading(path, fd, st))
        return error;
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return TIoError::TooLarge();
    }
    // Read straight into the result; a file that grows meanwhile still reads
    // whole, up to the limit.
    std::size_t size = 0;
    bytes.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : BufferSize);
    for (;;) {
        if (size > limit) {
            ::close(fd);
            bytes.clear();
            return TIoError::TooLarge();
        }
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            bytes.clear();
            return TIoError::FromErrno(err, path);
        }
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    ::close(fd);
    return {};
}

TFileReader::~TFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

TIoError TFileReader::Open(const QString& path, std::uint64_t limit)
{
    m_path = path;
    m_limit = limit;
    struct stat st
    {
    };
    if (TIoError error = OpenForReading(path, m_fd, st))
        return m_error = error;
    // Refused at once when it says it is too large; a file that grows while
    // it is read stops at the limit in Fill.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(m_fd);
        m_fd = -1;
        return m_error = TIoError::TooLarge();
    }
    m_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(Capacity);
    return {};
}

TIoError TFileReader::OpenStandardInput(std::uint64_t limit)
{
    m_path.clear();
    m_limit = limit;
    m_fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        return m_error = TIoError::FromErrno(errno, QString());
    m_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(Capacity);
    return {};
}

bool TFileReader::Fill(std::size_t n)
{
    n = std::min(n, Capacity);
    while (Available() < n) {
        if (m_atEnd || m_error || m_fd < 0)
            return false;
        if (m_pos > 0) {
            std::memmove(m_buffer.get(), m_buffer.get() + m_pos, Available());
            m_end -= m_pos;
            m_pos = 0;
        }
        const ssize_t got = ::read(m_fd, m_buffer.get() + m_end, Capacity - m_end);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_error = TIoError::FromErrno(errno, m_path);
            return false;
        }
        if (got == 0)
            m_atEnd = true;
        m_end += static_cast<std::size_t>(got);
        m_total += static_cast<std::uint64_t>(got);
        if (m_total > m_limit) {
            m_error = TIoError::TooLarge();
            return false;
        }
    }
    return true;
}

SafeFileWriter::SafeFileWriter(QString path)
    : m_path(std::move(path))
{
}

SafeFileWriter::~SafeFileWriter()
{
    Discard();
}

TIoError SafeFileWriter::Open()
{
    if (m_path.isEmpty())
        return m_error = TIoError {2};
    bool exists = false;
    struct stat st
    {
    };
    if (TIoError error = FollowLinks(m_path, m_target, exists, st))
        return m_error = error;
    m_buffer.reserve(BufferSize);
    m_existed = exists;
    if (!exists)
        return m_error = OpenReplacement(nullptr);
    if (S_ISDIR(st.st_mode))
        return m_error = TIoError {5};
    if (!S_ISREG(st.st_mode)) {
        // A device or a FIFO takes the bytes itself. A FIFO nobody reads
        // fails at once (ENXIO) instead of waiting for a reader.
        m_fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return m_error = TIoError::FromErrno(errno, m_path);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        m_mode = TMode::Direct;
        return {};
    }
    // The file's own permission decides, as for any program that writes it.
    const int probe = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0)
        return m_error = TIoError::FromErrno(errno, m_path);
    ::close(probe);
    return m_error = OpenReplacement(&st);
}

TIoError SafeFileWriter::OpenToAppend(std::size_t tailSize,
                                      const std::function<std::size_t(std::span<const std::uint8_t>)>& cut)
{
    if (TIoError error = Open())
        return error;
    if (!m_existed || m_mode == TMode::Direct)
        return {};
    if (m_mode == TMode::InPlace) {
        const std::size_t size = m_oldBytes.size();
        const std::size_t tail = std::min(size, tailSize);
        const std::size_t keep = size - std::min(tail, cut(std::span(m_oldBytes.data() + size - tail, tail)));
        return Write(std::span(m_oldBytes.data(), keep));
    }
    int fd = -1;
    struct stat st
    {
    };
    if (TIoError error = OpenForReading(PathFromNative(m_target), fd, st)) {
        Discard();
        return m_error = error;
    }
    const std::uint64_t size = std::uint64_t(st.st_size);
    std::vector<std::uint8_t> chunk(std::max<std::size_t>(BufferSize, tailSize));
    const std::size_t tail = std::size_t(std::min<std::uint64_t>(size, tailSize));
    bool ok = PreadAll(fd, chunk.data(), tail, off_t(size - tail));
    const std::uint64_t keep = ok ? size - std::min(tail, cut(std::span(chunk.data(), tail))) : 0;
    for (std::uint64_t at = 0; ok && at < keep && !m_error; at += chunk.size()) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(chunk.size(), keep - at));
        ok = PreadAll(fd, chunk.data(), n, off_t(at));
        if (ok)
            Write(std::span(chunk.data(), n));
    }
    const int err = errno;
    ::close(fd);
    if (!ok && !m_error)
        m_error = TIoError::FromErrno(err ? err : EIO, m_path);
    if (m_error) {
        const TIoError error = m_error;
        Discard();
        return m_error = error;
    }
    return {};
}

// Makes the new file beside the target, or falls back to writing in place.
TIoError SafeFileWriter::OpenReplacement(const struct stat* old)
{
    const QByteArray folder = FolderOf(m_target);
    const mode_t mode = old ? (old->st_mode & 07777) : NewFileMode();
    const QByteArray stem = TempStem(m_target);
    RemoveStaleTempFiles(stem);
    // An unnamed file disappears by itself if the save never completes; it
    // is given a name through /proc only once it is whole.
    m_fd = g_useUnnamedFiles && ::access("/proc/self/fd", X_OK) == 0
        ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
        : (errno = EOPNOTSUPP, -1);
    if (m_fd >= 0) {
        m_unnamed = true;
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        QByteArray templ = stem + "XXXXXX";
        m_fd = ::mkostemp(templ.data(), O_CLOEXEC);
        if (m_fd >= 0)
            m_tempName = templ;
    }
    if (m_fd < 0) {
        if (old && CannotCreateHere(errno))
            return OpenInPlace();
        return TIoError::FromErrno(errno, m_path);
    }
    // Held until the save ends: a new file whose lock can be taken was left
    // by a save that never ended.
    (void)::flock(m_fd, LOCK_EX | LOCK_NB);
    // Owner and group as the old file had them. Where the system does not
    // let us (another user's file that anybody may write, a group that is
    // not ours), a rename would give the file away: it is written in place.
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
        && ::fchown(m_fd, old->st_uid, old->st_gid) != 0) {
        Discard();
        return OpenInPlace();
    }
    // The permission must be copied, or the new file could be readable by
    // others.
    if (::fchmod(m_fd, mode) != 0) {
        const TIoError error = TIoError::FromErrno(errno, m_path);
        Discard();
        return error;
    }
    m_mode = TMode::Replace;
    return {};
}

// The target is written in place: its old bytes are kept in memory, to be
// put back should the write fail, and in the state folder, to be put back
// should the program die before the write has ended.
TIoError SafeFileWriter::OpenInPlace()
{
    m_fd = ::open(m_target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0)
        return TIoError::FromErrno(errno, m_path);
    struct stat st
    {
    };
    TIoError error;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = TIoError::FromErrno(errno ? errno : EIO, m_path);
    } else {
        // A write of this file that never ended is mended first.
        if (RepairInterruptedWrite(st.st_dev, st.st_ino))
            ::fstat(m_fd, &st);
        m_oldBytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (!error && got < m_oldBytes.size()) {
            const ssize_t n = ::pread(m_fd, m_oldBytes.data() + got, m_oldBytes.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = TIoError::FromErrno(errno, m_path);
            else if (n == 0)
                m_oldBytes.resize(got);
            else
                got += static_cast<std::size_t>(n);
        }
        if (!error)
            error = KeepOldCopy(st);
    }
    if (error) {
        ::close(m_fd);
        m_fd = -1;
        m_oldBytes.clear();
        return error;
    }
    m_mode = TMode::InPlace;
    return {};
}

// Writes the copy of the old bytes into the state folder, on disk before the
// first byte of the file is written.
TIoError SafeFileWriter::KeepOldCopy(const struct stat& st)
{
    const TIoError unprotected = TIoError::Unprotected();
    if (!QDir().mkpath(InPlaceFolder()))
        return unprotected;
    const QByteArray name = InPlaceCopyName(st.st_dev, st.st_ino);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return unprotected;
    // Another program writing the same file holds its copy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return TIoError::FromErrno(EBUSY, m_path);
    }
    const QByteArray header = InPlaceMagic + "\ntarget " + AbsoluteNative(m_target).toPercentEncoding() + "\nbytes "
        + QByteArray::number(qulonglong(m_oldBytes.size())) + "\n\n";
    const bool ok = ::ftruncate(fd, 0) == 0
        && PwriteAll(fd, reinterpret_cast<const std::uint8_t*>(header.constData()), std::size_t(header.size()), 0)
        && PwriteAll(fd, m_oldBytes.data(), m_oldBytes.size(), off_t(header.size())) && ::fsync(fd) == 0;
    if (!ok) {
        const int err = errno;
        (void)::unlink(name.constData());
        ::close(fd);
        return err == ENOSPC || err == EDQUOT ? unprotected : TIoError::FromErrno(err ? err : EIO, m_path);
    }
    SyncFolder(NativePath(InPlaceFolder()));
    m_copyFd = fd;
    m_copyName = name;
    return {};
}

void SafeFileWriter::DropOldCopy()
{
    if (m_copyFd < 0)
        return;
    (void)::unlink(m_copyName.constData());
    ::close(m_copyFd);
    m_copyFd = -1;
    m_copyName.clear();
}

TIoError SafeFileWriter::Flush()
{
    if (!m_error && !m_buffer.empty()) {
        m_touched = true;
        m_error = WriteAll(m_fd, m_buffer, m_path);
    }
    m_buffer.clear();
    return m_error;
}

TIoError SafeFileWriter::Write(std::span<const std::uint8_t> bytes)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return m_error = TIoError {5};
    while (!bytes.empty()) {
        const std::size_t room = BufferSize - m_buffer.size();
        const std::size_t take = std::min(room, bytes.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        if (m_buffer.size() == BufferSize && Flush())
            return m_error;
    }
    return {};
}

// Gives the finished unnamed file a hidden name beside the target.
TIoError SafeFileWriter::LinkIn()
{
    const QByteArray fdPath = "/proc/self/fd/" + QByteArray::number(m_fd);
    const QByteArray stem = TempStem(m_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = stem + RandomSuffix();
        if (::linkat(AT_FDCWD, fdPath.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_tempName = name;
            m_unnamed = false;
            return {};
        }
        if (errno != EEXIST)
            return TIoError::FromErrno(errno, m_path);
    }
    return TIoError::FromErrno(EEXIST, m_path);
}

TIoError SafeFileWriter::Commit()
{
    if (m_fd < 0)
        return m_error ? m_error : TIoError {5};
    if (!m_error)
        Flush();
    if (!m_error && m_mode == TMode::InPlace && ::ftruncate(m_fd, ::lseek(m_fd, 0, SEEK_CUR)) != 0)
        m_error = TIoError::FromErrno(errno, m_path);
    if (!m_error && ::fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        m_error = TIoError::FromErrno(errno, m_path);
    if (!m_error && m_mode == TMode::Replace && m_unnamed)
        m_error = LinkIn();
    if (m_error) {
        const TIoError error = m_error;
        Discard();
        return m_error = error;
    }
    if (::close(m_fd) != 0 && errno != EINTR)
        m_error = TIoError::FromErrno(errno, m_path);
    m_fd = -1;
    if (!m_error && m_mode == TMode::Replace && ::rename(m_tempName.constData(), m_target.constData()) != 0)
        m_error = TIoError::FromErrno(errno, m_path);
    if (m_error && m_mode == TMode::Replace)
        ::unlink(m_tempName.constData());
    // The new bytes are on disk: the old ones are no longer needed.
    DropOldCopy();
    m_tempName.clear();
    m_oldBytes.clear();
    m_touched = false;
    return m_error;
}

void SafeFileWriter::RollBack()
{
    if (m_mode != TMode::InPlace || m_fd < 0)
        return;
    if (!m_touched) {
        DropOldCopy();
        return;
    }
    // The old length first, then the old bytes over what was written. Only
    // when they are back on disk does the copy in the state folder go.
    const bool ok = ::ftruncate(m_fd, static_cast<off_t>(m_oldBytes.size())) == 0
        && PwriteAll(m_fd, m_oldBytes.data(), m_oldBytes.size(), 0) && ::fdatasync(m_fd) == 0;
    if (ok)
        DropOldCopy();
    m_touched = false;
}

void SafeFileWriter::UseUnnamedFiles(bool on)
{
    g_useUnnamedFiles = on;
}

void SafeFileWriter::Discard()
{
    if (m_fd >= 0) {
        RollBack();
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.isEmpty() && m_mode == TMode::Replace) {
        ::unlink(m_tempName.constData());
    }
    // Left (and its lock let go) when the old bytes could not be put back:
    // the next open of the file puts them back.
    if (m_copyFd >= 0) {
        ::close(m_copyFd);
        m_copyFd = -1;
        m_copyName.clear();
    }
    m_tempName.clear();
    m_oldBytes.clear();
    m_unnamed = false;
}
