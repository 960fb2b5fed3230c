// The conversion of file names between the system's bytes and QString, each byte of invalid UTF-8 kept.
#include "NativePath.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `s`, or 0.
qsizetype Utf8SequenceLength(QByteArrayView s)
{
    const auto b = [&s](qsizetype i) { return static_cast<unsigned char>(s[i]); };
    const auto cont = [&](qsizetype i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        // No overlong forms and no surrogates: those are escaped byte by byte.
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

QString PathFromNative(QByteArrayView bytes)
{
    QString path;
    path.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        // Runs of valid UTF-8 are decoded whole.
        qsizetype j = i;
        qsizetype n = 0;
        while (j < bytes.size() && (n = Utf8SequenceLength(bytes.sliced(j))) > 0)
            j += n;
        if (j > i)
            path += QString::fromUtf8(bytes.sliced(i, j - i));
        if (j < bytes.size()) {
            path += QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[j])));
            ++j;
        }
        i = j;
    }
    return path;
}

QByteArray NativePath(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype i = 0;
    while (i < path.size()) {
        qsizetype j = i;
        while (j < path.size()
               && !(path[j].unicode() >= EscapeBase + 0x80 && path[j].unicode() <= EscapeBase + 0xFF
                    && !(j > 0 && path[j - 1].isHighSurrogate())))
            ++j;
        if (j > i)
            bytes += QStringView(path).sliced(i, j - i).toUtf8();
        if (j < path.size()) {
            bytes += static_cast<char>(path[j].unicode() - EscapeBase);
            ++j;
        }
        i = j;
    }
    return bytes;
}
