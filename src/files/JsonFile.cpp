// The JSON reader into the table, and the fast JSON writer of items that the dump and the export share.
#include "JsonFile.h"

#include "SafeFile.h"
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

// What may stand in a string as it is: not a quote, a backslash or a control.
constexpr bool Plain(unsigned char c)
{
    return c >= 0x20 && c != '"' && c != '\\';
}

// The length of the run at the start of [p, p + n) that may stand in a string
// as it is: 16 bytes at a time where the processor has SSE2.
std::size_t PlainRun(const char* p, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // Bytes below 0x20, compared as signed after moving 0x00 to -128.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i control = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                          _mm_cmplt_epi8(_mm_xor_si128(chunk, flip), control));
        if (const int mask = _mm_movemask_epi8(stop))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && Plain(static_cast<unsigned char>(p[i])))
        ++i;
    return i;
}

class TJsonReader
{
public:
    TJsonReader(std::string_view text, TImportBuilder& builder, const QString& path)
        : m_text(text)
        , m_builder(builder)
        , m_path(path)
    {
    }

    void Read()
    {
        SkipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == '[') {
            ++m_at;
            SkipBlanks();
            if (Peek() == ']') {
                ++m_at;
            } else {
                for (;;) {
                    SkipBlanks();
                    if (!ReadItem())
                        return;
                    SkipBlanks();
                    if (Peek() == ',') {
                        ++m_at;
                        continue;
                    }
                    if (Peek() == ']') {
                        ++m_at;
                        break;
                    }
                    {
                        Broken();
                        return;
                    }
                }
            }
            SkipBlanks();
            if (m_at < m_text.size()) {
                Broken();
                return;
            }
        } else {
            // JSON Lines: objects one after another.
            while (m_at < m_text.size()) {
                if (!ReadItem())
                    return;
                SkipBlanks();
            }
        }
        if (m_objects > 0 && !m_hadName)
            m_builder.Refuse(ImportNoNameMessage(m_path));
    }

