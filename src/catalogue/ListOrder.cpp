// Sorting the shown records by folded name, their letters as ranks compared byte by byte; finding a record by name.
#include "ListOrder.h"

#include "NameFold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each byte's folded letters as ranks among all folded letters, 1..255: a
// name's ranks, byte after byte, order as its folded letters do.
struct TByteRanks
{
    std::array<std::uint8_t, 2> Ranks {};
    std::uint8_t Count = 1;
};

const std::array<TByteRanks, 256>& FoldedRanks()
{
    static const std::array<TByteRanks, 256> ranks = [] {
        std::vector<char16_t> letters;
        for (int b = 0; b < 256; ++b) {
            const TFoldedByte& f = FoldByte(static_cast<unsigned char>(b));
            letters.insert(letters.end(), f.Letters.begin(), f.Letters.begin() + f.Count);
        }
        std::sort(letters.begin(), letters.end());
        letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
        std::array<TByteRanks, 256> r {};
        for (int b = 0; b < 256; ++b) {
            const TFoldedByte& f = FoldByte(static_cast<unsigned char>(b));
            TByteRanks& out = r[static_cast<std::size_t>(b)];
            out.Count = f.Count;
            for (std::size_t k = 0; k < f.Count; ++k)
                out.Ranks[k] = static_cast<std::uint8_t>(
                    1 + (std::lower_bound(letters.begin(), letters.end(), f.Letters[k]) - letters.begin()));
        }
        return r;
    }();
    return ranks;
}

} // namespace

bool ListNameLess(const AnsiString& a, const AnsiString& b)
{
    return FoldedNameLess(a, b);
}

namespace {

// The records by name; `shownOnly`: the shown ones alone.
std::vector<int> SortedByName(const TItemTable& table, bool shownOnly)
{
    // Each name's folded letters as ranks, all in one buffer: two
    // names' ranks compare as their folded letters do, so a sort of many
    // names alike in their first letters ("Ring of ...") walks no name twice.
    // The first eight ranks also fill a 64-bit key that settles most
    // comparisons at once; only names of equal letters go on to the
    // comparison of case and accents, and names equal in that too keep their
    // table order.
    struct Entry
    {
        std::uint64_t prefix;
        std::uint32_t start;
        std::uint32_t length;
        int index;
    };
    const auto& rank = FoldedRanks();
    std::vector<Entry> shown;
    shown.reserve(static_cast<std::size_t>(table.Count()));
    std::string ranks;
    for (int i = 0; i < table.Count(); ++i) {
        if (shownOnly && !table[i].Shown)
            continue;
        const auto start = static_cast<std::uint32_t>(ranks.size());
        for (const char c : table[i].Name) {
            const TByteRanks& r = rank[static_cast<unsigned char>(c)];
            for (std::size_t h = 0; h < r.Count; ++h)
                ranks.push_back(static_cast<char>(r.Ranks[h]));
        }
        const auto length = static_cast<std::uint32_t>(ranks.size()) - start;
        std::uint64_t prefix = 0;
        for (std::uint32_t k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (k < length ? static_cast<unsigned char>(ranks[start + k]) : 0u);
        shown.push_back({prefix, start, length, i});
    }
    const std::string_view all(ranks);
    std::sort(shown.begin(), shown.end(), [&table, all](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (a.length > 8 || b.length > 8) {
            const int letters = all.substr(a.start, a.length).compare(all.substr(b.start, b.length));
            if (letters != 0)
                return letters < 0;
        } else if (a.length != b.length) {
            return a.length < b.length;
        }
        const AnsiString& x = table[a.index].Name;
        const AnsiString& y = table[b.index].Name;
        if (ListNameLess(x, y))
            return true;
        if (ListNameLess(y, x))
            return false;
        return a.index < b.index;
    });
    std::vector<int> order;
    order.reserve(shown.size());
    for (const Entry& e : shown)
        order.push_back(e.index);
    return order;
}

} // namespace

std::vector<int> ListOrder(const TItemTable& table)
{
    return SortedByName(table, true);
}

namespace {

// FNV-1a over a name.
std::uint64_t NameHash(const AnsiString& name)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

// The order's comparison of two records: by name, then by table index.
bool RecordLess(const TItemTable& table, int a, int b)
{
    const AnsiString& x = table[a].Name;
    const AnsiString& y = table[b].Name;
    if (ListNameLess(x, y))
        return true;
    if (ListNameLess(y, x))
        return false;
    return a < b;
}

} // namespace

bool TListOrderCache::Patch(const TItemTable& table, const std::vector<std::uint64_t>& hashes)
{
    if (!m_valid)
        return false;
    const std::size_t before = m_hashes.size();
    const std::size_t now = hashes.size();
    std::size_t first = 0; // the first record that differs
    while (first < before && first < now && m_hashes[first] == hashes[first])
        ++first;
    const auto place = [&](int index) {
        m_all.insert(std::lower_bound(m_all.begin(), m_all.end(), index,
                                      [&table](int a, int b) { return RecordLess(table, a, b); }),
                     index);
    };
    const auto shift = [this](int from, int by) {
        for (int& index : m_all)
            if (index >= from)
                index += by;
    };
    if (first == before && first == now)
        return true; // nothing changed
    if (first == before) { // records appended
        for (std::size_t i = before; i < now; ++i)
            place(static_cast<int>(i));
        return true;
    }
    const auto sameAfter = [&](std::size_t oldFrom, std::size_t newFrom) {
        return std::equal(m_hashes.begin() + static_cast<std::ptrdiff_t>(oldFrom), m_hashes.end(),
                          hashes.begin() + static_cast<std::ptrdiff_t>(newFrom), hashes.end());
    };
    const int at = static_cast<int>(first);
    if (now + 1 == before && sameAfter(first + 1, first)) { // one record taken away
        m_all.erase(std::find(m_all.begin(), m_all.end(), at));
        shift(at + 1, -1);
        return true;
    }
    if (now == before + 1 && sameAfter(first, first + 1)) { // one record inserted
        shift(at, 1);
        place(at);
        return true;
    }
    if (now == before && sameAfter(first + 1, first + 1)) { // one record renamed
        m_all.erase(std::find(m_all.begin(), m_all.end(), at));
        place(at);
        return true;
    }
    return false;
}

std::vector<int> TListOrderCache::Order(const TItemTable& table)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i)
        hashes.push_back(NameHash(table[i].Name));
    if (!Patch(table, hashes)) {
        m_all = SortedByName(table, false);
        m_valid = true;
    }
    m_hashes = std::move(hashes);
    std::vector<int> order;
    order.reserve(m_all.size());
    for (const int index : m_all)
        if (table[index].Shown)
            order.push_back(index);
    return order;
}

int FindItemByName(const TItemTable& table, const AnsiString& name)
{
    for (int i = table.Count() - 1; i >= 0; --i)
        if (table[i].Name == name)
            return i;
    return -1;
}
