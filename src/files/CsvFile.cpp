// Writing items as CSV rows and reading CSV files into the table, through the import builder.
#include "CsvFile.h"

#include "SafeFile.h"
#include "Utf8Text.h"
#include "catalogue/Description.h"

#include <QStringList>

#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr std::string_view Header = "name,kind,kind_name,xp,gp,source,description\r\n";

bool NeedsQuotes(std::string_view text)
{
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// A field's UTF-8 text, quoted when it must be, doubling its quotes.
void AppendField(std::string_view utf8, std::string& out)
{
    if (!NeedsQuotes(utf8)) {
        out.append(utf8);
        return;
    }
    out.push_back('"');
    for (std::size_t at = 0;;) {
        const std::size_t quote = utf8.find('"', at);
        out.append(utf8.substr(at, quote - at));
        if (quote == std::string_view::npos)
            break;
        out.append("\"\"");
        at = quote + 1;
    }
    out.push_back('"');
}

void AppendAnsiField(std::string_view ansi, std::string& out, std::string& scratch)
{
    scratch.clear();
    AppendAnsiAsUtf8(ansi, scratch);
    AppendField(scratch, out);
}

// The records of a CSV text, field by field.
class TCsvReader
{
public:
    explicit TCsvReader(std::string_view text)
        : m_text(text)
    {
    }

    bool AtEnd() const { return m_at >= m_text.size(); }

    // Reads one record into `fields` (raw bytes, quotes undone), each a view
    // of the text or, for a field with doubled quotes, of a buffer of its
    // own in `buffers`; false at the end.
    bool ReadRecord(std::vector<std::string_view>& fields, std::deque<std::string>& buffers, std::size_t& count)
    {
        count = 0;
        if (AtEnd())
            return false;
        for (;;) {
            if (fields.size() <= count) {
                fields.emplace_back();
                buffers.emplace_back();
            }
            fields[count] = ReadField(buffers[count]);
            ++count;
            if (AtEnd())
                return true;
            const char c = m_text[m_at++];
            if (c == ',')
                continue;
            // A line end: CR LF, LF or CR.
            if (c == '\r' && m_at < m_text.size() && m_text[m_at] == '\n')
                ++m_at;
            return true;
        }
    }

private:
    // Up to the comma or line end after the field, which stays.
    std::string_view ReadField(std::string& buffer)
    {
        std::size_t end = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '"') {
            const std::size_t start = m_at + 1;
            std::size_t quote = m_text.find('"', start);
            if (quote == std::string_view::npos) {
                // No closing quote: the field runs to the end of the file.
                m_at = m_text.size();
                return m_text.substr(start);
            }
            const bool doubled = quote + 1 < m_text.size() && m_text[quote + 1] == '"';
            if (!doubled && (quote + 1 >= m_text.size() || IsFieldEnd(m_text[quote + 1]))) {
                // The usual quoted field: its text as it stands.
                m_at = quote + 1;
                return m_text.substr(start, quote - start);
            }
            buffer.clear();
            m_at = start;
            for (;;) {
                quote = m_text.find('"', m_at);
                if (quote == std::string_view::npos) {
                    buffer.append(m_text.substr(m_at));
                    m_at = m_text.size();
                    return buffer;
                }
                buffer.append(m_text.substr(m_at, quote - m_at));
                m_at = quote + 1;
                if (m_at < m_text.size() && m_text[m_at] == '"') {
                    buffer.push_back('"');
                    ++m_at;
                    continue;
                }
                break;
            }
            // What follows a closing quote before the comma joins the field.
            end = m_at;
            while (end < m_text.size() && !IsFieldEnd(m_text[end]))
                ++end;
            buffer.append(m_text.substr(m_at, end - m_at));
            m_at = end;
            return buffer;
        }
        while (end < m_text.size() && !IsFieldEnd(m_text[end]))
            ++end;
        const std::string_view field = m_text.substr(m_at, end - m_at);
        m_at = end;
        return field;
    }

    static bool IsFieldEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

void AppendCsvHeader(std::string& out)
{
    out.append("\xEF\xBB\xBF");
    out.append(Header);
}

void AppendCsvItem(const TItemRec& item, std::string& out)
{
    std::string scratch;
    AppendAnsiField(item.Name, out, scratch);
    out.push_back(',');
    out.append(std::to_string(item.Kind));
    out.push_back(',');
    AppendAnsiField(IsValidKind(item.Kind) ? Kinds[item.Kind].Caption : "", out, scratch);
    out.push_back(',');
    out.append(std::to_string(item.XPValue));
    out.push_back(',');
    out.append(std::to_string(item.GPValue));
    out.push_back(',');
    AppendAnsiField(item.Source, out, scratch);
    out.push_back(',');
    scratch.clear();
    const std::span<const std::uint8_t> block = item.Desc;
    // The block's entries, joined by LF, straight from the block.
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t len = std::min<std::size_t>(block[at], block.size() - at - 1);
        if (at > 0)
            scratch.push_back('\n');
        AppendAnsiAsUtf8(std::string_view(reinterpret_cast<const char*>(block.data() + at + 1), len), scratch);
        at += 1 + len;
    }
    AppendField(scratch, out);
    out.append("\r\n");
}