private:
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void SkipBlanks()
    {
        while (m_at < m_text.size()
               && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    bool Broken()
    {
        m_builder.Refuse(ImportSyntaxMessage(
            m_path, QStringLiteral("the JSON text is broken at byte %1").arg(qulonglong(m_at + 1))));
        return false;
    }

    bool ReadItem()
    {
        if (Peek() != '{')
            return Broken();
        ++m_at;
        ++m_objects;
        const int place = m_objects;
        m_builder.BeginItem();
        SkipBlanks();
        if (Peek() == '}') {
            ++m_at;
            m_builder.EndItem();
            return true;
        }
        for (;;) {
            SkipBlanks();
            m_key.clear();
            const std::size_t keyStart = m_at + 1;
            if (Peek() != '"' || !ReadString(m_key))
                return Broken();
            m_keyRaw = m_text.substr(keyStart, m_at - 1 - keyStart);
            SkipBlanks();
            if (Peek() != ':')
                return Broken();
            ++m_at;
            SkipBlanks();
            if (!ReadField(ImportFieldFor(m_key), place))
                return false;
            SkipBlanks();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() == '}') {
                ++m_at;
                break;
            }
            return Broken();
        }
        m_builder.EndItem();
        return true;
    }

    // A scalar's text: a string's converted text, a number's literal; false
    // for anything else (which is read past), and `isNull` for null.
    bool ReadScalar(AnsiString& out, bool& isNull, bool& ok)
    {
        isNull = false;
        ok = true;
        const char c = Peek();
        if (c == '"') {
            ok = ReadString(out);
            return ok;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = m_at;
            while (m_at < m_text.size() && std::strchr("+-.eE0123456789", m_text[m_at]) && m_text[m_at] != '\0')
                ++m_at;
            out.assign(m_text.substr(start, m_at - start));
            return true;
        }
        if (m_text.substr(m_at).starts_with("null")) {
            m_at += 4;
            isNull = true;
            return true;
        }
        ok = SkipValue(0);
        return false;
    }

    bool ReadField(TImportField field, int place)
    {
        if (field == TImportField::Unknown)
            return SkipValue(0) || Broken();
        if (field == TImportField::Description && Peek() == '[') {
            ++m_at;
            SkipBlanks();
            if (Peek() == ']') {
                ++m_at;
                return true;
            }
            for (;;) {
                SkipBlanks();
                m_value.clear();
                bool isNull = false, ok = true;
                const bool scalar = ReadScalar(m_value, isNull, ok);
                if (!ok)
                    return Broken();
                if (scalar && !isNull)
                    m_builder.AddDescriptionLine(m_value);
                SkipBlanks();
                if (Peek() == ',') {
                    ++m_at;
                    continue;
                }
                if (Peek() == ']') {
                    ++m_at;
                    return true;
                }
                return Broken();
            }
        }
        m_value.clear();
        bool isNull = false, ok = true;
        const std::size_t start = m_at;
        const bool scalar = ReadScalar(m_value, isNull, ok);
        if (!ok)
            return Broken();
        if (field == TImportField::Name)
            m_hadName = true;
        if (isNull)
            return true;
        if (!scalar) {
            // An array or object, or true/false, where a value belongs.
            if (field == TImportField::XP || field == TImportField::GP) {
                // The value as it stands in the file, say "true" or "[1, 2]".
                const std::string_view raw = m_text.substr(start, std::min<std::size_t>(m_at - start, 40));
                m_builder.SetValue(field, raw, place, m_keyRaw);
                return false;
            }
            return true;
        }
        switch (field) {
        case TImportField::Name:
            m_builder.SetName(m_value);
            break;
        case TImportField::Kind:
            m_builder.SetKind(m_value);
            break;
        case TImportField::KindName:
            m_builder.SetKindName(m_value);
            break;
        case TImportField::XP:
        case TImportField::GP:
            return m_builder.SetValue(field, m_value, place, m_keyRaw);
        case TImportField::Source:
            m_builder.SetSource(m_value);
            break;
        case TImportField::Description:
            m_builder.SetDescription(m_value);
            break;
        case TImportField::Unknown:
            break;
        }
        return true;
    }

    // At a quote: the string's text, converted, appended to `out`.
    bool ReadString(AnsiString& out)
    {
        ++m_at;
        for (;;) {
            const std::size_t end = m_at + PlainRun(m_text.data() + m_at, m_text.size() - m_at);
            m_builder.AppendText(m_text.substr(m_at, end - m_at), out);
            m_at = end;
            if (m_at >= m_text.size())
                return false;
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                // A control character in a string: taken as it stands.
                out.push_back(c);
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                char32_t cp = 0;
                if (!ReadHex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF && m_text.substr(m_at).starts_with("\\u")) {
                    const std::size_t back = m_at;
                    m_at += 2;
                    char32_t low = 0;
                    if (ReadHex4(low) && low >= 0xDC00 && low <= 0xDFFF)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_at = back;
                }
                m_builder.AppendCodePoint(cp, out);
                break;
            }
            default:
                return false;
            }
        }
    }

    bool ReadHex4(char32_t& cp)
    {
        if (m_text.size() - m_at < 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_at++];
            int d;
            if (h >= '0' && h <= '9')
                d = h - '0';
            else if (h >= 'a' && h <= 'f')
                d = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                d = h - 'A' + 10;
            else
                return false;
            cp = cp * 16 + char32_t(d);
        }
        return true;
    }

    // Reads past any value; false when it is broken or nested too deep.
    bool SkipValue(int depth)
    {
        if (depth > 64)
            return false;
        SkipBlanks();
        const char c = Peek();
        if (c == '"') {
            m_scratch.clear();
            return ReadString(m_scratch);
        }
        if (c == '[' || c == '{') {
            const char close = c == '[' ? ']' : '}';
            ++m_at;
            SkipBlanks();
            if (Peek() == close) {
                ++m_at;
                return true;
            }
            for (;;) {
                SkipBlanks();
                if (close == '}') {
                    m_scratch.clear();
                    if (Peek() != '"' || !ReadString(m_scratch))
                        return false;
                    SkipBlanks();
                    if (Peek() != ':')
                        return false;
                    ++m_at;
                }
                if (!SkipValue(depth + 1))
                    return false;
                SkipBlanks();
                if (Peek() == ',') {
                    ++m_at;
                    continue;
                }
                if (Peek() == close) {
                    ++m_at;
                    return true;
                }
                return false;
            }
        }
        for (const std::string_view word : {"true", "false", "null"})
            if (m_text.substr(m_at).starts_with(word)) {
                m_at += word.size();
                return true;
            }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && std::strchr("+-.eE0123456789", m_text[m_at]) && m_text[m_at] != '\0')
            ++m_at;
        return m_at > start;
    }

    std::string_view m_text;
    TImportBuilder& m_builder;
    const QString& m_path;
    std::size_t m_at = 0;
    int m_objects = 0;
    bool m_hadName = false;
    AnsiString m_key;
    std::string_view m_keyRaw; // the key as the file writes it, for messages
    AnsiString m_value;
    AnsiString m_scratch;
};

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

// The item's object, without a line feed; needs MostBytes(item) of room.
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
    return PutText(out, "]}");
}

} // namespace

void AppendJsonString(std::string_view ansi, std::string& out)
{
    const std::size_t used = out.size();
    out.resize(used + 6 * ansi.size() + 18);
    char* const begin = out.data() + used;
    out.resize(used + static_cast<std::size_t>(PutString(begin, ansi) - begin));
}

std::size_t JsonItemMostBytes(const TItemRec& item)
{
    return MostBytes(item);
}

char* PutJsonItem(char* out, const TItemRec& item)
{
    return PutItemLine(out, item);
}

void AppendJsonItem(const TItemRec& item, std::string& out)
{
    const std::size_t used = out.size();
    out.resize(used + MostBytes(item));
    char* const begin = out.data() + used;
    out.resize(used + static_cast<std::size_t>(PutItemLine(begin, item) - begin));
}

std::string JsonItemLine(const TItemRec& item)
{
    std::string out;
    AppendJsonItem(item, out);
    return out;
}

TImportResult ParseJsonFile(std::string_view bytes, TItemTable& table, const QString& path)
{
    const TImportText text = ImportTextOf(bytes);
    TImportBuilder builder(text.Utf8, QStringLiteral("object"));
    TJsonReader reader(text.Bytes, builder, path);
    reader.Read();
    return builder.Finish(table);
}

TImportResult ReadJsonFileInto(const QString& path, TItemTable& table)
{
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(path, bytes)) {
        TImportResult failed;
        failed.Error = error;
        return failed;
    }
    return ParseJsonFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), table, path);
}
