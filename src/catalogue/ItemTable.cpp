// Appending, inserting, deleting and comparing the item table's records.
#include "ItemTable.h"

#include <algorithm>
#include <iterator>

// Keeps the records behind owning pointers, so moving them between tables or growing the vector
// leaves each record at its address. The ways in refuse a null record and stop at MaxItems, which
// lets operator[] and the comparison dereference without a test. TakeFrom and MoveAppend hand
// records over between tables.
bool TItemTable::Append(std::unique_ptr<TItemRec> item)
{
    if (IsFull() || !item)
        return false;
    if (m_items.capacity() == 0)
        m_items.reserve(64);
    m_items.push_back(std::move(item));
    return true;
}

TItemRec* TItemTable::Append(const TItemRec& item)
{
    auto copy = std::make_unique<TItemRec>(item);
    // Read before the move empties copy; the pointer stays good while the table holds the record.
    TItemRec* raw = copy.get();
    return Append(std::move(copy)) ? raw : nullptr;
}

bool TItemTable::Insert(int index, std::unique_ptr<TItemRec> item)
{
    if (IsFull() || !item || index < 0 || index > Count())
        return false;
    m_items.insert(m_items.begin() + index, std::move(item));
    return true;
}

void TItemTable::RemoveLast()
{
    if (!m_items.empty())
        m_items.pop_back();
}

TItemTable TItemTable::TakeFrom(int first)
{
    TItemTable taken;
    if (first < 0 || first >= Count())
        return taken;
    const auto from = m_items.begin() + first;
    taken.m_items.assign(std::make_move_iterator(from), std::make_move_iterator(m_items.end()));
    // The moved-from slots hold null pointers now and must go.
    m_items.erase(from, m_items.end());
    return taken;
}

int TItemTable::MoveAppend(TItemTable& other)
{
    // With 99990 records here and 25 in other, 10 move and 15 stay.
    const int moved = std::min(other.Count(), MaxItems - Count());
    if (moved <= 0)
        return 0;
    const auto last = other.m_items.begin() + moved;
    m_items.insert(m_items.end(), std::make_move_iterator(other.m_items.begin()), std::make_move_iterator(last));
    other.m_items.erase(other.m_items.begin(), last);
    return moved;
}

void TItemTable::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
}

void TItemTable::Clear()
{
    m_items.clear();
}

bool TItemTable::operator==(const TItemTable& other) const
{
    if (Count() != other.Count())
        return false;
    // Compares the records' contents in order, not their pointers.
    for (int i = 0; i < Count(); ++i)
        if (!((*this)[i] == other[i]))
            return false;
    return true;
}
