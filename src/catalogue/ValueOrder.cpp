// Sorting listed items by a key with one 64-bit key each: the key's rank above the place in name order.
#include "ValueOrder.h"

#include "ListOrder.h"
#include "ValueField.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace {

// Sorts by one 32-bit rank per place, lowest first; equal ranks keep their
// place, since the place fills the key's low half and makes every key distinct.
void SortByRank(std::vector<int>& inNameOrder, const std::vector<std::uint32_t>& ranks)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(inNameOrder.size());
    for (std::size_t place = 0; place < inNameOrder.size(); ++place)
        keys.push_back((std::uint64_t {ranks[place]} << 32) | place);
    std::sort(keys.begin(), keys.end());
    std::vector<int> sorted;
    sorted.reserve(keys.size());
    for (const std::uint64_t k : keys)
        sorted.push_back(inNameOrder[static_cast<std::size_t>(k & 0xffffffffu)]);
    inNameOrder = std::move(sorted);
}

// The kinds' ranks by their printed names; a kind the program does not know comes last.
std::uint32_t KindRank(int kind)
{
    static const std::array<std::uint32_t, KindCount> ranks = [] {
        std::array<int, KindCount> byCaption {};
        std::iota(byCaption.begin(), byCaption.end(), 0);
        std::stable_sort(byCaption.begin(), byCaption.end(), [](int a, int b) {
            return ListNameLess(Kinds[static_cast<std::size_t>(a)].Caption, Kinds[static_cast<std::size_t>(b)].Caption);
        });
        std::array<std::uint32_t, KindCount> r {};
        for (std::size_t k = 0; k < byCaption.size(); ++k)
            r[static_cast<std::size_t>(byCaption[k])] = static_cast<std::uint32_t>(k);
        return r;
    }();
    return IsValidKind(kind) ? ranks[static_cast<std::size_t>(kind)] : KindCount;
}

} // namespace

void SortByValue(std::vector<int>& inNameOrder, const TItemTable& table, TSortKey key)
{
    if (key != TSortKey::XP && key != TSortKey::GP)
        return;
    const TValueField field = key == TSortKey::XP ? TValueField::XP : TValueField::GP;
    // The value, flipped so that the highest sorts first.
    std::vector<std::uint32_t> ranks;
    ranks.reserve(inNameOrder.size());
    for (const int index : inNameOrder) {
        const auto value = static_cast<std::uint32_t>(ItemValue(table[index], field));
        ranks.push_back(~(value ^ 0x80000000u));
    }
    SortByRank(inNameOrder, ranks);
}

void SortListed(std::vector<int>& inNameOrder, const TItemTable& table, TSortKey key, bool reversed)
{
    // The records waiting for a name go first, in whatever order they had.
    const auto named = std::stable_partition(inNameOrder.begin(), inNameOrder.end(),
                                             [&table](int index) { return table[index].Name.empty(); });
    std::vector<int> rest(named, inNameOrder.end());
    inNameOrder.erase(named, inNameOrder.end());
    switch (key) {
    case TSortKey::Name:
        if (reversed)
            std::reverse(rest.begin(), rest.end());
        break;
    case TSortKey::XP:
    case TSortKey::GP: {
        const TValueField field = key == TSortKey::XP ? TValueField::XP : TValueField::GP;
        std::vector<std::uint32_t> ranks;
        ranks.reserve(rest.size());
        for (const int index : rest) {
            const auto value = static_cast<std::uint32_t>(ItemValue(table[index], field)) ^ 0x80000000u;
            ranks.push_back(reversed ? value : ~value);
        }
        SortByRank(rest, ranks);
        break;
    }
    case TSortKey::Kind: {
        std::vector<std::uint32_t> ranks;
        ranks.reserve(rest.size());
        for (const int index : rest) {
            const std::uint32_t rank = KindRank(table[index].Kind);
            ranks.push_back(reversed ? KindCount - rank : rank);
        }
        SortByRank(rest, ranks);
        break;
    }
    case TSortKey::Source:
        std::stable_sort(rest.begin(), rest.end(), [&table, reversed](int a, int b) {
            return reversed ? ListNameLess(table[b].Source, table[a].Source)
                            : ListNameLess(table[a].Source, table[b].Source);
        });
        break;
    }
    inNameOrder.insert(inNameOrder.end(), rest.begin(), rest.end());
}
