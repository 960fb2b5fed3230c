#include "JsonFile.h"

#include "SafeFile.h"
#include "Utf8Text.h"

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

} // namespace

void AppendJsonString(std::string_view ansi, std::string& out)
{
    out.push_back('"');
    std::size_t i = 0;
    while (i < ansi.size()) {
        const std::size_t end = i + PlainRun(ansi.data() + i, ansi.size() - i);
        AppendAnsiAsUtf8(ansi.substr(i, end - i), out);
        i = end;
        if (i >= ansi.size())
            break;
        const char c = ansi[i++];
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
            out += buf;
        }
        }
    }
    out.push_back('"');
}

void AppendJsonItem(const TItemRec& item, std::string& out)
{
    out += "{\"name\": ";
    AppendJsonString(item.Name, out);
    out += ", \"kind\": ";
    out += std::to_string(item.Kind);
    out += ", \"xp\": ";
    out += std::to_string(item.XPValue);
    out += ", \"gp\": ";
    out += std::to_string(item.GPValue);
    out += ", \"source\": ";
    AppendJsonString(item.Source, out);
    out += ", \"desc\": [";
    const std::span<const std::uint8_t> block = item.Desc;
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t len = std::min<std::size_t>(block[at], block.size() - at - 1);
        if (at > 0)
            out += ", ";
        AppendJsonString(std::string_view(reinterpret_cast<const char*>(block.data() + at + 1), len), out);
        at += 1 + len;
    }
    out += "]}";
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
