// The JSON reader into the table, and the fast JSON writer of items that the dump and the export share.
#include "JsonFile.h"

#include "ByteEscapes.h"
#include "Utf8Text.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

enum class TJsonType : std::uint8_t { Null, False, True, Number, String, Array, Object };

// One value of a JSON text. A string's text is as the file writes it,
// between the quotes; `Escaped` when it holds a backslash. The values of an
// array or object are linked from First through Next (indices, 0 for none);
// an object's values carry their key.
struct TJsonNode
{
    TJsonType Type = TJsonType::Null;
    bool Escaped = false;
    bool KeyEscaped = false;
    std::string_view Text;
    std::string_view Key;
    std::uint32_t First = 0;
    std::uint32_t Next = 0;
};

// A JSON text read into nodes, one value at its top (or one value of an
// array at its top) at a time, with everything in it: the values at its top
// may be one, or several one after another as in JSON Lines. Strings are
// decoded only when they are used.
class TJsonDocument
{
public:
    explicit TJsonDocument(std::string_view text)
        : m_text(text)
    {
        m_nodes.reserve(256);
        m_nodes.emplace_back(); // index 0 stands for none
    }

    // Reads the values at the top one at a time, or the values of an array
    // at the top (`inArray`), and hands each to `each(value, inArray)`, which
    // returns false to stop; nodes stay only until the next value. False
    // where the text is broken; BrokenAt() then says where.
    template<class Each> bool ReadEach(Each each)
    {
        Blanks();
        if (Peek() != '[') {
            while (m_at < m_text.size()) {
                m_nodes.resize(1);
                const std::uint32_t value = Value(0);
                if (value == 0)
                    return false;
                if (!each(value, false))
                    return true;
                Blanks();
            }
            return true;
        }
        ++m_at;
        Blanks();
        if (Peek() == ']') {
            ++m_at;
        } else {
            for (;;) {
                Blanks();
                m_nodes.resize(1);
                const std::uint32_t value = Value(1);
                if (value == 0)
                    return false;
                if (!each(value, true))
                    return true;
                Blanks();
                if (Peek() == ',') {
                    ++m_at;
                    continue;
                }
                if (Peek() != ']')
                    return false;
                ++m_at;
                break;
            }
        }
        Blanks();
        return m_at == m_text.size(); // an array is the whole text: nothing may follow it
    }
    std::size_t BrokenAt() const { return m_at; }

    const TJsonNode& operator[](std::uint32_t i) const { return m_nodes[i]; }

