// The hoard's candidates, the roll that picks them with seeded draws, its summary and a fresh seed.
#include "HoardRoll.h"

#include "RandomDraw.h"

#include <algorithm>
#include <cstddef>
#include <random>

std::vector<int> ShownItems(const TItemTable& table)
{
    std::vector<int> shown;
    shown.reserve(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i)
        if (table[i].Shown)
            shown.push_back(i);
    return shown;
}

std::vector<int> HoardCandidates(const TItemTable& table, const std::vector<int>& listed, TValueField field,
                                 std::int32_t budget, bool includeZero)
{
    std::vector<int> candidates;
    if (budget < 0)
        return candidates;
    candidates.reserve(listed.size());
    for (const int i : listed) {
        if (i < 0 || i >= table.Count())
            continue;
        if (IsHoardValue(ItemValue(table[i], field), budget, includeZero))
            candidates.push_back(i);
    }
    // Table order, so that the list's order does not change a roll.
    if (!std::is_sorted(candidates.begin(), candidates.end()))
        std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

std::vector<int> HoardCandidates(const TItemTable& table, TValueField field, std::int32_t budget, bool includeZero)
{
    return HoardCandidates(table, ShownItems(table), field, budget, includeZero);
}

void ShowOnlyPicks(TItemTable& table, const std::vector<int>& picks)
{
    for (int i = 0; i < table.Count(); ++i)
        table[i].Shown = false;
    for (const int i : picks)
        if (i >= 0 && i < table.Count())
            table[i].Shown = true;
}

std::string HoardSummary(const THoard& hoard, const THoardRequest& request)
{
    return std::to_string(hoard.Picks.size()) + " items, " + (request.Field == TValueField::XP ? "XP" : "GP")
        + " total " + std::to_string(hoard.Total) + " of " + std::to_string(request.Budget) + ", seed "
        + std::to_string(hoard.Seed);
}

std::uint64_t FreshHoardSeed()
{
    std::random_device device;
    const std::uint64_t high = device();
    return (high << 32) ^ device();
}

namespace {

struct TCandidate
{
    std::int32_t value;
    int index;
};

THoard RollFromPool(std::vector<TCandidate> pool, const THoardRequest& request)
{
    THoard hoard;
    hoard.Seed = request.Seed;
    // Each draw is uniform over the pool; a drawn item that no longer fits is
    // dropped for good, since what is left of the budget only shrinks. So the
    // item kept is uniform over those that still fit, and every candidate is
    // drawn at most once: as cheap as shuffling the pool.
    TRandomDraw draw(request.Seed);
    std::int64_t left = request.Budget;
    std::size_t size = pool.size();
    const auto limit = static_cast<std::size_t>(request.Count > 0 ? request.Count : 0);
    hoard.Picks.reserve(limit == 0 ? size : std::min(limit, size));
    while (size > 0 && (limit == 0 || hoard.Picks.size() < limit)) {
        const std::size_t drawn = draw.Below(static_cast<std::uint32_t>(size));
        const TCandidate c = pool[drawn];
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

} // namespace

THoard RollHoard(const TItemTable& table, const std::vector<int>& listed, const THoardRequest& request)
{
    std::vector<TCandidate> pool;
    const std::vector<int> candidates
        = HoardCandidates(table, listed, request.Field, request.Budget, request.IncludeZero);
    pool.reserve(candidates.size());
    for (const int i : candidates)
        pool.push_back({ItemValue(table[i], request.Field), i});
    return RollFromPool(std::move(pool), request);
}

THoard RollHoard(const TItemTable& table, const THoardRequest& request)
{
    // The shown candidates in one walk over the records, as HoardCandidates
    // gives them.
    std::vector<TCandidate> pool;
    if (request.Budget >= 0) {
        pool.reserve(static_cast<std::size_t>(table.Count()));
        for (int i = 0; i < table.Count(); ++i) {
            const TItemRec& item = table[i];
            const std::int32_t value = ItemValue(item, request.Field);
            if (item.Shown && IsHoardValue(value, request.Budget, request.IncludeZero))
                pool.push_back({value, i});
        }
    }
    return RollFromPool(std::move(pool), request);
}
