// The item list's order by name, accents and case set aside, and the lookup of a record by its name.
#pragma once

#include "ItemTable.h"

#include <vector>

// The item list's order: the shown records by name, without regard to case
// or accents (the fold table of NameFold.h: É with E, ß as ss); names alike
// but for accents put the plain one first, and names equal but for case keep
// their table order.
std::vector<int> ListOrder(const TItemTable& table);
// Whether name a sorts before name b in that order.
bool ListNameLess(const AnsiString& a, const AnsiString& b);
// The index of the last record named `name`, or -1: of several records with
// one name, the last one is the one a list line stands for.
int FindItemByName(const TItemTable& table, const AnsiString& name);
