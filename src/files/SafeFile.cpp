#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 16;

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Opens a file for reading; a directory is refused as the program refuses it.
// On success `fd` is open and `st` describes it; on an error `fd` is closed.
TIoError OpenForReading(const QString& path, int& fd, struct stat& st)
{
    fd = -1;
    if (path.isEmpty())
        return {2};
    fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TIoError::FromErrno(errno, path);
    TIoError error;
    if (::fstat(fd, &st) != 0)
        error = TIoError::FromErrno(errno, path);
    else if (S_ISDIR(st.st_mode))
        error = {5};
    if (error) {
        ::close(fd);
        fd = -1;
    }
    return error;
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

TIoError ReadWholeFile(const QString& path, TFileBytes& bytes)
{
    bytes.clear();
    int fd = -1;
    struct stat st {};
    if (TIoError error = OpenForReading(path, fd, st))
        return error;
    // Read straight into the result; a file that grows meanwhile still reads whole.
    std::size_t size = 0;
    bytes.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : BufferSize);
    for (;;) {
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

TIoError TFileReader::Open(const QString& path)
{
    m_path = path;
    struct stat st {};
    if (TIoError error = OpenForReading(path, m_fd, st))
        return m_error = error;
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
        return m_error = TIoError{2};
    QFileInfo target(m_path);
    // Saving through a link replaces the file it points to, not the link.
    if (target.isSymLink()) {
        m_path = target.symLinkTarget();
        target = QFileInfo(m_path);
    }
    if (target.isDir())
        return m_error = TIoError{5};
    QByteArray templ = Native(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    m_fd = ::mkstemp(templ.data());
    if (m_fd < 0)
        return m_error = TIoError::FromErrno(errno, m_path);
    m_tempPath = QFile::decodeName(templ);
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones, less the user's umask.
    struct stat st {};
    mode_t mode;
    if (::stat(Native(m_path).constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    m_buffer.reserve(BufferSize);
    return {};
}

TIoError SafeFileWriter::Flush()
{
    if (!m_error)
        m_error = WriteAll(m_fd, m_buffer, m_path);
    m_buffer.clear();
    return m_error;
}

TIoError SafeFileWriter::Write(std::span<const std::uint8_t> bytes)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return m_error = TIoError{5};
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

TIoError SafeFileWriter::Commit()
{
    if (m_fd < 0)
        return m_error ? m_error : TIoError{5};
    if (!m_error)
        Flush();
    if (!m_error && ::fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        m_error = TIoError::FromErrno(errno, m_path);
    if (::close(m_fd) != 0 && !m_error)
        m_error = TIoError::FromErrno(errno, m_path);
    m_fd = -1;
    if (!m_error && ::rename(Native(m_tempPath).constData(), Native(m_path).constData()) != 0)
        m_error = TIoError::FromErrno(errno, m_path);
    if (m_error) {
        ::unlink(Native(m_tempPath).constData());
    }
    m_tempPath.clear();
    return m_error;
}

void SafeFileWriter::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(Native(m_tempPath).constData());
        m_tempPath.clear();
    }
}
