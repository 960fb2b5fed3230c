// Choosing a format by name or word, making an export's bytes, and reading an exchange file or a data file.
#include "ItemExport.h"

#include "CsvFile.h"
#include "DataFile.h"
#include "JsonFile.h"
#include "MarkdownFile.h"
#include "SafeFile.h"
#include "TextExport.h"
#include "TextFile.h"
#include "output/ItemText.h"

namespace {

// Chooses a format for items, builds an export in memory and reads exchange files back. A name's
// extension or a command word gives the format, ExportBytes makes the whole text from the items in
// their given order, and WriteExportFile puts it on disk. On the way in, both forms of
// ReadExchangeFileInto gather all the bytes first and then hand them to the CSV or JSON parser,
// which fills the table. A read error is returned before any parsing, with the table untouched.
bool EndsWith(const QString& name, const char* extension)
{
    return name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

} // namespace

TExportFormat ExportFormatForName(const QString& name)
{
    if (EndsWith(name, ".txt"))
        return TExportFormat::TextImport;
    if (EndsWith(name, ".csv"))
        return TExportFormat::Csv;
    // The whole ending is compared, so "list.jsonl" does not end in ".json" and the order of these
    // tests does not matter.
    if (EndsWith(name, ".json"))
        return TExportFormat::Json;
    if (EndsWith(name, ".jsonl"))
        return TExportFormat::JsonLines;
    if (EndsWith(name, ".md"))
        return TExportFormat::Markdown;
    return TExportFormat::ItemText;
}

// Words must match exactly, in lower case: "CSV" gives nullopt, where the extension ".CSV" would
// be accepted. An unknown word is thus told apart from a choice of the printed layout.
std::optional<TExportFormat> ExportFormatFromWord(std::string_view word)
{
    if (word == "ind")
        return TExportFormat::ItemText;
    if (word == "txt")
        return TExportFormat::TextImport;
    if (word == "csv")
        return TExportFormat::Csv;
    if (word == "json")
        return TExportFormat::Json;
    if (word == "jsonl")
        return TExportFormat::JsonLines;
    if (word == "md")
        return TExportFormat::Markdown;
    return std::nullopt;
}

QString ExportFormatFilter(TExportFormat format)
{
    switch (format) {
    case TExportFormat::ItemText:
        return QStringLiteral("Item text (*.ind)");
    case TExportFormat::TextImport:
        return QStringLiteral("Text import file (*.txt)");
    case TExportFormat::Csv:
        return QStringLiteral("CSV (*.csv)");
    case TExportFormat::Json:
        return QStringLiteral("JSON (*.json)");
    case TExportFormat::JsonLines:
        return QStringLiteral("JSON Lines (*.jsonl)");
    case TExportFormat::Markdown:
        return QStringLiteral("Markdown (*.md)");
    }
    return {};
}

std::string ExportBytes(TExportFormat format, std::span<const TItemRec* const> items, int extraLines,
                        QStringList& problems)
{
    std::string out;
    std::size_t size = 0;
    for (const TItemRec* item : items)
        size += item->Name.size() + item->Source.size() + item->Desc.size() + 96;
    // The sum is only an estimate that saves reallocations; the string still grows if it is too
    // low. One item with 904 bytes of text counts as 1000, and 1125 are reserved.
    out.reserve(size + size / 8);
    switch (format) {
    case TExportFormat::ItemText:
        for (const TItemRec* item : items) {
            for (const AnsiString& line : ItemTextLines(*item))
                out += line + "\r\n";
            for (int i = 0; i < extraLines; ++i)
                out += "\r\n";
        }
        break;
    case TExportFormat::TextImport:
        for (const TItemRec* item : items)
            AppendTextImportItem(*item, out, problems);
        break;
    case TExportFormat::Csv:
        // The header is written even when there are no items, so an empty CSV export still names
        // its columns.
        AppendCsvHeader(out);
        for (const TItemRec* item : items)
            AppendCsvItem(*item, out);
        break;
    case TExportFormat::Json:
        if (items.empty()) {
            out += "[]\n";
            break;
        }
        out += "[\n";
        for (std::size_t i = 0; i < items.size(); ++i) {
            AppendJsonItem(*items[i], out);
            // JSON allows no comma after the last element: of two items, the first is followed by
            // ",\n" and the second by "\n" alone.
            out += i + 1 < items.size() ? ",\n" : "\n";
        }
        out += "]\n";
        break;
    case TExportFormat::JsonLines:
        for (const TItemRec* item : items) {
            AppendJsonItem(*item, out);
            // Each item ends its own line, with no brackets or commas around it, so no items give
            // an empty text.
            out += '\n';
        }
        break;
    case TExportFormat::Markdown:
        for (const TItemRec* item : items)
            AppendMarkdownItem(*item, out);
        break;
    }
    return out;
}

TIoError WriteExportFile(const QString& path, std::string_view bytes)
{
    SafeFileWriter writer(path);
    if (TIoError error = writer.Open())
        return error;
    if (TIoError error = writer.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}))
        return error;
    // Commit is reached only when opening and writing both succeeded, and its own error is passed
    // on too: the export has succeeded only if this result is empty.
    return writer.Commit();
}

TImportFormat ImportFormatForName(const QString& name)
{
    if (EndsWith(name, ".txt"))
        return TImportFormat::Text;
    if (EndsWith(name, ".csv"))
        return TImportFormat::Csv;
    // Both JSON forms map to one format, since ParseJsonFile is given either, whereas the export
    // keeps them apart. Extensions known only to the export, such as ".md", fall through to Data.
    if (EndsWith(name, ".json") || EndsWith(name, ".jsonl"))
        return TImportFormat::Json;
    return TImportFormat::Data;
}

bool IsExchangeFileName(const QString& name)
{
    const TImportFormat format = ImportFormatForName(name);
    return format == TImportFormat::Csv || format == TImportFormat::Json;
}

TImportResult ReadExchangeFileInto(TImportFormat format, const QString& path, TItemTable& table)
{
    // A full list's file is far larger than the reader's usual limit.
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(path, bytes, MaxTextFileSize)) {
        TImportResult failed;
        failed.Error = error;
        return failed;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Anything but Csv goes to the JSON parser, so callers should pass only the formats that
    // IsExchangeFileName accepts.
    return format == TImportFormat::Csv ? ParseCsvFile(text, table, path) : ParseJsonFile(text, table, path);
}

TImportResult ReadExchangeFileInto(TImportFormat format, TFileReader& in, const QString& name, TItemTable& table)
{
    TImportResult result;
    if (in.Error()) {
        result.Error = in.Error();
        return result;
    }
    // The reader hands out its bytes a buffer at a time; the formats are read whole.
    std::string bytes;
    while (in.Fill(1)) {
        bytes.append(reinterpret_cast<const char*>(in.Data()), in.Available());
        // What was copied must be skipped before the next Fill, or the same bytes would be
        // appended again.
        in.Skip(in.Available());
    }
    // The loop ends on a read error as well as at the end of the input, so the error is asked for
    // again; otherwise a cut-off text would be parsed as a whole file.
    if (in.Error()) {
        result.Error = in.Error();
        return result;
    }
    return format == TImportFormat::Csv ? ParseCsvFile(bytes, table, name) : ParseJsonFile(bytes, table, name);
}

QStringList ExchangeFileFilters()
{
    return {ExportFormatFilter(TExportFormat::Csv), ExportFormatFilter(TExportFormat::Json),
            ExportFormatFilter(TExportFormat::JsonLines)};
}
