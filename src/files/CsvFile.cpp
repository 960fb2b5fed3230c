// Writing items as CSV rows and reading CSV files into the table, through the import builder.
#include "CsvFile.h"

#include "ByteEscapes.h"
#include "catalogue/Description.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr std::string_view Header = "name,kind,kind_name,xp,gp,source,description\r\n";

bool NeedsQuotes(std::string_view text)
{
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// What each Windows-1252 byte becomes in a field: its character in UTF-8, a
// quote doubled (a field that holds one is always quoted).
void AppendFieldText(std::string_view ansi, std::string& out)
{
    static const TByteEscapes bytes(
        [](unsigned char c) { return c == '"' ? std::string("\"\"") : TByteEscapes::Utf8(c); });
    bytes.Append(ansi, out);
}

// A Windows-1252 field in UTF-8, quoted when it must be, doubling its quotes.
// Only ASCII bytes make a field need quotes, and they stand for themselves.
void AppendAnsiField(std::string_view ansi, std::string& out)
{
    const bool quoted = NeedsQuotes(ansi);
    if (quoted)
        out.push_back('"');
    AppendFieldText(ansi, out);
    if (quoted)
        out.push_back('"');
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The records of a CSV text, one at a time: each field's text with its
// quotes undone (inside them, a doubled quote is one; what follows the
// closing quote before the separator joins the field; a quote that is never
// closed runs to the end of the file). Records end at CR LF, LF or CR
// outside quotes.
class TCsvRecords
{
public:
    TCsvRecords(std::string_view text, char separator)
        : m_p(text.data())
        , m_end(text.data() + text.size())
        , m_separator(separator)
    {
    }

    // The next record's fields, good until the next call; false at the end.
    bool Next(std::vector<std::string_view>& fields)
    {
        fields.clear();
        m_quoted.clear();
        if (m_p == m_end)
            return false;
        for (;;) {
            m_quoted.push_back(m_p < m_end && *m_p == '"');
            fields.push_back(Field(fields.size()));
            if (m_p == m_end)
                return true;
            const char c = *m_p++;
            if (c == m_separator)
                continue;
            if (c == '\r' && m_p < m_end && *m_p == '\n')
                ++m_p;
            return true;
        }
    }

    // Whether the field of the last record was in quotes.
    bool Quoted(std::size_t index) const { return m_quoted[index]; }

private:
    std::string_view Field(std::size_t index)
    {
        const char* const start = m_p;
        if (m_p == m_end || *m_p != '"') {
            while (m_p < m_end && *m_p != m_separator && !IsLineEnd(*m_p))
                ++m_p;
            return {start, static_cast<std::size_t>(m_p - start)};
        }
        // Quoted: as it stands when it holds no doubled quote and nothing follows it.
        ++m_p;
        const char* quote = Find('"');
        if (quote == m_end || quote + 1 == m_end || quote[1] == m_separator || IsLineEnd(quote[1])) {
            m_p = quote == m_end ? m_end : quote + 1;
            return {start + 1, static_cast<std::size_t>(quote - start - 1)};
        }
        if (m_buffers.size() <= index)
            m_buffers.resize(index + 1);
        std::string& text = m_buffers[index];
        text.assign(start + 1, quote);
        for (;;) {
            m_p = quote;
            if (m_p == m_end)
                return text;
            if (m_p + 1 < m_end && m_p[1] == '"') {
                text.push_back('"');
                m_p += 2;
                quote = Find('"');
                text.append(m_p, quote);
                continue;
            }
            ++m_p;
            break;
        }
        const char* const rest = m_p;
        while (m_p < m_end && *m_p != m_separator && !IsLineEnd(*m_p))
            ++m_p;
        text.append(rest, m_p);
        return text;
    }

    const char* Find(char c) const
    {
        const void* at = std::memchr(m_p, c, static_cast<std::size_t>(m_end - m_p));
        return at ? static_cast<const char*>(at) : m_end;
    }

    const char* m_p;
    const char* const m_end;
    const char m_separator;
    // Fields whose quotes had to be undone, one per field: a deque, so that
    // growing it never moves the texts of the record's earlier fields.
    std::deque<std::string> m_buffers;
    std::vector<bool> m_quoted;
};

// The byte that separates the fields: the comma, unless the header row holds
// none outside quotes and holds semicolons (as spreadsheets save where the
// comma is the decimal mark) or tabs, which then separate the fields.
char FieldSeparator(std::string_view text)
{
    bool quoted = false;
    bool semicolon = false;
    bool tab = false;
    for (std::size_t i = 0; i < text.size() && (quoted || !IsLineEnd(text[i])); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted; // a doubled quote inside quotes turns it twice
        else if (quoted)
            continue;
        else if (c == ',')
            return ',';
        else if (c == ';')
            semicolon = true;
        else if (c == '\t')
            tab = true;
    }
    return semicolon ? ';' : tab ? '\t' : ',';
}

// A first line "sep=;" (as spreadsheets write it) names the separator: it
// goes, and the separator is returned; else 0.
char SeparatorLine(std::string_view& text)
{
    if (text.size() < 5 || (text.substr(0, 4) != "sep=" && text.substr(0, 4) != "SEP="))
        return 0;
    if (text.size() > 5 && !IsLineEnd(text[5]))
        return 0;
    const char separator = text[4];
    text.remove_prefix(text.size() > 5 && text.compare(5, 2, "\r\n") == 0 ? 7 : std::min<std::size_t>(6, text.size()));
    return separator;
}

} // namespace

TImportResult ParseCsvFile(std::string_view bytes, TItemTable& table, const QString& path)
{
    const TImportText decoded = DecodeImportText(bytes);
    std::string_view text = decoded.Text;
    char separator = SeparatorLine(text);
    if (separator == 0)
        separator = FieldSeparator(text);
    TImportBuilder builder(decoded, QStringLiteral("row"), separator == ';');
    TCsvRecords records(text, separator);

    // The header row names the columns (as the file writes them, for messages).
    std::vector<std::string_view> fields;
    std::vector<std::string> columnNames;
    std::vector<TImportColumn> columns;
    bool hasName = false;
    if (records.Next(fields)) {
        for (const std::string_view field : fields) {
            columnNames.emplace_back(field);
            const TImportColumn column = ImportColumnFor(builder.Ansi(field));
            hasName = hasName || column.Field == TImportField::Name;
            columns.push_back(column);
        }
    }
    if (!hasName) {
        builder.Refuse(ImportNoNameMessage(path));
        return builder.Finish(table);
    }
    for (int row = 2; records.Next(fields); ++row) {
        if (fields.size() == 1 && fields[0].empty())
            continue; // an empty line
        builder.BeginItem(row);
        for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
            if (columns[i].Field == TImportField::Description) {
                // A quoted empty field is one empty paragraph, as the writer
                // writes it; an empty field without quotes is none.
                if (builder.BeginDescription(columns[i].Rank)) {
                    builder.AddDescriptionText(fields[i]);
                    builder.EndDescription(!fields[i].empty() || records.Quoted(i));
                }
            } else
                builder.SetField(columns[i], fields[i], columnNames[i]);
        }
        if (!builder.EndItem())
            break;
    }
    return builder.Finish(table);
}

