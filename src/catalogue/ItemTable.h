// The item table: at most MaxItems records it owns, in the order they were loaded or added.
#pragma once

#include "ItemRec.h"

#include <memory>
#include <vector>

// The item table: at most MaxItems records in the order they were loaded or
// added. The table owns its records; a record owns its description block.
class TItemTable
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    bool IsFull() const { return Count() >= MaxItems; }

    TItemRec& operator[](int index) { return *m_items.at(static_cast<std::size_t>(index)); }
    const TItemRec& operator[](int index) const { return *m_items.at(static_cast<std::size_t>(index)); }

    // Appends at index Count(). Returns false (and keeps the record out) when
    // the table already holds MaxItems records.
    bool Append(std::unique_ptr<TItemRec> item);
    // Appends a copy; nullptr when the table is full.
    TItemRec* Append(const TItemRec& item);
    // Puts a record at `index` (0..Count()); the later ones move up one
    // place each. False (and the record kept out) when the table is full.
    bool Insert(int index, std::unique_ptr<TItemRec> item);
    // Takes the last record out again.
    void RemoveLast();
    // Moves the records from `first` on into a table of their own, in order:
    // no record is copied.
    TItemTable TakeFrom(int first);
    // Moves the records of `other` after this table's, in order, as many as
    // there is room for (the rest stay in `other`); returns how many moved.
    int MoveAppend(TItemTable& other);
    // Removes one record; the later ones move down one place each.
    void Delete(int index);
    void Clear();
    void Swap(TItemTable& other) noexcept { m_items.swap(other.m_items); }

    bool operator==(const TItemTable& other) const;

private:
    std::vector<std::unique_ptr<TItemRec>> m_items;
};
