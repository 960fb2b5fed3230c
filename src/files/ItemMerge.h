// Appending items to a table as every reader of whole items does: doubles refused, the table's room counted.
#pragma once

#include "DataFile.h"
#include "catalogue/ItemTable.h"

#include <memory>
#include <string_view>
#include <vector>

// Appends items to a table as every reader of whole items does: a name that
// is already in the table (exact bytes) is a double and stays out, and
// items past the table's room are counted as left out.
class TItemMerge
{
public:
    // `most`: how many names the table can come to hold, at most. With
    // `refuseDoubles` false every item goes in while there is room: for items
    // the program wrote from a list of its own, which may hold two of a name.
    TItemMerge(TItemTable& table, std::size_t most, bool refuseDoubles = true);
    ~TItemMerge();
    TItemMerge(const TItemMerge&) = delete;
    TItemMerge& operator=(const TItemMerge&) = delete;

    // Whether an item of this name goes in; when not, the result says why.
    // A double is refused whether or not the table has room.
    bool Admit(std::string_view name);
    // Appends an item whose name Admit has just let in.
    void Add(std::unique_ptr<TItemRec> item);

    // Admit, then Add.
    void Merge(std::unique_ptr<TItemRec> item);

    TDataReadResult& Result() { return m_result; }

private:
    class TNameSet;
    TItemTable& m_table;
    std::unique_ptr<TNameSet> m_names; // null when doubles go in
    TDataReadResult m_result;
};
