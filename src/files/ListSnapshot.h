// A snapshot of the list for its recovery copy: cheap to take on the window's thread, written out on another.
#pragma once

#include "catalogue/ItemTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a data file holds of each record of a list, as it stood when the
// snapshot was taken: names and sources packed one after another in one
// buffer, values and kinds beside them, and the description blocks shared
// with the records (a block never changes). Taking one costs a few large
// allocations and a pass over the table, however long the list; the records
// and their descriptions are not copied.
class TListSnapshot
{
public:
    TListSnapshot() = default;
    // Not explicit: a table stands for its snapshot wherever one is asked for.
    TListSnapshot(const TItemTable& table);

    // Takes the table anew, keeping the room of what was held before: a
    // snapshot taken into one already used touches no fresh memory.
    void Retake(const TItemTable& table);
    // Lets the records go, keeping the room.
    void Clear();

    int Count() const { return static_cast<int>(m_records.size()); }
    // The record at `index` as the editor holds it now (typed, not yet stored).
    void SetSource(int index, std::string_view source);
    void SetDesc(int index, TDescBlock desc);

    // The bytes of the data file of the snapshot.
    std::uint64_t DataFileSize() const;
    // Makes the data file block of each record in turn, in table order, and
    // hands it to `put`; stops when `put` returns false.
    template<class Put> bool ForEachBlock(Put&& put) const
    {
        std::vector<std::uint8_t> block;
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            MakeBlock(i, block);
            if (!put(std::span<const std::uint8_t>(block)))
                return false;
        }
        return true;
    }
    // The records again (tests, and a reader of the copy's bytes).
    TItemTable ToTable() const;

private:
    struct TRecord
    {
        std::uint32_t NameAt = 0; // in m_text
        std::uint32_t SourceAt = 0;
        std::uint8_t NameLength = 0;
        std::uint8_t SourceLength = 0;
        TItemKind Kind = 0;
        std::int32_t XPValue = 0;
        std::int32_t GPValue = 0;
        TDescBlock Desc;
    };
    std::uint32_t Keep(std::string_view text);
    void MakeBlock(std::size_t index, std::vector<std::uint8_t>& block) const;

    std::vector<TRecord> m_records;
    std::vector<char> m_text; // reserved for the longest texts, touched only where written
};
