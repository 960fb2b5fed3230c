// The merge of read items into a table, with the name set for the doubles test.
#include "ItemMerge.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

// The names for the doubles test: open addressing in slots allocated once, so
// that no name costs an allocation. The names must outlive the set.
class TItemMerge::TNameSet
{
public:
    // `most`: how many names will ever be added.
    explicit TNameSet(std::size_t most)
        : m_slots(std::bit_ceil(2 * most + 2))
        , m_mask(m_slots.size() - 1)
    {
    }

    // Looks a name up and keeps where it belongs, for AddLast.
    bool Contains(std::string_view name)
    {
        m_hash = std::hash<std::string_view> {}(name);
        for (std::size_t i = m_hash & m_mask;; i = (i + 1) & m_mask) {
            m_last = &m_slots[i];
            if (!m_last->Data)
                return false;
            if (m_last->Hash == m_hash && m_last->Size == name.size()
                && std::memcmp(m_last->Data, name.data(), name.size()) == 0)
                return true;
        }
    }

    // Adds the name that Contains has just looked up and not found.
    void AddLast(std::string_view name) { *m_last = {name.data(), name.size(), m_hash}; }

    void Add(std::string_view name)
    {
        if (!Contains(name))
            AddLast(name);
    }

private:
    struct TSlot
    {
        const char* Data = nullptr; // null: free; never null for a name
        std::size_t Size = 0;
        std::size_t Hash = 0;
    };
    std::vector<TSlot> m_slots; // always more than the names, so a free one ends every search
    std::size_t m_mask;
    TSlot* m_last = nullptr;
    std::size_t m_hash = 0;
};

TItemMerge::TItemMerge(TItemTable& table, std::size_t most, bool refuseDoubles)
    : m_table(table)
    , m_names(refuseDoubles ? std::make_unique<TNameSet>(std::min<std::size_t>(most, MaxItems)) : nullptr)
{
    if (!m_names)
        return;
    // Names already present, for the doubles test: exact bytes, nothing folded.
    // The views point into records the table owns, which never move.
    for (int i = 0; i < table.Count(); ++i)
        m_names->Add(table[i].Name);
}

TItemMerge::~TItemMerge() = default;

bool TItemMerge::Admit(std::string_view name)
{
    if (m_names && m_names->Contains(name)) {
        // Each name once: the report names which items were left out.
        std::vector<AnsiString>& names = m_result.DoubleNames;
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            if (names.size() < MaxDoubleNames)
                names.emplace_back(name);
            else
                ++m_result.UnnamedDoubles;
        }
        ++m_result.Doubles;
        return false;
    }
    if (m_table.IsFull()) {
        ++m_result.LeftOut;
        return false;
    }
    return true;
}

void TItemMerge::Add(std::unique_ptr<TItemRec> item)
{
    if (m_names)
        m_names->AddLast(item->Name);
    m_table.Append(std::move(item));
    ++m_result.Added;
}

void TItemMerge::Merge(std::unique_ptr<TItemRec> item)
{
    if (Admit(item->Name))
        Add(std::move(item));
}
