// Opening, following links, reading with limits, and writing a new file beside the target or in place.
#include "SafeFile.h"

#include "NativePath.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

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

// Makes the new file beside the target, or falls back to writing in place.
TIoError SafeFileWriter::OpenReplacement(const struct stat* old)
{
    const QByteArray folder = FolderOf(m_target);
    const mode_t mode = old ? (old->st_mode & 07777) : NewFileMode();
    // An unnamed file disappears by itself if the save never completes; it
    // is given a name through /proc only once it is whole.
    m_fd = g_useUnnamedFiles && ::access("/proc/self/fd", X_OK) == 0
        ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
        : (errno = EOPNOTSUPP, -1);
    if (m_fd >= 0) {
        m_unnamed = true;
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        QByteArray templ = folder + "/." + m_target.mid(m_target.lastIndexOf('/') + 1) + ".XXXXXX";
        m_fd = ::mkostemp(templ.data(), O_CLOEXEC);
        if (m_fd >= 0)
            m_tempName = templ;
    }
    if (m_fd < 0) {
        if (old && CannotCreateHere(errno))
            return OpenInPlace();
        return TIoError::FromErrno(errno, m_path);
    }
    // Owner and group as the old file had them, where the system lets us (a
    // user may give a file only to a group of their own); the permission
    // must be copied, or the new file could be readable by others.
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
        if (::fchown(m_fd, old->st_uid, old->st_gid) != 0)
            (void)::fchown(m_fd, static_cast<uid_t>(-1), old->st_gid);
    }
    if (::fchmod(m_fd, mode) != 0) {
        const TIoError error = TIoError::FromErrno(errno, m_path);
        Discard();
        return error;
    }
    m_mode = TMode::Replace;
    return {};
}

// No new file can be made in the folder: the target is written in place,
// its old bytes kept to be put back should the write fail.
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
    const QByteArray stem = FolderOf(m_target) + "/." + m_target.mid(m_target.lastIndexOf('/') + 1) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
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
    m_tempName.clear();
    m_oldBytes.clear();
    m_touched = false;
    return m_error;
}

void SafeFileWriter::RollBack()
{
    if (m_mode != TMode::InPlace || !m_touched || m_fd < 0)
        return;
    // The old length first, then the old bytes over what was written.
    (void)::ftruncate(m_fd, static_cast<off_t>(m_oldBytes.size()));
    std::size_t done = 0;
    while (done < m_oldBytes.size()) {
        const ssize_t n = ::pwrite(m_fd, m_oldBytes.data() + done, m_oldBytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    (void)::fdatasync(m_fd);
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
    m_tempName.clear();
    m_oldBytes.clear();
    m_unnamed = false;
}
