// Rolling a hoard from the listed items within a budget, and showing the picks as the list.
#pragma once

#include "catalogue/ItemTable.h"
#include "catalogue/ValueField.h"

#include <cstdint>
#include <string>
#include <vector>

// What a hoard is rolled from and for.
struct THoardRequest
{
    TValueField Field = TValueField::GP;
    std::int32_t Budget = 0;
    int Count = 0; // at most this many items; 0 or less: no limit
    std::uint64_t Seed = 0;
    bool IncludeZero = false; // items worth 0 may be drawn too (they always fit)
};

// The outcome of one roll.
struct THoard
{
    std::vector<int> Picks; // table indices, in the order drawn
    std::int64_t Total = 0; // the sum of the picks' values, never above the budget
    std::uint64_t Seed = 0; // the seed the roll was made with
};

// The shown items, in table order.
std::vector<int> ShownItems(const TItemTable& table);

// The items a roll may pick: of the listed ones (table indices in any order;
// a record listed twice counts once), those whose value is above 0 (0 or
// more with includeZero) and no more than the budget, in table order. None
// for a negative budget. Without a list, the shown items are the listed ones.
std::vector<int> HoardCandidates(const TItemTable& table, const std::vector<int>& listed, TValueField field,
                                 std::int32_t budget, bool includeZero = false);
std::vector<int> HoardCandidates(const TItemTable& table, TValueField field, std::int32_t budget,
                                 bool includeZero = false);
// Whether an item of this value may be drawn for the budget.
inline bool IsHoardValue(std::int32_t value, std::int32_t budget, bool includeZero)
{
    return value <= budget && (value > 0 || (includeZero && value == 0));
}

// Picks items at random from the candidates, one at a time, each at most once
// and each time from the candidates that still fit in what is left of the
// budget, until none fits or Count items are picked. The same request on the
// same table and listed items gives the same picks on every machine (see
// TRandomDraw), whatever order the items are listed in.
THoard RollHoard(const TItemTable& table, const std::vector<int>& listed, const THoardRequest& request);
THoard RollHoard(const TItemTable& table, const THoardRequest& request);

// Lists exactly the picked items (through the shown flags), as a search
// result is listed.
void ShowOnlyPicks(TItemTable& table, const std::vector<int>& picks);

// One line on a roll: "N items, GP total T of BUDGET, seed S" (XP for XP).
std::string HoardSummary(const THoard& hoard, const THoardRequest& request);

// A seed nobody chose, from the system's random source.
std::uint64_t FreshHoardSeed();
