// The JSON reader into the table, and the fast JSON writer of items that the dump and the export share.
#include "JsonFile.h"

#include "ByteEscapes.h"
#include "Utf8Text.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Whether a value that starts with `c` is a string or a number (not an
// object, an array, true, false or null), in a text known to be sound.
bool IsScalar(char c)
{
    return c != '{' && c != '[' && c != 't' && c != 'f' && c != 'n';
}

// The first quote or backslash from p on and, where `plainOnly`, the first
// byte that is a control character or not ASCII; else end. 32 bytes at a
// time where the processor has SSE2 (every x86-64 has).
const char* FindStringByte(const char* p, const char* end, bool plainOnly)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // As signed bytes, the control characters and those from 0x80 on are below 0x20; none is below -128.
    const __m128i below = _mm_set1_epi8(static_cast<char>(plainOnly ? 0x20 : -128));
    const auto stops = [&](const char* at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(c, quote), _mm_cmpeq_epi8(c, backslash)), _mm_cmplt_epi8(c, below))));
    };
    for (; end - p >= 32; p += 32)
        if (const unsigned found = stops(p) | stops(p + 16) << 16)
            return p + std::countr_zero(found);
    if (end - p >= 16) {
        if (const unsigned found = stops(p))
            return p + std::countr_zero(found);
        p += 16;
    }
