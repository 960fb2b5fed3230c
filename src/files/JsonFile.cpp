// The JSON reader into the table, and the fast JSON writer of items that the dump and the export share.
#include "JsonFile.h"

#include "SafeFile.h"
#include "TextFile.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"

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

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Copies the plain bytes of a string at p to out, up to the first byte that
// must be looked at: a quote, a backslash, a control character and, in UTF-8
// text, every byte from 0x80 on; or up to the end. 16 bytes at a time where
// the processor has SSE2: each block is stored whole and kept up to that byte.
template<class Out> const char* CopyPlain(const char* p, const char* end, Out& out, bool utf8)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // As signed bytes, those below 0x20 and those from 0x80 on are below
    // 0x20; moved by 0x80 first, only those below 0x20 are below -96.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(utf8 ? 0 : 0x80));
    const __m128i below = _mm_set1_epi8(static_cast<char>(utf8 ? 0x20 : 0xA0));
    p = CopyPlainBlocks(p, end, out, [&](__m128i c) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, quote), _mm_cmpeq_epi8(c, backslash)),
                            _mm_cmplt_epi8(_mm_xor_si128(c, flip), below));
    });
    if (end - p >= 16)
        return p;
#endif
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '"' || c == '\\' || (utf8 && c >= 0x80))
            break;
        out.Put(*p);
    }
    return p;
}

class TJsonReader
{
public:
    TJsonReader(std::string_view text, TImportBuilder& builder, const QString& path)
        : m_text(text)
        , m_builder(builder)
        , m_path(path)
        , m_skipped(&builder.Replaced())
    {
    }

    // Reads the items into the builder, up to the end or to where the text
    // is broken or refused.
    TTextRead Read()
    {
        ReadAll();
        return {m_at, m_notUtf8};
    }

private:
    // Stops early where the text is broken, refused or not UTF-8.
    void ReadAll()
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
                    Broken();
                    return;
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

    enum class TScalar { Text, Null, Other, Broken };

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
            const std::size_t keyStart = m_at + 1;
            TFieldText& key = m_builder.FieldText();
            key.Begin();
            if (Peek() != '"' || !ReadString(key))
                return Broken();
            m_keyRaw = m_text.substr(keyStart, m_at - 1 - keyStart);
            const TImportField field = ImportFieldFor(key.Text());
            SkipBlanks();
            if (Peek() != ':')
                return Broken();
            ++m_at;
            SkipBlanks();
            if (!ReadField(field, place))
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

    // A scalar's text: a string's, decoded (in the builder's field text), or
    // a number's as it stands. Anything else is read past.
    TScalar ReadScalar(std::string_view& text)
    {
        const char c = Peek();
        if (c == '"') {
            TFieldText& out = m_builder.FieldText();
            out.Begin();
            if (!ReadString(out))
                return TScalar::Broken;
            text = out.Text();
            return TScalar::Text;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = m_at;
            while (m_at < m_text.size() && IsNumberChar(m_text[m_at]))
                ++m_at;
            text = m_text.substr(start, m_at - start);
            return TScalar::Text;
        }
        if (m_text.substr(m_at).starts_with("null")) {
            m_at += 4;
            return TScalar::Null;
        }
        return SkipValue(0) ? TScalar::Other : TScalar::Broken;
    }

