// Fuzzer of the data file reader, reading into a table that already holds items, as a merge does.
#include "FuzzCheck.h"

#include "catalogue/ItemTable.h"
#include "files/DataFile.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

TItemRec MakeItem(std::string name, int n)
{
    TItemRec item;
    item.Name = std::move(name);
    item.Kind = static_cast<TItemKind>(n % KindCount);
    item.XPValue = n * 100;
    item.GPValue = -n;
    item.Source = "DMG p. " + std::to_string(n);
    item.Desc = {5, 'F', 'i', 'r', 's', 't', 0, 4, 'L', 'a', 's', 't'};
    return item;
}

// The items a table holds before the read. The first names also appear in
// the seed files, so that doubles are refused from the start.
std::vector<TItemRec> MakeResidents(int count)
{
    std::vector<TItemRec> items;
    items.push_back(MakeItem("Ring of Warmth", 0));
    items.push_back(MakeItem("Wand", 1));
    items.push_back(MakeItem(std::string(MaxTextLen, 'X'), 2));
    for (int i = static_cast<int>(items.size()); i < count; ++i)
        items.push_back(MakeItem("#" + std::to_string(i), i));
    return items;
}

struct TResidentTable
{
    std::vector<TItemRec> Items;
    TItemTable Table;

    explicit TResidentTable(int count)
        : Items(MakeResidents(count))
    {
        for (const TItemRec& item : Items)
            Table.Append(item);
    }
};

// The file's layout alone, without the table: the item blocks that are whole,
// and whether the file ends exactly after the last of them.
struct TLayout
{
    std::vector<std::span<const std::uint8_t>> Blocks;
    bool EndsInBlock = false;
};

TLayout WalkBlocks(std::span<const std::uint8_t> bytes)
{
    TLayout layout;
    std::size_t pos = 0;
    while (bytes.size() - pos >= std::size_t(ItemHeaderSize)) {
        const std::size_t descLen = std::size_t(bytes[pos + 171]) | (std::size_t(bytes[pos + 172]) << 8);
        if (bytes.size() - pos - ItemHeaderSize < descLen)
            break;
        layout.Blocks.push_back(bytes.subspan(pos, ItemHeaderSize + descLen));
        pos += ItemHeaderSize + descLen;
    }
    layout.EndsInBlock = pos != bytes.size();
    return layout;
}

// The name a block gives, with a length above 80 read as 80.
std::string_view BlockName(std::span<const std::uint8_t> block)
{
    return {reinterpret_cast<const char*>(block.data() + 1), std::min<std::size_t>(block[0], MaxTextLen)};
}

// Every resident's name; each is another.
std::unordered_set<std::string_view> NamesOf(const TResidentTable& residents)
{
    std::unordered_set<std::string_view> names;
    for (const TItemRec& item : residents.Items)
        FUZZ_CHECK(names.insert(item.Name).second);
    return names;
}