#endif
    const auto stopsAt
        = [plainOnly](unsigned char c) { return c == '"' || c == '\\' || (plainOnly && (c < 0x20 || c >= 0x80)); };
    while (p < end && !stopsAt(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

bool Hex4(std::string_view raw, std::size_t at, char32_t& cp)
{
    if (raw.size() < at + 4)
        return false;
    for (std::size_t k = at; k < at + 4; ++k) {
        const char h = raw[k];
        const int d = h >= '0' && h <= '9' ? h - '0'
            : h >= 'a' && h <= 'f'         ? h - 'a' + 10
            : h >= 'A' && h <= 'F'         ? h - 'A' + 10
                                           : -1;
        if (d < 0)
            return false;
        cp = cp * 16 + char32_t(d);
    }
    return true;
}

// A string's (or key's) text as the file writes it, with its escapes undone
// (`escaped`: it holds a backslash); `buffer` holds it where it had to be
// decoded. In UTF-8 always: the bytes of a text that is not UTF-8 are read as
// Windows-1252 (`utf8` false).
std::string_view DecodedString(std::string_view raw, bool escaped, bool utf8, std::string& buffer)
{
    if (!escaped && utf8)
        return raw;
    buffer.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\' || i + 1 == raw.size()) {
            if (utf8 || static_cast<unsigned char>(c) < 0x80)
                buffer.push_back(c);
            else
                AppendCodePointAsUtf8(AnsiCharToUnicode(static_cast<unsigned char>(c)), buffer);
            continue;
        }
        const char e = raw[++i];
        switch (e) {
        case 'b':
            buffer.push_back('\b');
            break;
        case 'f':
            buffer.push_back('\f');
            break;
        case 'n':
            buffer.push_back('\n');
            break;
        case 'r':
            buffer.push_back('\r');
            break;
        case 't':
            buffer.push_back('\t');
            break;
        case 'u': {
            char32_t cp = 0;
            if (!Hex4(raw, i + 1, cp)) {
                buffer.push_back(e); // as it stands
                break;
            }
            i += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF && raw.compare(i + 1, 2, "\\u") == 0) {
                char32_t low = 0;
                if (Hex4(raw, i + 3, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            if (cp >= 0xD800 && cp <= 0xDFFF)
                cp = 0xFFFD; // a lone surrogate: no character
            AppendCodePointAsUtf8(cp, buffer);
            break;
        }
        default: // " \ / and any other: the character itself
            if (utf8 || static_cast<unsigned char>(e) < 0x80)
                buffer.push_back(e);
            else
                AppendCodePointAsUtf8(AnsiCharToUnicode(static_cast<unsigned char>(e)), buffer);
        }
    }
    return buffer;
}

// A JSON text read from left to right. Values are checked and read past
// without being kept anywhere; a string is found as the file writes it,
// between its quotes, and decoded only where it is used. Where the text is
// broken, a reading function returns false and At() is where it stopped.
class TJsonText
{
public:
    explicit TJsonText(std::string_view text, std::size_t at = 0)
        : m_text(text)
        , m_at(at)
    {
    }

    // The same text, read from `at` (a place read before).
    TJsonText From(std::size_t at) const { return TJsonText(m_text, at); }
    std::size_t At() const { return m_at; }
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++m_at;
        return true;
    }

    void Blanks()
    {
        // Most bytes are above the blank: one comparison tells.
        const auto blank = [](char c) { return c <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t'); };
        while (m_at < m_text.size() && blank(m_text[m_at]))
            ++m_at;
    }

    // At a quote: the string's text between the quotes, and whether it holds
    // an escape; `plain` when it holds nothing but printable ASCII (no
    // escape, no control character, no byte from 0x80 on). False when it is
    // not closed.
    bool String(std::string_view& raw, bool& escaped, bool& plain)
    {
        const char* const begin = m_text.data();
        const char* const end = begin + m_text.size();
        const char* const start = begin + m_at + 1;
        escaped = false;
        const char* p = FindStringByte(start, end, true);
        plain = p < end && *p == '"';
        for (;;) {
            if (p == end) {
                m_at = m_text.size();
                return false;
            }
            if (*p == '"') {
                raw = std::string_view(start, static_cast<std::size_t>(p - start));
                m_at = static_cast<std::size_t>(p + 1 - begin);
                return true;
            }
            if (*p == '\\') {
                escaped = true;
                p = end - p > 2 ? p + 2 : end; // the backslash and the byte it escapes
            } else {
                ++p; // a control character or a byte from 0x80 on, as it stands
            }
            p = FindStringByte(p, end, false);
        }
    }
    bool String(std::string_view& raw, bool& escaped)
    {
        bool plain = false;
        return String(raw, escaped, plain);
    }

    // A number, true, false or null; `number` is a number's text, empty for the others.
    bool Word(std::string_view& number)
    {
        number = {};
        for (const std::string_view word : {"true", "false", "null"})
            if (m_text.substr(m_at).starts_with(word)) {
                m_at += word.size();
                return true;
            }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && IsNumberChar(m_text[m_at]))
            ++m_at;
        number = m_text.substr(start, m_at - start);
        return m_at > start;
    }

    // At '{': the members one at a time; `each(key, keyEscaped)` is called
    // at each value and reads it, false where it is broken.
    template<class Each> bool Members(Each each)
    {
        ++m_at;
        Blanks();
        if (Take('}'))
            return true;
        for (;;) {
            Blanks();
            std::string_view key;
            bool escaped = false;
            if (Peek() != '"' || !String(key, escaped))
                return false;
            Blanks();
            if (!Take(':'))
                return false;
            Blanks();
            if (!each(key, escaped))
                return false;
            Blanks();
            if (Take(','))
                continue;
            return Take('}');
        }
    }

    // At '[': the values one at a time; `each()` is called at each and reads it.
    template<class Each> bool Elements(Each each)
    {
        ++m_at;
        Blanks();
        if (Take(']'))
            return true;
        for (;;) {
            Blanks();
            if (!each())
                return false;
            Blanks();
            if (Take(','))
                continue;
            return Take(']');
        }
    }

    // Reads past one value at `depth` (the top is 0); false where it is
    // broken or nested deeper than 64.
    bool Skip(int depth)
    {
        if (depth > 64)
            return false;
        std::string_view text;
        bool escaped = false;
        switch (Peek()) {
        case '"':
            return String(text, escaped);
        case '{':
            return Members([this, depth](std::string_view, bool) { return Skip(depth + 1); });
        case '[':
            return Elements([this, depth] { return Skip(depth + 1); });
        default:
            return Word(text);
        }
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Reads the items of a JSON text into the builder as it goes: the records
// are the objects of an array at the top, or the objects at the top one
// after another (JSON Lines), or the objects of the first array of objects in
// an object at the top that is no record itself (`{"count": 2, "results":
// [...]}`). A record's members go straight to the fields their keys name;
// the values of other keys are read past.
class TJsonItems
{
public:
    // `utf8`: the text is UTF-8; else Windows-1252. The builder is handed UTF-8.
    TJsonItems(std::string_view text, TImportBuilder& builder, bool utf8)
        : m_json(text)
        , m_builder(builder)
        , m_utf8(utf8)
    {
    }

    // Reads the whole text, or up to where the builder refuses the file;
    // false where the text is broken (at BrokenAt()).
    bool Read()
    {
        m_json.Blanks();
        if (m_json.Peek() != '[') {
            while (!m_json.AtEnd()) {
                const TStep step = m_json.Peek() == '{' ? ReadTopObject() : Skipped(m_json, 0);
                if (step != TStep::Next)
                    return step == TStep::Stop;
                m_json.Blanks();
            }
            return true;
        }
        m_json.Take('[');
        m_json.Blanks();
        if (!m_json.Take(']')) {
            for (;;) {
                m_json.Blanks();
                const TStep step = m_json.Peek() == '{' ? ReadRecord(m_json, 1) : Skipped(m_json, 1);
                if (step != TStep::Next)
                    return step == TStep::Stop;
                m_json.Blanks();
                if (m_json.Take(','))
                    continue;
                if (!m_json.Take(']'))
                    return false;
                break;
            }
        }
        m_json.Blanks();
        return m_json.AtEnd(); // an array is the whole text: nothing may follow it
    }
    std::size_t BrokenAt() const { return m_json.At(); }
    int Records() const { return m_objects; }
    // Whether any record had a name key.
    bool HadName() const { return m_hadName; }

private:
    enum class TStep { Next, Stop, Broken }; // Stop: the builder refused the file

    static TStep Skipped(TJsonText& json, int depth) { return json.Skip(depth) ? TStep::Next : TStep::Broken; }

    // A member of the record itself, and one of the object its fields sit in:
    // where both name a field with the same rank, the inner one counts.
    static TImportColumn Outer(TImportColumn column) { return {column.Field, 2 * column.Rank + 1}; }
    static TImportColumn Inner(TImportColumn column) { return {column.Field, 2 * column.Rank}; }

    // An object at the top: the records of the first array of objects in it
    // when it has no name of its own; else a record. It is read through
    // first, so that a broken text adds nothing.
    TStep ReadTopObject()
    {
        const std::size_t start = m_json.At();
        bool named = false;
        std::size_t records = 0;
        const bool read = m_json.Members([&](std::string_view key, bool escaped) {
            const std::size_t at = m_json.At();
            const char c = m_json.Peek();
            if (!m_json.Skip(1))
                return false;
            named = named || (IsScalar(c) && ColumnOf(key, escaped).Field == TImportField::Name);
            if (records == 0 && c == '[' && IsObjectArray(at))
                records = at;
            return true;
        });
        if (!read)
            return TStep::Broken;
        if (named || records == 0) {
            TJsonText record = m_json.From(start);
            return ReadRecord(record, 0);
        }
        TJsonText array = m_json.From(records);
        TStep step = TStep::Next;
        array.Elements([&] {
            step = ReadRecord(array, 2);
            return step == TStep::Next;
        });
        return step;
    }

    TImportColumn ColumnOf(std::string_view key, bool escaped)
    {
        return ImportColumnFor(DecodedString(key, escaped, m_utf8, m_keyBuffer));
    }

    // Whether the object at `at` (read through before) holds a name: a string
    // or number under a name key (an array under "item" is a list of records).
    bool HasName(std::size_t at)
    {
        TJsonText object = m_json.From(at);
        bool found = false;
        object.Members([&](std::string_view key, bool escaped) {
            found = found || (IsScalar(object.Peek()) && ColumnOf(key, escaped).Field == TImportField::Name);
            return object.Skip(0);
        });
        return found;
    }

    // Whether the array at `at` (read through before) holds objects only, one at least.
    bool IsObjectArray(std::size_t at)
    {
        TJsonText array = m_json.From(at);
        bool objects = true;
        bool any = false;
        array.Elements([&] {
            objects = objects && array.Peek() == '{';
            any = true;
            return array.Skip(0);
        });
        return any && objects;
    }

    // Where the value of the member of the object at `at` (read through
    // before) whose key is one of `keys` begins (the first key that is there,
    // without regard to case); 0 for none.
    std::size_t MemberAt(std::size_t at, std::initializer_list<std::string_view> keys)
    {
        TJsonText object = m_json.From(at);
        std::size_t found = 0;
        std::size_t foundKey = keys.size();
        object.Members([&](std::string_view raw, bool escaped) {
            const std::string_view name = DecodedString(raw, escaped, m_utf8, m_memberKeyBuffer);
            std::size_t k = 0;
            for (const std::string_view key : keys) {
                if (k < foundKey && name.size() == key.size()
                    && std::equal(name.begin(), name.end(), key.begin(),
                                  [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; })) {
                    found = object.At();
                    foundKey = k;
                }
                ++k;
            }
            return object.Skip(0);
        });
        return found;
    }

    // A string or number at hand, decoded: `text`, and `has` true; true,
    // false and null have no text. False where it is broken.
    bool Scalar(TJsonText& json, std::string& buffer, std::string_view& text, bool& has)
    {
        if (json.Peek() == '"') {
            std::string_view raw;
            bool escaped = false;
            if (!json.String(raw, escaped))
                return false;
            text = DecodedString(raw, escaped, m_utf8, buffer);
            has = true;
            return true;
        }
        if (!json.Word(text))
            return false;
        has = !text.empty();
        return true;
    }

    // A text held in the value at `at` (read through before): a string or
    // number, the name-like member of an object, the first text of an array.
    bool TextOf(std::size_t at, std::string& buffer, std::string_view& text, int depth = 0)
    {
        TJsonText value = m_json.From(at);
        const char c = value.Peek();
        if (c != '{' && c != '[') {
            bool has = false;
            return Scalar(value, buffer, text, has) && has;
        }
        if (depth > 2)
            return false;
        if (c == '{') {
            const std::size_t name = MemberAt(at, {"name", "title"});
            return name && TextOf(name, buffer, text, depth + 1);
        }
        bool found = false;
        value.Elements([&] {
            found = found || TextOf(value.At(), buffer, text, depth + 1);
            return value.Skip(0);
        });
        return found;
    }

    // Reads the value at hand (at `depth`) into the field of `column`, whose
    // key is `key` (decoded, for messages); false where it is broken.
    bool ReadField(TJsonText& json, TImportColumn column, std::string_view key, int depth)
    {
        if (column.Field == TImportField::Unknown)
            return json.Skip(depth);
        const char c = json.Peek();
        if (column.Field == TImportField::Description && (c == '"' || c == '['))
            return ReadDescription(json, column.Rank, depth);
        if (c != '{' && c != '[') {
            std::string_view text;
            bool has = false;
            if (!Scalar(json, m_valueBuffer, text, has))
                return false;
            if (has)
                m_builder.SetField(column, text, key);
            return true;
        }
        // An object or array, read through; then what it holds.
        const std::size_t at = json.At();
        if (!json.Skip(depth))
            return false;
        if ((column.Field == TImportField::XP || column.Field == TImportField::GP) && c == '{') {
            // An amount and its unit: {"quantity": 1, "unit": "sp"}.
            const std::size_t amount = MemberAt(at, {"quantity", "value", "amount"});
            const std::size_t unit = MemberAt(at, {"unit", "denomination", "currency"});
            std::string_view amountText;
            std::string_view unitText;
            if (amount && TextOf(amount, m_valueBuffer, amountText)) {
                if (!unit || !TextOf(unit, m_unitBuffer, unitText))
                    unitText = {};
                m_builder.SetValue(column, amountText, unitText, key);
            }
            return true;
        }
        std::string_view text;
        if (TextOf(at, m_valueBuffer, text))
            m_builder.SetField(column, text, key);
        return true;
    }

    // A description: one text, or an array whose texts (strings and numbers)
    // are each a paragraph. Read past where one of a lower rank is kept.
    bool ReadDescription(TJsonText& json, int rank, int depth)
    {
        if (!m_builder.BeginDescription(rank))
            return json.Skip(depth);
        // A text of it; one of printable ASCII alone is a paragraph as it stands.
        bool present = false;
        const auto text = [&] {
            if (json.Peek() != '"') {
                std::string_view number;
                if (!json.Word(number))
                    return false;
                if (!number.empty())
                    m_builder.AddDescriptionParagraph(number);
                present = present || !number.empty();
                return true;
            }
            std::string_view raw;
            bool escaped = false;
            bool plain = false;
            if (!json.String(raw, escaped, plain))
                return false;
            if (plain)
                m_builder.AddDescriptionParagraph(raw);
            else
                m_builder.AddDescriptionText(DecodedString(raw, escaped, m_utf8, m_valueBuffer));
            present = true;
            return true;
        };
        if (json.Peek() == '"') {
            const std::size_t at = json.At();
            if (!text())
                return false;
            m_builder.EndDescription(json.At() - at > 2); // not an empty string
            return true;
        }
        if (!json.Elements([&] {
                const char c = json.Peek();
                return c == '{' || c == '[' ? json.Skip(depth + 1) : text();
            }))
            return false;
        m_builder.EndDescription(present);
        return true;
    }

    // The column of a record's member, the `index`th, of the key `raw` as
    // the file writes it (`key` decoded). The records of a file mostly have
    // the same keys in the same order: the column of the last record's key at
    // the same place is taken again where it is the same key.
    TImportColumn MemberColumn(std::size_t index, std::string_view raw, std::string_view key)
    {
        if (index < m_lastKeys.size() && m_lastKeys[index].first == raw)
            return m_lastKeys[index].second;
        if (index >= m_lastKeys.size())
            m_lastKeys.resize(index + 1);
        m_lastKeys[index] = {std::string(raw), ImportColumnFor(key)};
        return m_lastKeys[index].second;
    }

    // At '{' (at `depth`): one record.
    TStep ReadRecord(TJsonText& json, int depth)
    {
        ++m_objects;
        m_builder.BeginItem(m_objects);
        // The record's own members; whether it has a name of its own, and
        // where its objects are, since its fields may sit in one of them.
        bool named = false;
        m_objectsAt.clear();
        std::size_t index = 0;
        const bool read = json.Members([&](std::string_view raw, bool escaped) {
            const std::string_view key = DecodedString(raw, escaped, m_utf8, m_keyBuffer);
            const TImportColumn column = MemberColumn(index++, raw, key);
            const char c = json.Peek();
            if (column.Field == TImportField::Name) {
                m_hadName = true;
                named = named || IsScalar(c);
            }
            if (c == '{')
                m_objectsAt.push_back(json.At());
            return ReadField(json, Outer(column), key, depth + 1);
        });
        if (!read)
            return TStep::Broken;
        // Without a name of its own, its fields may sit in a member of their
        // own: the only object that holds a name.
        if (!named) {
            std::size_t fields = 0;
            int found = 0;
            for (const std::size_t at : m_objectsAt)
                if (HasName(at)) {
                    fields = at;
                    ++found;
                }
            if (found == 1) {
                m_hadName = true;
                TJsonText inner = m_json.From(fields);
                inner.Members([&](std::string_view raw, bool escaped) {
                    const std::string_view key = DecodedString(raw, escaped, m_utf8, m_keyBuffer);
                    return ReadField(inner, Inner(ImportColumnFor(key)), key, depth + 2);
                });
            }
        }
        return m_builder.EndItem() ? TStep::Next : TStep::Stop;
    }

    TJsonText m_json;
    TImportBuilder& m_builder;
    bool m_utf8;
    int m_objects = 0;
    bool m_hadName = false;
    std::string m_keyBuffer; // a record member's key
    std::string m_memberKeyBuffer; // a key inside a member's value
    std::string m_valueBuffer;
    std::string m_unitBuffer;
    std::vector<std::size_t> m_objectsAt; // where a record's objects begin
    std::vector<std::pair<std::string, TImportColumn>> m_lastKeys; // the last record's keys and their columns
};

// What each Windows-1252 byte becomes inside a JSON string: the escapes
// for quote, backslash and the control bytes, and the UTF-8 of every other
// character.
std::string JsonByteText(unsigned char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
            return buf;
        }
        return TByteEscapes::Utf8(c);
    }
}

} // namespace

void AppendJsonString(std::string_view ansi, std::string& out)
{
    static const TByteEscapes bytes(JsonByteText);
    out.push_back('"');
    bytes.Append(ansi, out);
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
    // The paragraphs in order; a damaged block is read as far as it holds.
    TParagraphReader paragraphs(item.Desc);
    bool first = true;
    for (std::string_view paragraph; paragraphs.Next(paragraph); first = false) {
        if (!first)
            out += ", ";
        AppendJsonString(paragraph, out);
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
    const TImportText decoded = DecodeImportText(bytes);
    // The strings are handed on decoded, in UTF-8 whatever the file's text.
    TImportText asUtf8;
    asUtf8.Text = decoded.Text;
    TImportBuilder builder(asUtf8, QStringLiteral("object"), false);
    TJsonItems items(decoded.Text, builder, decoded.Utf8);
    if (!items.Read()) {
        builder.Refuse(ImportSyntaxMessage(
            path, QStringLiteral("the JSON text is broken at byte %1").arg(qulonglong(items.BrokenAt() + 1))));
        return builder.Finish(table);
    }
    if (items.Records() > 0 && !items.HadName())
        builder.Refuse(ImportNoNameMessage(path));
    return builder.Finish(table);
}
