// The item list's order by name, accents and case set aside, and the lookup of a record by its name.
#pragma once

#include "ItemTable.h"

#include <cstdint>
#include <vector>

// The item list's order: the shown records by name, without regard to case
// or accents (the fold table of NameFold.h: É with E, ß as ss); names alike
// but for accents put the plain one first, and names equal but for case keep
// their table order.
std::vector<int> ListOrder(const TItemTable& table);
// The same order, kept from one call to the next for the item list, which is
// filled anew after every command although its names seldom change. A pass
// over the names (a 64-bit hash of each) tells what changed since the last
// call: nothing, records appended, one record inserted, taken away or
// renamed; each of these moves only the records concerned in the kept order
// of every record, and anything else sorts it anew. The kept order is then
// filtered by the shown flags.
class TListOrderCache
{
public:
    std::vector<int> Order(const TItemTable& table);

private:
    // Brings the kept order up to the table; false when it has to be made anew.
    bool Patch(const TItemTable& table, const std::vector<std::uint64_t>& hashes);
    std::vector<std::uint64_t> m_hashes; // each record's name, hashed, as last seen
    std::vector<int> m_all; // every record, in name order
    bool m_valid = false;
};

// Whether name a sorts before name b in that order.
bool ListNameLess(const AnsiString& a, const AnsiString& b);
// The index of the last record named `name`, or -1: of several records with
// one name, the last one is the one a list line stands for.
int FindItemByName(const TItemTable& table, const AnsiString& name);
