// Checking UTF-8 and converting between it and Windows-1252, runs of ASCII bytes at a time.
#include "Utf8Text.h"

#include "catalogue/Cp1252.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The length of the run of ASCII bytes at the start of `text`: 16 bytes at a
// time where the processor has SSE2 (every x86-64 has), else 8.
std::size_t AsciiRun(std::string_view text)
{
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Stopping while 16 whole bytes remain keeps the load inside the text, and the unaligned load
    // lets a run start at any address.
    for (; i + 16 <= n; i += 16) {
        // Each byte's top bit, set only outside ASCII, becomes one bit of the mask, the first
        // byte's lowest. With the first such byte at offset 5, the mask ends in 100000 and the
        // count of trailing zeros is 5.
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (high != 0)
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
    }
#endif
    // After the SSE2 loop fewer than 16 bytes are left, so this runs at most once; without SSE2 it
    // covers the whole text.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        if ((v & 0x8080808080808080ull) != 0)
            break;
    }
    // Finds the exact byte in a word that stopped the loop above, or finishes a tail shorter than
    // 8 bytes.
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

// The UTF-8 form of each Windows-1252 byte: up to three bytes and their count.
struct TUtf8Char
{
    // Not null-terminated: only the first Size bytes count.
    char Bytes[3];
    std::uint8_t Size;
};

const std::array<TUtf8Char, 256>& Utf8Table()
{
    // Built on the first call and only read afterwards; the language makes this initialization
    // happen once even when threads call together.
    static const std::array<TUtf8Char, 256> table = [] {
        std::array<TUtf8Char, 256> t {};
        for (int b = 0; b < 256; ++b) {
            std::string s;
            AppendCodePointAsUtf8(AnsiCharToUnicode(static_cast<unsigned char>(b)), s);
            TUtf8Char& c = t[static_cast<std::size_t>(b)];
            c.Size = static_cast<std::uint8_t>(s.size());
            std::memcpy(c.Bytes, s.data(), s.size());
        }
        return t;
    }();
    return table;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        // Leaves p on a non-ASCII byte, as DecodeUtf8 requires.
        p += AsciiRun(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (p == end)
            break;
        char32_t cp;
        const std::size_t len = DecodeUtf8(p, end, cp);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

void AppendCodePointAsAnsi(char32_t cp, AnsiString& out, int& replaced)
{
    char c;
    if (!UnicodeToAnsiChar(cp, c))
        ++replaced;
    out.push_back(c);
}

void AppendUtf8AsAnsi(std::string_view utf8, AnsiString& out, int& replaced)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = AsciiRun(utf8.substr(i));
        out.append(utf8.data() + i, run);
        i += run;
        if (i >= n)
            break;
        const unsigned char c = p[i];
        // Most often: a two-byte character that Windows-1252 holds as its own code.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < n) {
            // For C3 A9 this gives (3 << 6) | 0x29 = 0xE9, the same code in both character sets.
            const char32_t two = (char32_t(c & 0x1F) << 6) | (p[i + 1] & 0x3F);
            // U+0080 to U+009F do not match the Windows-1252 codes 0x80 to 0x9F, so they take the
            // lookup below.
            if (two >= 0xA0) {
                out.push_back(static_cast<char>(two));
                i += 2;
                continue;
            }
        }
        // Well-formed input: the lead byte says the length.
        const std::size_t len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        // The bound on n keeps a sequence cut off at the end from being read past it. E2 82 AC
        // builds 0x2, 0x82, then 0x20AC.
        for (std::size_t k = 1; k < len && i + k < n; ++k)
            cp = (cp << 6) | (p[i + k] & 0x3F);
        AppendCodePointAsAnsi(cp, out, replaced);
        i += len;
    }
}

void AppendCodePointAsUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendAnsiAsUtf8(std::string_view ansi, std::string& out)
{
    const auto& table = Utf8Table();
    std::size_t i = 0;
    while (i < ansi.size()) {
        const std::size_t run = AsciiRun(ansi.substr(i));
        out.append(ansi.data() + i, run);
        i += run;
        if (i >= ansi.size())
            break;
        // Through unsigned char, since a plain char may be signed and bytes from 0x80 up would
        // then index out of the table.
        const TUtf8Char& c = table[static_cast<unsigned char>(ansi[i])];
        out.append(c.Bytes, c.Size);
        ++i;
    }
}
