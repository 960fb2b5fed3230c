// The item list's orders: by name, kind, XP, GP or source, either way, empty names always first.
#pragma once

#include "ItemTable.h"

#include <vector>

// The orders the item list can be shown in, one for each of its columns.
enum class TSortKey { Name, Kind, XP, GP, Source };

// Puts listed items, given as table indices in name order, into the chosen
// order: by XP or GP value, highest first, items of equal value keeping their
// name order. Name leaves them as they are.
void SortByValue(std::vector<int>& inNameOrder, const TItemTable& table, TSortKey key);

// The list's order by one key, either way. Unreversed, names and sources run
// from A to Z, kinds by their printed names from A to Z, XP and GP from the
// highest value down; reversed, the key runs the other way. Items equal in
// the key keep their name order either way. A record with an empty name (a
// new item waiting for one) comes first in every order.
void SortListed(std::vector<int>& inNameOrder, const TItemTable& table, TSortKey key, bool reversed);