TImportResult ParseCsvFile(std::string_view bytes, TItemTable& table, const QString& path)
{
    const TImportText text = ImportTextOf(bytes);
    TImportBuilder builder(text.Utf8, QStringLiteral("row"));
    TCsvReader in(text.Bytes);
    std::vector<std::string_view> fields;
    std::deque<std::string> buffers; // a deque: growing it never moves the fields already read
    std::size_t count = 0;

    // The header row names the columns; the first of each field counts.
    std::vector<TImportField> columns;
    std::vector<std::string> columnNames;
    bool hasName = false;
    if (in.ReadRecord(fields, buffers, count)) {
        for (std::size_t i = 0; i < count; ++i) {
            AnsiString name;
            builder.AppendText(fields[i], name);
            TImportField field = ImportFieldFor(name);
            for (const TImportField earlier : columns)
                if (earlier == field)
                    field = TImportField::Unknown;
            hasName = hasName || field == TImportField::Name;
            columns.push_back(field);
            columnNames.emplace_back(fields[i]);
        }
    }
    if (!hasName) {
        TItemTable none;
        builder.Refuse(ImportNoNameMessage(path));
        return builder.Finish(none);
    }

    AnsiString value;
    int row = 1;
    while (!builder.IsRefused() && in.ReadRecord(fields, buffers, count)) {
        ++row;
        if (count == 1 && fields[0].empty())
            continue; // an empty line
        builder.BeginItem();
        for (std::size_t i = 0; i < count && i < columns.size(); ++i) {
            const TImportField field = columns[i];
            if (field == TImportField::Unknown)
                continue;
            value.clear();
            builder.AppendText(fields[i], value);
            switch (field) {
            case TImportField::Name:
                builder.SetName(value);
                break;
            case TImportField::Kind:
                builder.SetKind(value);
                break;
            case TImportField::KindName:
                builder.SetKindName(value);
                break;
            case TImportField::XP:
            case TImportField::GP:
                builder.SetValue(field, value, row, columnNames[i]);
                break;
            case TImportField::Source:
                builder.SetSource(value);
                break;
            case TImportField::Description:
                builder.SetDescription(value);
                break;
            case TImportField::Unknown:
                break;
            }
        }
        builder.EndItem();
    }
    return builder.Finish(table);
}

TImportResult ReadCsvFileInto(const QString& path, TItemTable& table)
{
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(path, bytes)) {
        TImportResult failed;
        failed.Error = error;
        return failed;
    }
    return ParseCsvFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), table, path);
}
