#include "DataFile.h"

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

// The names for the doubles test: open addressing in slots allocated once, so
// that no name costs an allocation. The names must outlive the set.
class TNameSet
{
public:
    // `most`: how many names will ever be added.
    explicit TNameSet(std::size_t most)
        : m_slots(std::bit_ceil(2 * most + 2))
        , m_mask(m_slots.size() - 1)
    {
    }

    // Looks a name up and keeps where it belongs, for AddLast.
    bool Contains(std::string_view name)
    {
        m_hash = std::hash<std::string_view>{}(name);
        for (std::size_t i = m_hash & m_mask;; i = (i + 1) & m_mask) {
            m_last = &m_slots[i];
            if (!m_last->Data)
                return false;
            if (m_last->Hash == m_hash && m_last->Size == name.size()
                && std::memcmp(m_last->Data, name.data(), name.size()) == 0)
                return true;
        }
    }

    // Adds the name that Contains has just looked up and not found.
    void AddLast(std::string_view name) { *m_last = {name.data(), name.size(), m_hash}; }

    void Add(std::string_view name)
    {
        if (!Contains(name))
            AddLast(name);
    }

private:
    struct TSlot
    {
        const char* Data = nullptr; // null: free; never null for a name
        std::size_t Size = 0;
        std::size_t Hash = 0;
    };
    std::vector<TSlot> m_slots; // always more than the names, so a free one ends every search
    std::size_t m_mask;
    TSlot* m_last = nullptr;
    std::size_t m_hash = 0;
};

void PutText(std::uint8_t* p, const AnsiString& text)
{
    const std::size_t len = std::min<std::size_t>(text.size(), MaxTextLen);
    p[0] = static_cast<std::uint8_t>(len);
    std::memcpy(p + 1, text.data(), len);
}

// Appends the item blocks that `in` holds. `most` bounds the names the table
// can come to hold, for the doubles test.
template<class Source>
TDataReadResult ParseItemBlocks(Source& in, TItemTable& table, std::size_t most)
{
    TDataReadResult result;
    // Names already present, for the doubles test: exact bytes, nothing folded.
    // The views point into records the table owns, which never move.
    TNameSet names(std::min<std::size_t>(most, MaxItems));
    TDescChunks chunks;
    for (int i = 0; i < table.Count(); ++i)
        names.Add(table[i].Name);

    while (in.Fill(ItemHeaderSize)) {
        const std::size_t descLen = std::size_t(in.Data()[171]) | (std::size_t(in.Data()[172]) << 8);
        if (!in.Fill(ItemHeaderSize + descLen))
            break;
        // Filling may have moved the bytes: the header is taken only now.
        const std::uint8_t* h = in.Data();
        // A double is refused whether or not the table has room; only the
        // others count as left out of a full table.
        const std::string_view name = TextView(h);
        if (names.Contains(name)) {
            result.Doubles = true;
        } else if (table.IsFull()) {
            ++result.LeftOut;
        } else {
            // Every member has an initialiser: nothing to zero first.
            std::unique_ptr<TItemRec> item(new TItemRec);
            AssignText(item->Name, name);
            item->Kind = h[81];
            item->XPValue = ReadInt32(h + 82);
            item->GPValue = ReadInt32(h + 86);
            AssignText(item->Source, TextView(h + 90));
            item->Desc = chunks.Make(h + ItemHeaderSize, descLen);
            item->Shown = true;
            names.AddLast(item->Name);
            table.Append(std::move(item));
            ++result.Added;
        }
        in.Skip(ItemHeaderSize + descLen);
    }
    // Bytes left over that make no whole block: the file ends inside one.
    result.CutItem = in.Available() > 0;
    return result;
}

} // namespace

TDataReadResult ParseDataFile(std::span<const std::uint8_t> bytes, TItemTable& table)
{
    TByteSource in(bytes);
    return ParseItemBlocks(in, table, static_cast<std::size_t>(table.Count()) + bytes.size() / ItemHeaderSize);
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
        Notify().FileErrorBox(result.Error.Message(), path);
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
        Notify().FileErrorBox(error.Message(), CurrentFileName);
        return false;
    }
    return true;
}