    // A string's (or key's) text with its escapes undone; `buffer` holds it
    // where it had to be decoded.
    // In UTF-8 always: the bytes of a text that is not UTF-8 are read as
    // Windows-1252 (`utf8` false).
    static std::string_view Decoded(std::string_view raw, bool escaped, bool utf8, std::string& buffer)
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

private:
    static bool Hex4(std::string_view raw, std::size_t at, char32_t& cp)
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

    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void Blanks()
    {
        while (m_at < m_text.size()
               && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    // At a quote: the string's raw text; false when it is not closed.
    bool String(std::string_view& raw, bool& escaped)
    {
        const std::size_t start = ++m_at;
        escaped = false;
        for (;;) {
            const std::size_t quote = m_text.find('"', m_at);
            if (quote == std::string_view::npos) {
                m_at = m_text.size();
                return false;
            }
            // Where the next backslash is, looked for again only once passed:
            // most texts have few or none.
            if (m_backslash < m_at)
                m_backslash = std::min(m_text.find('\\', m_at), m_text.size());
            if (m_backslash < quote)
                escaped = true;
            std::size_t backslashes = 0;
            while (quote - backslashes > start && m_text[quote - backslashes - 1] == '\\')
                ++backslashes;
            m_at = quote + 1;
            if (backslashes % 2 == 0) {
                raw = m_text.substr(start, quote - start);
                return true;
            }
        }
    }

    std::uint32_t NewNode(TJsonType type)
    {
        m_nodes.emplace_back();
        m_nodes.back().Type = type;
        return static_cast<std::uint32_t>(m_nodes.size() - 1);
    }

    // Reads one value; its node, or 0 where the text is broken.
    std::uint32_t Value(int depth)
    {
        if (depth > 64)
            return 0;
        const char c = Peek();
        if (c == '"') {
            const std::uint32_t node = NewNode(TJsonType::String);
            std::string_view raw;
            bool escaped = false;
            if (!String(raw, escaped))
                return 0;
            m_nodes[node].Text = raw;
            m_nodes[node].Escaped = escaped;
            return node;
        }
        if (c == '[' || c == '{')
            return Container(c == '{', depth);
        for (const auto& [word, type] : {std::pair {std::string_view("true"), TJsonType::True},
                                         std::pair {std::string_view("false"), TJsonType::False},
                                         std::pair {std::string_view("null"), TJsonType::Null}})
            if (m_text.substr(m_at).starts_with(word)) {
                m_at += word.size();
                return NewNode(type);
            }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && IsNumberChar(m_text[m_at]))
            ++m_at;
        if (m_at == start)
            return 0;
        const std::uint32_t node = NewNode(TJsonType::Number);
        m_nodes[node].Text = m_text.substr(start, m_at - start);
        return node;
    }

    std::uint32_t Container(bool object, int depth)
    {
        const std::uint32_t node = NewNode(object ? TJsonType::Object : TJsonType::Array);
        const char close = object ? '}' : ']';
        ++m_at;
        Blanks();
        if (Peek() == close) {
            ++m_at;
            return node;
        }
        std::uint32_t last = 0;
        for (;;) {
            Blanks();
            std::string_view key;
            bool keyEscaped = false;
            if (object) {
                if (Peek() != '"' || !String(key, keyEscaped))
                    return 0;
                Blanks();
                if (Peek() != ':')
                    return 0;
                ++m_at;
                Blanks();
            }
            const std::uint32_t value = Value(depth + 1);
            if (value == 0)
                return 0;
            m_nodes[value].Key = key;
            m_nodes[value].KeyEscaped = keyEscaped;
            (last ? m_nodes[last].Next : m_nodes[node].First) = value;
            last = value;
            Blanks();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() == close) {
                ++m_at;
                return node;
            }
            return 0;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_backslash = 0; // the next backslash at or after where it was last looked for
    std::vector<TJsonNode> m_nodes;
};

// Reads the items of a JSON text into the builder: the records are the
// objects of an array at the top, or the objects at the top one after
// another (JSON Lines), or the objects of the first array of objects in an
// object at the top that is no record itself (`{"count": 2, "results": [...]}`).
class TJsonItems
{
public:
    // `utf8`: the text is UTF-8; else Windows-1252. The builder is handed UTF-8.
    TJsonItems(const TJsonDocument& document, TImportBuilder& builder, bool utf8)
        : m_doc(document)
        , m_builder(builder)
        , m_utf8(utf8)
    {
    }

    // One value of the text: a record, or (at the top) an object that wraps records.
    bool ReadValue(std::uint32_t value, bool inArray)
    {
        if (m_doc[value].Type != TJsonType::Object)
            return true;
        if (!inArray)
            if (const std::uint32_t records = RecordArray(value))
                return ReadRecords(records);
        return ReadRecord(value);
    }
    int Records() const { return m_objects; }
    // Whether any record had a name key.
    bool HadName() const { return m_hadName; }

private:
    TImportColumn ColumnOf(const TJsonNode& node)
    {
        return ImportColumnFor(TJsonDocument::Decoded(node.Key, node.KeyEscaped, m_utf8, m_keyBuffer));
    }

    // Whether an object holds a name: a string or number under a name key
    // (an array under "item" is a list of records).
    bool HasName(std::uint32_t object)
    {
        for (std::uint32_t m = m_doc[object].First; m; m = m_doc[m].Next)
            if ((m_doc[m].Type == TJsonType::String || m_doc[m].Type == TJsonType::Number)
                && ColumnOf(m_doc[m]).Field == TImportField::Name)
                return true;
        return false;
    }

    bool IsObjectArray(std::uint32_t node) const
    {
        if (m_doc[node].Type != TJsonType::Array || !m_doc[node].First)
            return false;
        for (std::uint32_t e = m_doc[node].First; e; e = m_doc[e].Next)
            if (m_doc[e].Type != TJsonType::Object)
                return false;
        return true;
    }

    // The records of an object that wraps them: its first member that is an
    // array of objects, when it has no name of its own; else 0.
    std::uint32_t RecordArray(std::uint32_t object)
    {
        if (HasName(object))
            return 0;
        for (std::uint32_t m = m_doc[object].First; m; m = m_doc[m].Next)
            if (IsObjectArray(m))
                return m;
        return 0;
    }

    bool ReadRecords(std::uint32_t array)
    {
        for (std::uint32_t e = m_doc[array].First; e; e = m_doc[e].Next)
            if (m_doc[e].Type == TJsonType::Object && !ReadRecord(e))
                return false;
        return true;
    }

    // A string's or number's text, decoded; false for any other value.
    bool Scalar(std::uint32_t node, std::string& buffer, std::string_view& text) const
    {
        const TJsonNode& n = m_doc[node];
        if (n.Type != TJsonType::String && n.Type != TJsonType::Number)
            return false;
        text = TJsonDocument::Decoded(n.Text, n.Escaped, m_utf8, buffer);
        return true;
    }

    // The member of an object whose key is one of `keys` (the first key that is there).
    std::uint32_t Member(std::uint32_t object, std::initializer_list<std::string_view> keys)
    {
        for (const std::string_view key : keys)
            for (std::uint32_t m = m_doc[object].First; m; m = m_doc[m].Next) {
                const std::string_view name
                    = TJsonDocument::Decoded(m_doc[m].Key, m_doc[m].KeyEscaped, m_utf8, m_keyBuffer);
                if (name.size() == key.size() && std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
                        return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
                    }))
                    return m;
            }
        return 0;
    }

