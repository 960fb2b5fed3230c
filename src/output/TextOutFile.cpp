// Creating or appending to (end-of-file padding cut) the text output file, writing it safely and closing it.
#include "TextOutFile.h"

#include "files/NativePath.h"
#include "files/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr std::size_t EofScan = 128; // how far back from the end a Ctrl-Z is looked for
constexpr char CtrlZ = 26;

bool IsPadding(char c)
{
    return c == CtrlZ || c == '\r' || c == '\n' || c == '\0';
}

} // namespace

std::size_t EndOfFilePadding(std::string_view tail)
{
    tail = tail.substr(tail.size() - std::min(tail.size(), EofScan));
    std::size_t start = tail.size();
    while (start > 0 && IsPadding(tail[start - 1]))
        --start;
    const std::size_t mark = tail.find(CtrlZ, start);
    return mark == std::string_view::npos ? 0 : tail.size() - mark;
}

TTextOutFile::TTextOutFile() = default;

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
    m_writer = std::make_unique<SafeFileWriter>(path);
    if (TIoError error = m_writer->Open()) {
        m_writer.reset();
        return error;
    }
    return {};
}

TIoError TTextOutFile::Append(const QString& path)
{
    Close();
    m_error = {};
    if (path.isEmpty())
        return TIoError {2};
    m_writer = std::make_unique<SafeFileWriter>(path);
    const auto cut = [](std::span<const std::uint8_t> tail) {
        return EndOfFilePadding({reinterpret_cast<const char*>(tail.data()), tail.size()});
    };
    if (TIoError error = m_writer->OpenToAppend(EofScan, cut)) {
        m_writer.reset();
        return error;
    }
    return {};
}

bool TTextOutFile::Existed() const
{
    return m_writer && m_writer->Existed();
}

TIoError TTextOutFile::Write(std::string_view bytes)
{
    if (m_error)
        return m_error;
    if (!m_writer)
        return m_error = TIoError {103}; // file not open
    return m_error = m_writer->Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TIoError TTextOutFile::WriteLine(std::string_view bytes)
{
    if (TIoError error = Write(bytes))
        return error;
    return Write("\r\n");
}

TIoError TTextOutFile::Close()
{
    if (!m_writer)
        return m_error;
    if (m_error)
        m_writer->Discard();
    else
        m_error = m_writer->Commit();
    m_writer.reset();
    return m_error;
}

TIoError OpenTextOutput(TTextOutFile& file, const QString& path, bool append, bool* creating)
{
    TIoError error = append ? file.Append(path) : file.Create(path);
    bool create = !append || path.isEmpty();
    // With append, only a file that is not there is made; a failure is about
    // making it only then. One that is there but cannot be written (no
    // permission, another user's) keeps its contents.
    if (append && error && !path.isEmpty()) {
        struct stat st
        {
        };
        create = ::lstat(NativePath(path).constData(), &st) != 0 && errno == ENOENT;
    }
    if (creating)
        *creating = create;
    return error;
}