void AppendCsvHeader(std::string& out)
{
    out.append("\xEF\xBB\xBF");
    out.append(Header);
}

void AppendCsvItem(const TItemRec& item, std::string& out)
{
    AppendAnsiField(item.Name, out);
    out.push_back(',');
    out.append(std::to_string(item.Kind));
    out.push_back(',');
    AppendAnsiField(IsValidKind(item.Kind) ? Kinds[item.Kind].Caption : "", out);
    out.push_back(',');
    out.append(std::to_string(item.XPValue));
    out.push_back(',');
    out.append(std::to_string(item.GPValue));
    out.push_back(',');
    AppendAnsiField(item.Source, out);
    out.push_back(',');
    // The paragraphs, joined by LF; quoted when there are two or more, or
    // one that needs it, or one that is empty: an empty field that is not
    // quoted is no description.
    const std::size_t start = out.size();
    bool any = false;
    bool quoted = false;
    TParagraphReader paragraphs(item.Desc);
    for (std::string_view paragraph; paragraphs.Next(paragraph);) {
        if (any)
            out.push_back('\n');
        quoted = quoted || any || paragraph.empty() || NeedsQuotes(paragraph);
        AppendFieldText(paragraph, out);
        any = true;
    }
    if (quoted) {
        out.insert(start, 1, '"');
        out.push_back('"');
    }
    out.append("\r\n");
}