    // A text held in a value: a string or number, the name-like member of an
    // object, the first text of an array.
    bool TextOf(std::uint32_t node, std::string& buffer, std::string_view& text, int depth = 0)
    {
        if (Scalar(node, buffer, text))
            return true;
        if (depth > 2)
            return false;
        if (m_doc[node].Type == TJsonType::Object) {
            const std::uint32_t name = Member(node, {"name", "title"});
            return name && TextOf(name, buffer, text, depth + 1);
        }
        if (m_doc[node].Type == TJsonType::Array)
            for (std::uint32_t e = m_doc[node].First; e; e = m_doc[e].Next)
                if (TextOf(e, buffer, text, depth + 1))
                    return true;
        return false;
    }

    void ReadField(const TJsonNode& member, TImportColumn column, std::uint32_t node)
    {
        if (column.Field == TImportField::Unknown)
            return;
        const std::string_view key = TJsonDocument::Decoded(member.Key, member.KeyEscaped, m_utf8, m_keyBuffer);
        const TJsonNode& value = m_doc[node];
        if (column.Field == TImportField::Description
            && (value.Type == TJsonType::Array || value.Type == TJsonType::String)) {
            // One text, or an array whose texts are each a paragraph.
            const bool array = value.Type == TJsonType::Array;
            m_texts.clear();
            std::size_t count = 0;
            for (std::uint32_t e = array ? value.First : node; e; e = array ? m_doc[e].Next : 0)
                ++count;
            if (m_textBuffers.size() < count)
                m_textBuffers.resize(count); // before any text points into them
            std::size_t i = 0;
            for (std::uint32_t e = array ? value.First : node; e; e = array ? m_doc[e].Next : 0, ++i) {
                std::string_view text;
                if (Scalar(e, m_textBuffers[i], text))
                    m_texts.push_back(text);
            }
            m_builder.SetDescription(column.Rank, m_texts, array);
            return;
        }
        if ((column.Field == TImportField::XP || column.Field == TImportField::GP) && value.Type == TJsonType::Object) {
            // An amount and its unit: {"quantity": 1, "unit": "sp"}.
            const std::uint32_t amount = Member(node, {"quantity", "value", "amount"});
            const std::uint32_t unit = Member(node, {"unit", "denomination", "currency"});
            std::string_view amountText;
            std::string_view unitText;
            if (amount && TextOf(amount, m_valueBuffer, amountText)) {
                if (!unit || !TextOf(unit, m_unitBuffer, unitText))
                    unitText = {};
                m_builder.SetValue(column, amountText, unitText, key);
            }
            return;
        }
        std::string_view text;
        if (TextOf(node, m_valueBuffer, text))
            m_builder.SetField(column, text, key);
    }

    bool ReadRecord(std::uint32_t object)
    {
        ++m_objects;
        m_builder.BeginItem(m_objects);
        // The columns of the record's members, and whether it has a name of its own.
        m_columns.clear();
        bool named = false;
        for (std::uint32_t m = m_doc[object].First; m; m = m_doc[m].Next) {
            m_columns.push_back(ColumnOf(m_doc[m]));
            if (m_columns.back().Field == TImportField::Name) {
                m_hadName = true;
                named = named || m_doc[m].Type == TJsonType::String || m_doc[m].Type == TJsonType::Number;
            }
        }
        // Else its fields may sit in a member of their own: the only object that holds a name.
        std::uint32_t fields = 0;
        if (!named) {
            for (std::uint32_t m = m_doc[object].First; m; m = m_doc[m].Next)
                if (m_doc[m].Type == TJsonType::Object && HasName(m)) {
                    if (fields) {
                        fields = 0;
                        break;
                    }
                    fields = m;
                }
        }
        if (fields) {
            m_hadName = true;
            for (std::uint32_t m = m_doc[fields].First; m; m = m_doc[m].Next)
                ReadField(m_doc[m], ColumnOf(m_doc[m]), m);
        }
        std::size_t i = 0;
        for (std::uint32_t m = m_doc[object].First; m; m = m_doc[m].Next, ++i)
            ReadField(m_doc[m], m_columns[i], m);
        return m_builder.EndItem();
    }

    const TJsonDocument& m_doc;
    TImportBuilder& m_builder;
    bool m_utf8;
    int m_objects = 0;
    bool m_hadName = false;
    std::string m_keyBuffer;
    std::string m_valueBuffer;
    std::string m_unitBuffer;
    std::vector<TImportColumn> m_columns; // of the record's members
    std::vector<std::string_view> m_texts; // a description's
    std::vector<std::string> m_textBuffers; // where they were decoded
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
    TJsonDocument document(decoded.Text);
    TJsonItems items(document, builder, decoded.Utf8);
    if (!document.ReadEach([&items](std::uint32_t value, bool inArray) { return items.ReadValue(value, inArray); })) {
        builder.Refuse(ImportSyntaxMessage(
            path, QStringLiteral("the JSON text is broken at byte %1").arg(qulonglong(document.BrokenAt() + 1))));
        return builder.Finish(table);
    }
    if (items.Records() > 0 && !items.HadName())
        builder.Refuse(ImportNoNameMessage(path));
    return builder.Finish(table);
}
