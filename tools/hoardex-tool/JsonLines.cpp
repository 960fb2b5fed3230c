#include "JsonLines.h"

#include "catalogue/Cp1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What one Windows-1252 byte becomes inside a JSON string.
struct TJsonByte
{
    std::uint8_t Size = 0;
    char Text[7] = {};
};

// Every byte's JSON text, made once from the program's own Windows-1252
// mapping: the escapes for quote, backslash and the control bytes, and the
// UTF-8 of every other character. A byte that stands for itself is plain.
struct TJsonBytes
{
    std::array<TJsonByte, 256> Byte;
    std::array<bool, 256> Plain {};

    TJsonBytes()
    {
        for (int b = 0; b < 256; ++b) {
            TJsonByte& e = Byte[std::size_t(b)];
            const char c = static_cast<char>(b);
            const auto set
                = [&e](std::string_view text) { e.Size = static_cast<std::uint8_t>(text.copy(e.Text, sizeof e.Text)); };
            switch (c) {
            case '"':
                set("\\\"");
                break;
            case '\\':
                set("\\\\");
                break;
            case '\b':
                set("\\b");
                break;
            case '\f':
                set("\\f");
                break;
            case '\n':
                set("\\n");
                break;
            case '\r':
                set("\\r");
                break;
            case '\t':
                set("\\t");
                break;
            default:
                if (b < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(b));
                    set(buf);
                } else {
                    const QByteArray utf8 = AnsiToUnicode(std::string_view(&c, 1)).toUtf8();
                    set(std::string_view(utf8.constData(), std::size_t(utf8.size())));
                    Plain[std::size_t(b)] = utf8.size() == 1;
                }
            }
        }
    }
};

const TJsonBytes JsonBytesTable;

const TJsonBytes& JsonBytes()
{
    return JsonBytesTable;
}

// Each byte's text in one fixed move; the room for it is there.
char* PutByte(char* out, char c)
{
    const TJsonByte& e = JsonBytes().Byte[static_cast<std::uint8_t>(c)];
    std::memcpy(out, e.Text, sizeof e.Text);
    return out + e.Size;
}

bool AllPlain(const char* p, const char* end)
{
    const TJsonBytes& json = JsonBytes();
    return std::all_of(p, end, [&json](char c) { return json.Plain[static_cast<std::uint8_t>(c)]; });
}

#if defined(__SSE2__)

// One bit per byte of the 16 in c, set where the byte is not plain: below
// 0x20 or from 0x80 on (both below 0x20 as signed bytes), a quote or a
// backslash.
unsigned OtherBytes(__m128i c)
{
    const __m128i other
        = _mm_or_si128(_mm_cmplt_epi8(c, _mm_set1_epi8(0x20)),
                       _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('"')), _mm_cmpeq_epi8(c, _mm_set1_epi8('\\'))));
    return static_cast<unsigned>(_mm_movemask_epi8(other));
}

__m128i Load16(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

#endif

char* PutNumber(char* out, long long n)
{
    return std::to_chars(out, out + 24, n).ptr;
}

char* PutText(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// A Windows-1252 string as a JSON string in UTF-8, quotes included. Needs
// room for six bytes per byte and sixteen more.
char* PutString(char* out, std::string_view ansi)
{
    *out++ = '"';
    const char* p = ansi.data();
    const char* const end = p + ansi.size();
#if defined(__SSE2__)
    // 16 bytes at a time: stored whole, then kept up to the first byte that is
    // not plain, which goes by its text.
    while (end - p >= 16) {
        const __m128i c = Load16(p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), c);
        const unsigned other = OtherBytes(c);
        if (other == 0) {
            p += 16;
            out += 16;
            continue;
        }
        const int plain = std::countr_zero(other);
        p += plain;
        out = PutByte(out + plain, *p++);
    }
    // The last few bytes are looked at as the end of the string's last 16.
    const auto rest = end - p;
    if (ansi.size() >= 16) {
        const __m128i last = Load16(end - 16);
        if (OtherBytes(last) == 0) {
            // All 16 are plain, so those before p went out as they are, just
            // before `out`: the 16 go again in one move that ends the string.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + rest - 16), last);
            out += rest;
            *out++ = '"';
            return out;
        }
    }
    const bool plain = ansi.size() >= 16 ? (OtherBytes(Load16(end - 16)) >> (16 - rest)) == 0 : AllPlain(p, end);
#else
    const bool plain = AllPlain(p, end);
#endif
    if (plain) {
        out = PutText(out, std::string_view(p, static_cast<std::size_t>(end - p)));
    } else {
        for (; p < end; ++p)
            out = PutByte(out, *p);
    }
    *out++ = '"';
    return out;
}

// The most bytes an item's line can take: six per byte of text (the longest
// escape), which also covers the quotes and commas of each description line
// (each has a length byte of its own), and room for the keys and numbers.
std::size_t MostBytes(const TItemRec& item)
{
    return 6 * (item.Name.size() + item.Source.size() + item.DescLen()) + 160;
}

// The item's line, line feed included; needs MostBytes(item) of room.
char* PutItemLine(char* out, const TItemRec& item)
{
    out = PutText(out, "{\"name\": ");
    out = PutString(out, item.Name);
    out = PutText(out, ", \"kind\": ");
    out = PutNumber(out, item.Kind);
    out = PutText(out, ", \"xp\": ");
    out = PutNumber(out, item.XPValue);
    out = PutText(out, ", \"gp\": ");
    out = PutNumber(out, item.GPValue);
    out = PutText(out, ", \"source\": ");
    out = PutString(out, item.Source);
    out = PutText(out, ", \"desc\": [");
    // The block's entries in order, the last one cut to the bytes that remain,
    // as the description unpacker reads them.
    const std::uint8_t* block = item.Desc.data();
    const std::size_t size = item.DescLen();
    for (std::size_t pos = 0; pos < size;) {
        const std::size_t start = pos + 1;
        const std::size_t length = block[pos];
        if (pos > 0)
            out = PutText(out, ", ");
        out = PutString(out,
                        std::string_view(reinterpret_cast<const char*>(block + start), std::min(length, size - start)));
        pos = start + length;
    }
    return PutText(out, "]}\n");
}

} // namespace

TJsonLines::TJsonLines(std::FILE* out)
    : m_out(out)
    , m_buffer(2 * Piece)
{
}

TJsonLines::~TJsonLines()
{
    Flush();
}

void TJsonLines::Flush()
{
    std::fwrite(m_buffer.data(), 1, m_used, m_out);
    m_used = 0;
}

void TJsonLines::Write(const TItemRec& item)
{
    const std::size_t most = MostBytes(item);
    if (m_used + most > m_buffer.size())
        Flush();
    if (most > m_buffer.size())
        m_buffer.resize(most);
    char* const begin = m_buffer.data() + m_used;
    m_used += static_cast<std::size_t>(PutItemLine(begin, item) - begin);
    if (m_used >= Piece)
        Flush();
}

std::string ItemToJsonLine(const TItemRec& item)
{
    std::vector<char> room(MostBytes(item));
    const char* end = PutItemLine(room.data(), item);
    return std::string(room.data(), static_cast<std::size_t>(end - 1 - room.data())); // without the line feed
}
