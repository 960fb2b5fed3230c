// Sorting the shown records by folded name, with keys of eight folded letters, and finding a record by name.
#include "ListOrder.h"

#include "NameFold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// Each byte's folded letters as ranks among all folded letters, 1..255: eight
// ranks fill a 64-bit key that orders as the first eight folded letters do.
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
    // Each entry carries the ranks of its first eight folded letters, which
    // settle most comparisons without walking the names.
    struct Entry
    {
        std::uint64_t prefix;
        int index;
    };
    const auto& rank = FoldedRanks();
    std::vector<Entry> shown;
    shown.reserve(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i) {
        if (!table[i].Shown)
            continue;
        const AnsiString& name = table[i].Name;
        std::uint64_t prefix = 0;
        int filled = 0;
        for (std::size_t k = 0; k < name.size() && filled < 8; ++k) {
            const TByteRanks& r = rank[static_cast<unsigned char>(name[k])];
            for (std::size_t h = 0; h < r.Count && filled < 8; ++h, ++filled)
                prefix = (prefix << 8) | r.Ranks[h];
        }
        for (; filled < 8; ++filled)
            prefix <<= 8; // a shorter name sorts first
        shown.push_back({prefix, i});
    }
    std::stable_sort(shown.begin(), shown.end(), [&table](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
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
