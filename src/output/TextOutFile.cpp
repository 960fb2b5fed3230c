// Creating, appending to (cut at a Ctrl-Z mark), writing and closing the text output file.
#include "TextOutFile.h"

#include "files/NativePath.h"
#include "files/SafeFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 4096;
constexpr off_t EofScan = 128; // how far back from the end a Ctrl-Z is looked for
constexpr char CtrlZ = 26;

int OpenNative(const QString& path, int flags)
{
    int fd;
    // Without O_NONBLOCK, opening a FIFO that nobody reads would wait forever;
    // this way it fails at once, and the file is written blocking as usual.
    do {
        fd = ::open(NativePath(path).constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

TTextOutFile::~TTextOutFile()
{
    Close();
}

TIoError TTextOutFile::Create(const QString& path)
{
    Close();
    m_error = {};
    if (path.isEmpty())
        return TIoError {2};
    m_fd = OpenNative(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (m_fd < 0)
        return TIoError::FromErrno(errno, path);
    m_path = path;
    return {};
}

TIoError TTextOutFile::Append(const QString& path)
{
    Close();
    m_error = {};
    if (path.isEmpty())
        return TIoError {2};
    const int fd = OpenNative(path, O_RDWR);
    if (fd < 0)
        return TIoError::FromErrno(errno, path);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        const TIoError error = TIoError::FromErrno(errno, path);
        ::close(fd);
        return error;
    }
    // Only a regular file has an end to look at; a device is simply written
    // to. A FIFO opened for reading and writing would never fail to open, and
    // then wait forever once full: it is opened again for writing only.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        m_fd = OpenNative(path, O_WRONLY);
        if (m_fd < 0)
            return TIoError::FromErrno(errno, path);
        m_path = path;
        return {};
    }
    {
        off_t end = st.st_size;
        const off_t tail = std::min<off_t>(end, EofScan);
        TIoError error;
        if (tail > 0) {
            char bytes[EofScan];
            const ssize_t n = ::pread(fd, bytes, static_cast<std::size_t>(tail), end - tail);
            if (n < 0) {
                error = TIoError::FromErrno(errno, path);
            } else {
                const char* mark = std::find(bytes, bytes + n, CtrlZ);
                if (mark != bytes + n) {
                    end = end - tail + (mark - bytes);
                    if (::ftruncate(fd, end) != 0)
                        error = TIoError::FromErrno(errno, path);
                }
            }
        }
        if (!error && ::lseek(fd, end, SEEK_SET) < 0)
            error = TIoError::FromErrno(errno, path);
        if (error) {
            ::close(fd);
            return error;
        }
    }
    m_fd = fd;
    m_path = path;
    return {};
}

TIoError TTextOutFile::Flush()
{
    if (!m_error)
        m_error = WriteAll(m_fd, std::span(reinterpret_cast<const std::uint8_t*>(m_buffer.data()), m_buffer.size()),
                           m_path);
    m_buffer.clear();
    return m_error;
}

TIoError TTextOutFile::Write(std::string_view bytes)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return m_error = TIoError {103}; // file not open
    while (!bytes.empty()) {
        const std::size_t take = std::min(BufferSize - m_buffer.size(), bytes.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes.remove_prefix(take);
        if (m_buffer.size() == BufferSize && Flush())
            return m_error;
    }
    return {};
}

TIoError TTextOutFile::WriteLine(std::string_view bytes)
{
    if (TIoError error = Write(bytes))
        return error;
    return Write("\r\n");
}

TIoError TTextOutFile::Close()
{
    if (m_fd < 0)
        return m_error;
    if (!m_error)
        Flush();
    if (::close(m_fd) != 0 && !m_error && errno != EINTR)
        m_error = TIoError::FromErrno(errno, m_path);
    m_fd = -1;
    m_buffer.clear();
    return m_error;
}

TIoError OpenTextOutput(TTextOutFile& file, const QString& path, bool append, bool* creating)
{
    bool create = !append;
    TIoError error;
    if (append) {
        error = file.Append(path);
        // Only a file that is not there is made; one that is there but cannot be
        // opened (no permission, another user's) must keep its contents.
        if (error.Code == 2 && !path.isEmpty()) {
            struct stat st
            {
            };
            create = ::lstat(NativePath(path).constData(), &st) != 0 && errno == ENOENT;
        }
        // An empty name is never there to append to: it is a file that cannot be made.
        create = create || path.isEmpty();
    }
    if (create)
        error = file.Create(path);
    if (creating)
        *creating = create;
    return error;
}
