// Windows-1252 to Unicode and back, byte for byte, with '?' for a character it cannot hold.
#include "Cp1252.h"

#include <QList>

namespace {

// 0x80..0x9F; the rest of the range maps to the code point of the same value.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToAnsi(uint cp)
{
    char c = '?';
    UnicodeToAnsiChar(cp, c);
    return c;
}

} // namespace

char16_t AnsiCharToUnicode(unsigned char c)
{
    return c >= 0x80 && c < 0xA0 ? High[c - 0x80] : char16_t(c);
}

bool UnicodeToAnsiChar(char32_t cp, char& out)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out = static_cast<char>(cp);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (High[i] == cp) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    out = '?';
    return false;
}

QString AnsiToUnicode(std::string_view bytes)
{
    QString result;
    result.resize(static_cast<qsizetype>(bytes.size()));
    QChar* out = result.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return result;
}

AnsiString UnicodeToAnsi(const QString& text)
{
    AnsiString result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const uint cp : text.toUcs4())
        result.push_back(ToAnsi(cp));
    return result;
}
