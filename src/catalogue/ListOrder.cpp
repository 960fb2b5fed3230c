#include "ListOrder.h"

#include "Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The folded character of each byte, so that no key is built per name.
const std::array<char16_t, 256>& FoldedCharacters()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            t[static_cast<std::size_t>(b)] = AnsiToUnicode(std::string_view(&byte, 1)).at(0).toCaseFolded().unicode();
        }
        return t;
    }();
    return table;
}

// The rank of each byte's folded character among all of them, 1..255: eight
// ranks fill a 64-bit key that orders as the first eight characters do.
const std::array<std::uint8_t, 256>& FoldedRanks()
{
    static const std::array<std::uint8_t, 256> ranks = [] {
        const auto& fold = FoldedCharacters();
        std::array<char16_t, 256> sorted = fold;
        std::sort(sorted.begin(), sorted.end());
        const auto end = std::unique(sorted.begin(), sorted.end());
        std::array<std::uint8_t, 256> r{};
        for (std::size_t b = 0; b < 256; ++b)
            r[b] = static_cast<std::uint8_t>(1 + (std::lower_bound(sorted.begin(), end, fold[b]) - sorted.begin()));
        return r;
    }();
    return ranks;
}

} // namespace

bool ListNameLess(const AnsiString& a, const AnsiString& b)
{
    const auto& fold = FoldedCharacters();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = fold[static_cast<unsigned char>(a[i])];
        const char16_t y = fold[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

std::vector<int> ListOrder(const TItemTable& table)
{
    // Each entry carries the ranks of its first eight folded characters, which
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
        for (std::size_t k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (k < name.size() ? rank[static_cast<unsigned char>(name[k])] : 0u);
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