// The names in the table: the residents' and those added since.
struct TNamesSeen
{
    const std::unordered_set<std::string_view>& Residents;
    std::unordered_set<std::string_view> Added;
    bool contains(std::string_view name) const { return Residents.contains(name) || Added.contains(name); }
    void insert(std::string_view name) { Added.insert(name); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One input in sixteen (by its size) meets a table that is nearly full,
    // so that short files reach the limit too. Every read into it pays for
    // the doubles test's set of its 99,996 names, a few milliseconds here
    // and forty times that in this build; half the inputs, as before, left
    // the fuzzer about fifty inputs a second.
    static TResidentTable few(3);
    static TResidentTable many(MaxItems - 4);
    TResidentTable& residents = size % 16 == 1 ? many : few;
    TItemTable& table = residents.Table;
    const int before = table.Count();

    const std::span<const std::uint8_t> bytes(data, size);
    const TDataReadResult result = ParseDataFile(bytes, table);
    FUZZ_CHECK(!result.Error);
    FUZZ_CHECK(table.Count() <= MaxItems);
    FUZZ_CHECK(table.Count() == before + result.Added);
    FUZZ_CHECK(result.LeftOut == 0 || table.IsFull());

    // The items that were there stay as they were, in their places: the
    // first and last of a nearly full table (the reader only appends, and a
    // full walk of 100,000 records each run would leave little time to fuzz).
    for (int i = 0; i < before; i = (i == 63 && before > 128) ? before - 64 : i + 1)
        FUZZ_CHECK(table[i] == residents.Items[static_cast<std::size_t>(i)]);

    // Every whole block is, in file order, refused as a double when its name
    // is already in the table, else appended, taken field by field from the
    // block, until the table is full: then the rest of the file is not read.
    // A cut block at the end of a file read to its end is reported.
    const TLayout layout = WalkBlocks(bytes);
    // The residents' names, made once for each resident table; the names
    // this input adds, beside them.
    static const std::unordered_set<std::string_view> fewNames = NamesOf(few);
    static const std::unordered_set<std::string_view> manyNames = NamesOf(many);
    const std::unordered_set<std::string_view>& residentNames = &residents == &few ? fewNames : manyNames;
    FUZZ_CHECK(residentNames.size() == std::size_t(before));
    TNamesSeen names {residentNames, {}};
    int next = before;
    int doubles = 0;
    std::vector<std::string_view> doubleNames;
    int unnamed = 0;
    std::size_t judged = 0;
    for (; judged < layout.Blocks.size() && next < MaxItems; ++judged) {
        const std::span<const std::uint8_t> block = layout.Blocks[judged];
        if (names.contains(BlockName(block))) {
            if (std::find(doubleNames.begin(), doubleNames.end(), BlockName(block)) == doubleNames.end()) {
                if (doubleNames.size() < MaxDoubleNames)
                    doubleNames.push_back(BlockName(block));
                else
                    ++unnamed;
            }
            ++doubles;
            continue;
        }
        FUZZ_CHECK(next < table.Count());
        const TItemRec& item = table[next++];
        names.insert(item.Name);
        FUZZ_CHECK(item.Name == BlockName(block));
        FUZZ_CHECK(item.Kind == block[81]);
        FUZZ_CHECK(static_cast<std::uint32_t>(item.XPValue)
                   == (std::uint32_t(block[82]) | std::uint32_t(block[83]) << 8 | std::uint32_t(block[84]) << 16
                       | std::uint32_t(block[85]) << 24));
        FUZZ_CHECK(static_cast<std::uint32_t>(item.GPValue)
                   == (std::uint32_t(block[86]) | std::uint32_t(block[87]) << 8 | std::uint32_t(block[88]) << 16
                       | std::uint32_t(block[89]) << 24));
        const std::string_view source(reinterpret_cast<const char*>(block.data() + 91),
                                      std::min<std::size_t>(block[90], MaxTextLen));
        FUZZ_CHECK(item.Source == source);
        FUZZ_CHECK(item.Desc.size() == block.size() - ItemHeaderSize);
        FUZZ_CHECK(std::equal(item.Desc.begin(), item.Desc.end(), block.begin() + ItemHeaderSize));
    }
    const bool stopped = next == MaxItems && (judged < layout.Blocks.size() || layout.EndsInBlock);
    FUZZ_CHECK(next == table.Count());
    FUZZ_CHECK(result.LeftOut == 0);
    FUZZ_CHECK(result.RestNotRead == stopped);
    FUZZ_CHECK(result.Doubles == doubles);
    FUZZ_CHECK(
        std::equal(result.DoubleNames.begin(), result.DoubleNames.end(), doubleNames.begin(), doubleNames.end()));
    FUZZ_CHECK(result.UnnamedDoubles == unnamed);
    const bool cut = layout.EndsInBlock && !stopped;
    FUZZ_CHECK(result.CutItem == cut);
    // Every block read is judged, doubles too; a cut end is one damaged block
    // more.
    int damaged = cut ? 1 : 0;
    for (std::size_t i = 0; i < judged; ++i) {
        const std::span<const std::uint8_t> block = layout.Blocks[i];
        if (block[0] > MaxTextLen || block[90] > MaxTextLen || block[81] >= KindCount
            || !EntriesFillBlock(block.subspan(ItemHeaderSize)))
            ++damaged;
    }
    FUZZ_CHECK(result.Blocks == int(judged) + (cut ? 1 : 0));
    FUZZ_CHECK(result.Damaged == damaged);

    // Whatever the file held, the appended records stay within the limits the
    // rest of the program relies on.
    TItemTable accepted;
    for (int i = before; i < table.Count(); ++i) {
        const TItemRec& item = table[i];
        FUZZ_CHECK(item.Name.size() <= std::size_t(MaxTextLen));
        FUZZ_CHECK(item.Source.size() <= std::size_t(MaxTextLen));
        FUZZ_CHECK(item.Desc.size() <= 0xFFFF);
        FUZZ_CHECK(item.Shown);
        CheckUnpack(item.Desc);
        FUZZ_CHECK(accepted.Append(item) != nullptr);
    }

    // Writing the accepted items and reading them back gives the same items.
    const std::vector<std::uint8_t> written = SerializeDataFile(accepted);
    std::size_t expectedSize = 0;
    for (int i = 0; i < accepted.Count(); ++i)
        expectedSize += ItemHeaderSize + accepted[i].Desc.size();
    FUZZ_CHECK(written.size() == expectedSize);
    TItemTable reread;
    const TDataReadResult again = ParseDataFile(written, reread);
    FUZZ_CHECK(!again.Error && !again.Doubles && !again.CutItem && again.LeftOut == 0);
    FUZZ_CHECK(again.Added == accepted.Count());
    FUZZ_CHECK(reread == accepted);
    // And the bytes come back the same once more.
    FUZZ_CHECK(SerializeDataFile(reread) == written);

    // Leave the resident table as it was for the next input.
    while (table.Count() > before)
        table.RemoveLast();
    return 0;
}
