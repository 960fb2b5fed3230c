// The item list's orders by XP and GP value, highest first, equal values in name order.
#pragma once

#include "ItemTable.h"

#include <vector>

// The orders the item list can be shown in.
enum class TSortKey { Name, XP, GP };

// Puts listed items, given as table indices in name order, into the chosen
// order: by XP or GP value, highest first, items of equal value keeping their
// name order. Name leaves them as they are.
void SortByValue(std::vector<int>& inNameOrder, const TItemTable& table, TSortKey key);
