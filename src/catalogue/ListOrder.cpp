// Sorting the shown records by folded name, their letters as ranks compared byte by byte; finding a record by name.
#include "ListOrder.h"

#include "NameFold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each byte's folded letters as ranks among all folded letters, 1..255: a
// name's ranks, byte after byte, order as its folded letters do.
struct TByteRanks
{
    std::array<std::uint8_t, 2> Ranks {};
    std::uint8_t Count = 1;
};

const std::array<TByteRanks, 256>& FoldedRanks()
{
    static const std::array<TByteRanks, 256> ranks = [] {
        std::vector<char16_t> letters;
        for (int b = 0; b < 256; ++b) {
            const TFoldedByte& f = FoldByte(static_cast<unsigned char>(b));
            letters.insert(letters.end(), f.Letters.begin(), f.Letters.begin() + f.Count);
        }
        std::sort(letters.begin(), letters.end());
        letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
        std::array<TByteRanks, 256> r {};
        for (int b = 0; b < 256; ++b) {
            const TFoldedByte& f = FoldByte(static_cast<unsigned char>(b));
            TByteRanks& out = r[static_cast<std::size_t>(b)];
            out.Count = f.Count;
            for (std::size_t k = 0; k < f.Count; ++k)
                out.Ranks[k] = static_cast<std::uint8_t>(
                    1 + (std::lower_bound(letters.begin(), letters.end(), f.Letters[k]) - letters.begin()));
        }
        return r;
    }();
    return ranks;
}

} // namespace

bool ListNameLess(const AnsiString& a, const AnsiString& b)
{
    return FoldedNameLess(a, b);
}

std::vector<int> ListOrder(const TItemTable& table)
{
    // Each shown name's folded letters as ranks, all in one buffer: two
    // names' ranks compare as their folded letters do, with one memcmp, so a
    // sort of many names alike in their first letters ("Ring of ...") walks
    // no name twice. Only names of equal letters go on to the comparison of
    // case and accents.
    struct Entry
    {
        std::uint32_t start;
        std::uint32_t length;
        int index;
    };
    const auto& rank = FoldedRanks();
    std::vector<Entry> shown;
    shown.reserve(static_cast<std::size_t>(table.Count()));
    std::string ranks;
    for (int i = 0; i < table.Count(); ++i) {
        if (!table[i].Shown)
            continue;
        const auto start = static_cast<std::uint32_t>(ranks.size());
        for (const char c : table[i].Name) {
            const TByteRanks& r = rank[static_cast<unsigned char>(c)];
            for (std::size_t h = 0; h < r.Count; ++h)
                ranks.push_back(static_cast<char>(r.Ranks[h]));
        }
        shown.push_back({start, static_cast<std::uint32_t>(ranks.size()) - start, i});
    }
    const std::string_view all(ranks);
    std::stable_sort(shown.begin(), shown.end(), [&table, all](const Entry& a, const Entry& b) {
        const int letters = all.substr(a.start, a.length).compare(all.substr(b.start, b.length));
        if (letters != 0)
            return letters < 0;
        return ListNameLess(table[a.index].Name, table[b.index].Name);
    });
    std::vector<int> order;
    order.reserve(shown.size());
    for (const Entry& e : shown)
        order.push_back(e.index);
    return order;
}

int FindItemByName(const TItemTable& table, const AnsiString& name)
{
    for (int i = table.Count() - 1; i >= 0; --i)
        if (table[i].Name == name)
            return i;
    return -1;
}
