// Fuzzer of the CSV and JSON readers and of the round trip through their writers.
//
// Whatever the bytes, a read either adds whole, well-formed items within the
// table's limits or, refused, adds nothing; a text that is not UTF-8 (nor
// UTF-16 with a byte-order mark) reads as the same text made UTF-8 does
// (every byte as Windows-1252); and what the
// CSV and JSON writers make of the items reads back as the same items. The
// first byte picks the reader.
#include "FuzzCheck.h"

#include "catalogue/ItemTable.h"
#include "files/CsvFile.h"
#include "files/ItemExport.h"
#include "files/JsonFile.h"
#include "files/Utf8Text.h"

#include <QString>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool json = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const QString path = QStringLiteral("fuzzed");

    // One item is there already: a double of it stays out, and it is never lost.
    TItemTable table;
    TItemRec old;
    old.Name = "Kept";
    old.Desc = {3, 'o', 'l', 'd'};
    table.Append(old);

    const auto parse = [json, &path](std::string_view bytes, TItemTable& into) {
        return json ? ParseJsonFile(bytes, into, path) : ParseCsvFile(bytes, into, path);
    };
    const TImportResult result = parse(text, table);
    FUZZ_CHECK(!result.Error);

    // Read as Windows-1252, a text that is not UTF-8 gives what the same
    // characters in UTF-8 give: the readers find every byte that is not
    // UTF-8, wherever it lies, and start again.
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    const bool utf16 = body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF"); // read as UTF-16
    if (!utf16 && !IsValidUtf8(body)) {
        std::string utf8;
        AppendAnsiAsUtf8(body, utf8);
        TItemTable same;
        same.Append(old);
        const TImportResult again = parse(utf8, same);
        FUZZ_CHECK(again.Refused.isEmpty() == result.Refused.isEmpty());
        if (result.Refused.isEmpty()) {
            FUZZ_CHECK(same == table);
            FUZZ_CHECK(again.Replaced == result.Replaced);
            FUZZ_CHECK(again.Notes.UnmatchedTypeItems() == result.Notes.UnmatchedTypeItems());
            FUZZ_CHECK(again.CutDescriptions == result.CutDescriptions);
        }
    }
    FUZZ_CHECK(table.Count() <= MaxItems);
    FUZZ_CHECK(table[0] == old);
    if (!result.Refused.isEmpty()) {
        FUZZ_CHECK(table.Count() == 1);
        FUZZ_CHECK(result.Merge.Added == 0);
        return 0;
    }
    FUZZ_CHECK(table.Count() == 1 + result.Merge.Added);
    FUZZ_CHECK(result.Merge.LeftOut == 0 || table.IsFull());
    FUZZ_CHECK(result.Replaced >= 0 && result.CutDescriptions >= 0);
    FUZZ_CHECK(result.Notes.ItemsRead >= result.Merge.Added);

    std::vector<const TItemRec*> added;
    for (int i = 1; i < table.Count(); ++i) {
        const TItemRec& item = table[i];
        FUZZ_CHECK(item.Name.size() <= std::size_t(MaxTextLen));
        FUZZ_CHECK(item.Source.size() <= std::size_t(MaxTextLen));
        FUZZ_CHECK(item.Name != old.Name);
        FUZZ_CHECK(item.Shown);
        FUZZ_CHECK(item.Desc.size() <= std::size_t(DescWorkArea));
        FUZZ_CHECK(EntriesFillBlock(item.Desc));
        CheckUnpack(item.Desc);
        added.push_back(&item);
    }

    // Written out and read again, the items come back as they are, except
    // for what the format cannot carry: stored lines with a line break in
    // them, and a description of one empty line (CSV) - those are skipped.
    std::vector<const TItemRec*> carried;
    for (const TItemRec* item : added) {
        bool breaks = false;
        for (const std::uint8_t b : item->Desc)
            breaks = breaks || b == '\r' || b == '\n';
        if (!breaks && !(item->Desc.size() == 1))
            carried.push_back(item);
    }
    for (const TExportFormat format : {TExportFormat::Csv, TExportFormat::Json, TExportFormat::JsonLines}) {
        QStringList problems;
        const std::string bytes = ExportBytes(format, carried, 0, problems);
        FUZZ_CHECK(problems.isEmpty());
        TItemTable back;
        const TImportResult again
            = format == TExportFormat::Csv ? ParseCsvFile(bytes, back, path) : ParseJsonFile(bytes, back, path);
        FUZZ_CHECK(again.Refused.isEmpty());
        FUZZ_CHECK(again.Replaced == 0 && again.Notes.UnmatchedTypes.empty() && again.CutDescriptions == 0);
        FUZZ_CHECK(back.Count() == int(carried.size()));
        for (int i = 0; i < back.Count(); ++i)
            FUZZ_CHECK(back[i] == *carried[std::size_t(i)]);
    }
    return 0;
}
