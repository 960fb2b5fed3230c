// Sorting listed items by value with one 64-bit key each: the value flipped, above the place in name order.
#include "ValueOrder.h"

#include "ValueField.h"

#include <algorithm>
#include <cstdint>

void SortByValue(std::vector<int>& inNameOrder, const TItemTable& table, TSortKey key)
{
    if (key == TSortKey::Name)
        return;
    const TValueField field = key == TSortKey::XP ? TValueField::XP : TValueField::GP;
    // One 64-bit key per item: the value, flipped so that the highest sorts
    // first, above the item's place in name order, which settles equal values
    // and makes every key distinct.
    std::vector<std::uint64_t> keys;
    keys.reserve(inNameOrder.size());
    for (std::size_t place = 0; place < inNameOrder.size(); ++place) {
        const auto value = static_cast<std::uint32_t>(ItemValue(table[inNameOrder[place]], field));
        const std::uint32_t descending = ~(value ^ 0x80000000u);
        keys.push_back((std::uint64_t {descending} << 32) | place);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<int> sorted;
    sorted.reserve(keys.size());
    for (const std::uint64_t k : keys)
        sorted.push_back(inNameOrder[static_cast<std::size_t>(k & 0xffffffffu)]);
    inNameOrder = std::move(sorted);
}
