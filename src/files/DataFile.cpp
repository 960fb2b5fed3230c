// Reading a data file's item blocks into the table, damaged ones counted, and writing the table as one.
#include "DataFile.h"

#include "ItemMerge.h"
#include "OpenFile.h"
#include "SafeFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Notify.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace {

std::int32_t ReadInt32(const std::uint8_t* p)
{
    const std::uint32_t v
        = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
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

// A name or source area, in place: the length byte (a damaged file's value
// above 80 reads as 80) and the first `length` bytes of the 80-byte area.
std::string_view TextView(const std::uint8_t* p)
{
    return {reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], MaxTextLen)};
}

// Copies a field's text. Out of line on purpose: inlined where the length is
// known to be small, GCC copies with "rep movsb", which is slow on processors
// without fast string moves.
[[gnu::noinline]] void AssignText(AnsiString& to, std::string_view text)
{
    to.assign(text.data(), text.size());
}

// True when the entries (a length byte and that many characters each) end
// exactly at the description's length.
bool EntriesFit(const std::uint8_t* desc, std::size_t length)
{
    std::size_t pos = 0;
    while (pos < length)
        pos += std::size_t(desc[pos]) + 1;
    return pos == length;
}

// What a catalogue never holds in a block's header.
bool IsDamagedHeader(const std::uint8_t* h)
{
    return h[0] > MaxTextLen || h[90] > MaxTextLen || h[81] >= KindCount;
}

void PutText(std::uint8_t* p, const AnsiString& text)
{
    const std::size_t len = std::min<std::size_t>(text.size(), MaxTextLen);
    p[0] = static_cast<std::uint8_t>(len);
    std::memcpy(p + 1, text.data(), len);
}

// Appends the item blocks that `in` holds. `most` bounds the names the table
// can come to hold, for the doubles test.
template<bool RefuseDoubles = true, class Source>
TDataReadResult ParseItemBlocks(Source& in, TItemTable& table, std::size_t most)
{
    TItemMerge merge(table, most, RefuseDoubles);
    TDataReadResult& result = merge.Result();
    TDescChunks chunks;
    for (;;) {
        // A full list takes nothing more, doubles included: the rest of the
        // file is not read at all.
        if (table.IsFull()) {
            result.RestNotRead = in.Fill(1);
            return result;
        }
        if (!in.Fill(ItemHeaderSize))
            break;
        const std::size_t descLen = std::size_t(in.Data()[171]) | (std::size_t(in.Data()[172]) << 8);
        if (!in.Fill(ItemHeaderSize + descLen))
            break;
        // Filling may have moved the bytes: the header is taken only now.
        const std::uint8_t* h = in.Data();
        ++result.Blocks;
        // The entries are walked where the bytes are freshest: in the new
        // record's block once it is copied, which halves the walk's cost.
        const std::uint8_t* entries = h + ItemHeaderSize;
        const bool headerDamaged = IsDamagedHeader(h);
        const std::string_view name = TextView(h);
        if (merge.Admit(name)) {
            // Every member has an initialiser: nothing to zero first.
            std::unique_ptr<TItemRec> item(new TItemRec);
            AssignText(item->Name, name);
            item->Kind = h[81];
            item->XPValue = ReadInt32(h + 82);
            item->GPValue = ReadInt32(h + 86);
            AssignText(item->Source, TextView(h + 90));
            item->Desc = chunks.Make(h + ItemHeaderSize, descLen);
            entries = item->Desc.data();
            item->Shown = true;
            merge.Add(std::move(item));
        }
        if (headerDamaged || !EntriesFit(entries, descLen))
            ++result.Damaged;
        in.Skip(ItemHeaderSize + descLen);
    }
    // Bytes left over that make no whole block: the file ends inside one.
    result.CutItem = in.Available() > 0;
    if (result.CutItem) {
        ++result.Blocks;
        ++result.Damaged;
    }
    return result;
}

} // namespace

TDataReadResult ParseDataFile(std::span<const std::uint8_t> bytes, TItemTable& table)
{
    TByteSource in(bytes);
    return ParseItemBlocks(in, table, static_cast<std::size_t>(table.Count()) + bytes.size() / ItemHeaderSize);
}

TDataReadResult ParseDataFileKeepingDoubles(std::span<const std::uint8_t> bytes, TItemTable& table)
{
    TByteSource in(bytes);
    return ParseItemBlocks<false>(in, table, 0);
}

TDataReadResult ReadDataFileInto(const QString& path, TItemTable& table)
{
    TFileReader in;
    if (TIoError error = in.Open(path, MaxDataFileSize)) {
        TDataReadResult result;
        result.Error = error;
        return result;
    }
    return ReadDataFileInto(in, table);
}

TDataReadResult ReadDataFileInto(TFileReader& in, TItemTable& table)
{
    TDataReadResult result;
    if (in.Error()) {
        result.Error = in.Error();
        return result;
    }
    // The file is read a piece at a time: a large one never lies in memory
    // beside the items made from it.
    result = ParseItemBlocks(in, table, MaxItems);
    if (in.Error()) {
        // A read that failed part way appends nothing.
        for (int i = 0; i < result.Added; ++i)
            table.RemoveLast();
        TDataReadResult failed;
        failed.Error = in.Error();
        return failed;
    }
    return result;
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

QString CutItemMessage()
{
    return QStringLiteral("The file ends in the middle of an item. The items before it were loaded; the cut item "
                          "was left out.");
}

QString RestNotReadMessage()
{
    return QStringLiteral("The item list is full (%1 items). The rest of the file was not read.").arg(MaxItems);
}

QString TableFullMessage(int leftOut)
{
    return QStringLiteral("The item list is full (%1 items). %2 more item(s) of the file were left out.")
        .arg(MaxItems)
        .arg(leftOut);
}

bool LooksLikeDataFile(const TDataReadResult& result)
{
    // Every block damaged (junk, or one cut item) or more than a quarter of
    // at least two: a cut end or one odd item among many is read as it is.
    if (result.Damaged == 0)
        return true;
    if (result.Damaged == result.Blocks)
        return false;
    return result.Damaged < 2 || result.Damaged * 4 <= result.Blocks;
}

QString NotDataFileWarning(const QString& path, int damaged, int blocks)
{
    return QStringLiteral("%1 does not look like a Hoardex data file (%2 of %3 items are damaged).")
        .arg(path)
        .arg(damaged)
        .arg(blocks);
}

QString NotDataFileQuestion(const QString& path, int damaged, int blocks)
{
    return NotDataFileWarning(path, damaged, blocks) + QStringLiteral(" Add its items anyway?");
}

bool ReadDataFile(TCatalogue& catalogue)
{
    return ReportOpen(ReadItemFile(catalogue.CurrentFileName, TImportFormat::Data, catalogue.Items));
}

bool WriteDataFile(const TCatalogue& catalogue)
{
    if (TIoError error = WriteDataFileFrom(catalogue.Items, catalogue.CurrentFileName)) {
        Notify().FileErrorBox(error.Message(), catalogue.CurrentFileName);
        return false;
    }
    return true;
}
