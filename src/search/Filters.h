// The value range search, the kind filter and the full-list restores.
#pragma once

#include "catalogue/ItemTable.h"

#include <cstdint>

// Which value the range search filters on: true for XP, false for GP. Set
// each time the range dialog opens.
extern bool RangeIsXP;

// The value range search: shows exactly the items whose XP value (isXP) or
// GP value lies in min..max, both bounds included, compared as signed 32-bit
// numbers. Visits the whole table.
void SearchValueRange(TItemTable& table, bool isXP, std::int32_t min, std::int32_t max);

// The kind filter: shows exactly the items of kind `kind` (0..16), then the
// no-result restore.
void ShowOnlyKind(TItemTable& table, int kind);

// "All Items" in the Show Only box: every item shown, quietly.
void ShowAllItems(TItemTable& table);

// The full-list restore of the status bar: every item shown, with status
// text and gauge.
void RestoreFullList(TItemTable& table);
