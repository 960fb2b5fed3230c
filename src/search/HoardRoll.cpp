#include "HoardRoll.h"

#include <cstddef>

std::vector<int> HoardCandidates(const TItemTable& table, TValueField field, std::int32_t budget)
{
    std::vector<int> candidates;
    if (budget < 0)
        return candidates;
    for (int i = 0; i < table.Count(); ++i) {
        const TItemRec& item = table[i];
        const std::int32_t value = ItemValue(item, field);
        if (item.Shown && value >= 0 && value <= budget)
            candidates.push_back(i);
    }
    return candidates;
}

std::uint64_t BoundedDraw(std::mt19937_64& generator, std::uint64_t bound)
{
    using Wide = unsigned __int128;
    Wide product = static_cast<Wide>(generator()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        // 2^64 mod bound: the low results below it would make some draws likelier.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<Wide>(generator()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t FreshHoardSeed()
{
    std::random_device device;
    const std::uint64_t high = device();
    return (high << 32) ^ device();
}

THoard RollHoard(const TItemTable& table, const THoardRequest& request)
{
    THoard hoard;
    hoard.Seed = request.Seed;
    struct Candidate
    {
        std::int32_t value;
        int index;
    };
    std::vector<Candidate> pool;
    for (const int i : HoardCandidates(table, request.Field, request.Budget))
        pool.push_back({ItemValue(table[i], request.Field), i});

    // Each draw is uniform over the pool; a drawn item that no longer fits is
    // dropped for good, since what is left of the budget only shrinks. So the
    // item kept is uniform over those that still fit, and every candidate is
    // drawn at most once: as cheap as shuffling the pool.
    std::mt19937_64 generator(request.Seed);
    std::int64_t left = request.Budget;
    std::size_t size = pool.size();
    const auto limit = static_cast<std::size_t>(request.Count > 0 ? request.Count : 0);
    while (size > 0 && (limit == 0 || hoard.Picks.size() < limit)) {
        const auto drawn = static_cast<std::size_t>(BoundedDraw(generator, size));
        const Candidate c = pool[drawn];
        pool[drawn] = pool[size - 1];
        --size;
        if (c.value <= left) {
            hoard.Picks.push_back(c.index);
            hoard.Total += c.value;
            left -= c.value;
        }
    }
    return hoard;
}