    // A description as an array of lines, each string decoded where it is kept.
    bool ReadDescriptionLines()
    {
        TDescLines& desc = m_builder.Description();
        ++m_at;
        SkipBlanks();
        if (Peek() == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (Peek() == '"') {
                desc.BeginText(true);
                const bool ok = ReadString(desc);
                desc.EndText();
                if (!ok)
                    return Broken();
            } else {
                std::string_view text;
                const TScalar scalar = ReadScalar(text);
                if (scalar == TScalar::Broken)
                    return Broken();
                if (scalar == TScalar::Text)
                    m_builder.AddDescriptionLine(text);
            }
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

    bool ReadField(TImportField field, int place)
    {
        if (field == TImportField::Unknown)
            return SkipValue(0) || Broken();
        if (field == TImportField::Description && Peek() == '[')
            return ReadDescriptionLines();
        if (field == TImportField::Description && Peek() == '"') {
            TDescLines& desc = m_builder.Description();
            desc.BeginText(false);
            const bool ok = ReadString(desc);
            desc.EndText();
            return ok || Broken();
        }
        const std::size_t start = m_at;
        std::string_view text;
        const TScalar scalar = ReadScalar(text);
        if (scalar == TScalar::Broken)
            return Broken();
        if (field == TImportField::Name)
            m_hadName = true;
        if (scalar == TScalar::Null)
            return true;
        if (scalar == TScalar::Other) {
            // An array or object, or true/false, where a value belongs.
            if (field == TImportField::XP || field == TImportField::GP) {
                // The value as it stands in the file, say "true" or "[1, 2]".
                const std::string_view raw = m_text.substr(start, std::min<std::size_t>(m_at - start, 40));
                m_builder.SetValue(field, raw, place, m_keyRaw);
                return false;
            }
            return true;
        }
        return m_builder.SetField(field, text, place, m_keyRaw);
    }

    // At a quote: the string's text decoded into out. False when it is
    // broken or, in UTF-8 text, holds a byte that is not UTF-8.
    template<class Out> bool ReadString(Out& out)
    {
        const char* const begin = m_text.data();
        const char* const end = begin + m_text.size();
        ++m_at;
        for (;;) {
            const char* const stop = CopyPlain(begin + m_at, end, out, m_builder.Utf8());
            m_at = static_cast<std::size_t>(stop - begin);
            if (m_at >= m_text.size())
                return false;
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                char32_t cp;
                const std::size_t length = DecodeUtf8(stop, end, cp);
                if (length == 0) {
                    m_notUtf8 = true;
                    return false;
                }
                out.CodePoint(cp);
                m_at += length;
                continue;
            }
            ++m_at;
            if (c != '\\') {
                // A control character in a string: taken as it stands.
                PutDecoded(out, c);
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.Put(e);
                break;
            case 'b':
                out.Put('\b');
                break;
            case 'f':
                out.Put('\f');
                break;
            case 'n':
                out.Break('\n');
                break;
            case 'r':
                out.Break('\r');
                break;
            case 't':
                out.Put('\t');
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
                if (cp < 0x80)
                    PutDecoded(out, static_cast<char>(cp));
                else
                    out.CodePoint(cp);
                break;
            }
            default:
                return false;
            }
        }
    }

    // A character below 0x80 that a string holds: a CR or LF is a line end.
    template<class Out> static void PutDecoded(Out& out, char c)
    {
        if (c == '\r' || c == '\n')
            out.Break(c);
        else
            out.Put(c);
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
        if (c == '"')
            return ReadString(m_skipped);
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
                    if (Peek() != '"' || !ReadString(m_skipped))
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
        while (m_at < m_text.size() && IsNumberChar(m_text[m_at]))
            ++m_at;
        return m_at > start;
    }

    std::string_view m_text;
    TImportBuilder& m_builder;
    const QString& m_path;
    std::size_t m_at = 0;
    int m_objects = 0;
    bool m_hadName = false;
    bool m_notUtf8 = false;
    std::string_view m_keyRaw; // the key as the file writes it, for messages
    TSkippedText m_skipped; // strings read past: their characters are counted all the same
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
    // The paragraphs in order; a damaged block is read as far as it holds.
    TParagraphReader paragraphs(item.Desc);
    bool first = true;
    for (std::string_view paragraph; paragraphs.Next(paragraph); first = false) {
        if (!first)
            out = PutText(out, ", ");
        out = PutString(out, paragraph);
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
    return ReadImportText(
        bytes, QStringLiteral("object"), table,
        [&path](std::string_view text, TImportBuilder& builder) { return TJsonReader(text, builder, path).Read(); });
}

TImportResult ReadJsonFileInto(const QString& path, TItemTable& table)
{
    // A full list's file is far larger than the reader's usual limit.
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(path, bytes, MaxTextFileSize)) {
        TImportResult failed;
        failed.Error = error;
        return failed;
    }
    return ParseJsonFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), table, path);
}
