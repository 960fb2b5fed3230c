#include "DataFile.h"

#include "SafeFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Notify.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace {

std::int32_t ReadInt32(const std::uint8_t* p)
{
    const std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

void PutInt32(std::uint8_t* p, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// A name or source area: the length byte (a damaged file's value above 80
// reads as 80) and the first `length` bytes of the 80-byte area.
AnsiString ReadText(const std::uint8_t* p)
{
    const std::size_t len = std::min<std::size_t>(p[0], MaxTextLen);
    return AnsiString(reinterpret_cast<const char*>(p + 1), len);
}

void PutText(std::uint8_t* p, const AnsiString& text)
{
    const std::size_t len = std::min<std::size_t>(text.size(), MaxTextLen);
    p[0] = static_cast<std::uint8_t>(len);
    std::memcpy(p + 1, text.data(), len);
}

} // namespace

TDataReadResult ParseDataFile(std::span<const std::uint8_t> bytes, TItemTable& table)
{
    TDataReadResult result;
    // Names already present, for the doubles test: exact bytes, nothing folded.
    // The views point into records the table owns, which never move.
    std::unordered_set<std::string_view> names;
    names.reserve(static_cast<std::size_t>(table.Count()) * 2 + bytes.size() / 512 + 16);
    for (int i = 0; i < table.Count(); ++i)
        names.insert(table[i].Name);

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < ItemHeaderSize) {
            result.CutItem = true;
            break;
        }
        const std::uint8_t* h = bytes.data() + pos;
        const std::size_t descLen = std::size_t(h[171]) | (std::size_t(h[172]) << 8);
        if (bytes.size() - pos - ItemHeaderSize < descLen) {
            result.CutItem = true;
            break;
        }
        pos += ItemHeaderSize + descLen;
        // A double is refused whether or not the table has room; only the
        // others count as left out of a full table.
        AnsiString name = ReadText(h);
        if (names.contains(name)) {
            result.Doubles = true;
            continue;
        }
        if (table.IsFull()) {
            ++result.LeftOut;
            continue;
        }
        auto item = std::make_unique<TItemRec>();
        item->Name = std::move(name);
        item->Kind = h[81];
        item->XPValue = ReadInt32(h + 82);
        item->GPValue = ReadInt32(h + 86);
        item->Source = ReadText(h + 90);
        item->Desc.assign(h + ItemHeaderSize, h + ItemHeaderSize + descLen);
        item->Shown = true;

        TItemRec* raw = item.get();
        table.Append(std::move(item));
        names.insert(raw->Name);
        ++result.Added;
    }
    return result;
}

TDataReadResult ReadDataFileInto(const QString& path, TItemTable& table)
{
    std::vector<std::uint8_t> bytes;
    if (TIoError error = ReadWholeFile(path, bytes)) {
        TDataReadResult result;
        result.Error = error;
        return result;
    }
    return ParseDataFile(bytes, table);
}

void AppendItemBlock(const TItemRec& item, std::vector<std::uint8_t>& out)
{
    std::uint8_t h[ItemHeaderSize] = {};
    PutText(h, item.Name);
    h[81] = item.Kind;
    PutInt32(h + 82, item.XPValue);
    PutInt32(h + 86, item.GPValue);
    PutText(h + 90, item.Source);
    const std::uint16_t descLen = item.DescLen();
    h[171] = static_cast<std::uint8_t>(descLen);
    h[172] = static_cast<std::uint8_t>(descLen >> 8);
    out.insert(out.end(), h, h + ItemHeaderSize);
    out.insert(out.end(), item.Desc.begin(), item.Desc.begin() + descLen);
}

std::vector<std::uint8_t> SerializeDataFile(const TItemTable& table)
{
    std::vector<std::uint8_t> out;
    std::size_t size = 0;
    for (int i = 0; i < table.Count(); ++i)
        size += ItemHeaderSize + table[i].DescLen();
    out.reserve(size);
    for (int i = 0; i < table.Count(); ++i)
        AppendItemBlock(table[i], out);
    return out;
}

TIoError WriteDataFileFrom(const TItemTable& table, const QString& path)
{
    SafeFileWriter writer(path);
    if (TIoError error = writer.Open())
        return error;
    std::vector<std::uint8_t> block;
    block.reserve(ItemHeaderSize + 65535);
    for (int i = 0; i < table.Count(); ++i) {
        block.clear();
        AppendItemBlock(table[i], block);
        if (TIoError error = writer.Write(block))
            return error;
    }
    return writer.Commit();
}

QString DoublesMessage()
{
    return QStringLiteral("Some of the items already exist, Doubles were not added to the list");
}

QString CutItemMessage(const QString& path)
{
    return QStringLiteral("The file %1 ends in the middle of an item. The items before it were loaded; the cut "
                          "item was left out.")
        .arg(path);
}

QString TableFullMessage(int leftOut)
{
    return QStringLiteral("The item list is full (%1 items). %2 more item(s) of the file were left out.")
        .arg(MaxItems)
        .arg(leftOut);
}

bool ReportDataRead(const TDataReadResult& result, const QString& path)
{
    if (result.Error) {
        Notify().IoErrorBox(result.Error.Message());
        return false;
    }
    if (result.Doubles)
        Notify().ErrorBox(DoublesMessage());
    if (result.CutItem)
        Notify().ErrorBox(CutItemMessage(path));
    if (result.LeftOut > 0)
        Notify().ErrorBox(TableFullMessage(result.LeftOut));
    return true;
}

bool ReadDataFile()
{
    return ReportDataRead(ReadDataFileInto(CurrentFileName, Items), CurrentFileName);
}

bool WriteDataFile()
{
    if (TIoError error = WriteDataFileFrom(Items, CurrentFileName)) {
        Notify().IoErrorBox(error.Message());
        return false;
    }
    return true;
}
