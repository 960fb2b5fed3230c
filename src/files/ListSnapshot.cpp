// Taking a list's snapshot for its recovery copy, and the data file blocks made from it.
#include "ListSnapshot.h"

#include "DataFile.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>

namespace {

// Asks the system to back the untouched room of a large buffer with huge
// pages: a first snapshot of a full list writes about 9 MB of fresh memory,
// some 2,000 page faults in pages of 4 KiB (8 to 10 ms of the window's time
// on a virtual machine), a handful in pages of 2 MiB. Only the whole huge
// pages inside the buffer are asked for; a system that declines changes
// nothing.
void AdviseHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const auto first = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

TListSnapshot::TListSnapshot(const TItemTable& table)
{
    Retake(table);
}

void TListSnapshot::Clear()
{
    m_records.clear();
    m_text.clear();
}

void TListSnapshot::Retake(const TItemTable& table)
{
    Clear();
    // One pass over the records: room for the longest names and sources is
    // asked for, and only what is written of it is ever touched.
    const int n = table.Count();
    if (m_records.capacity() < static_cast<std::size_t>(n)) {
        m_records.reserve(static_cast<std::size_t>(n));
        AdviseHugePages(m_records.data(), m_records.capacity() * sizeof(TRecord));
    }
    if (m_text.capacity() < static_cast<std::size_t>(n) * 2 * MaxTextLen) {
        m_text.reserve(static_cast<std::size_t>(n) * 2 * MaxTextLen);
        AdviseHugePages(m_text.data(), m_text.capacity());
    }
    for (int i = 0; i < n; ++i) {
        const TItemRec& item = table[i];
        TRecord& r = m_records.emplace_back();
        r.NameLength = static_cast<std::uint8_t>(std::min<std::size_t>(item.Name.size(), MaxTextLen));
        r.NameAt = Keep(std::string_view(item.Name.data(), r.NameLength));
        r.SourceLength = static_cast<std::uint8_t>(std::min<std::size_t>(item.Source.size(), MaxTextLen));
        r.SourceAt = Keep(std::string_view(item.Source.data(), r.SourceLength));
        r.Kind = item.Kind;
        r.XPValue = item.XPValue;
        r.GPValue = item.GPValue;
        r.Desc = item.Desc;
    }
}

std::uint32_t TListSnapshot::Keep(std::string_view text)
{
    const auto at = static_cast<std::uint32_t>(m_text.size());
    m_text.insert(m_text.end(), text.begin(), text.end());
    return at;
}

void TListSnapshot::SetSource(int index, std::string_view source)
{
    if (index < 0 || index >= Count())
        return;
    TRecord& r = m_records[static_cast<std::size_t>(index)];
    r.SourceLength = static_cast<std::uint8_t>(std::min<std::size_t>(source.size(), MaxTextLen));
    r.SourceAt = Keep(source.substr(0, r.SourceLength));
}

void TListSnapshot::SetDesc(int index, TDescBlock desc)
{
    if (index >= 0 && index < Count())
        m_records[static_cast<std::size_t>(index)].Desc = std::move(desc);
}

std::uint64_t TListSnapshot::DataFileSize() const
{
    std::uint64_t size = 0;
    for (const TRecord& r : m_records)
        size += ItemHeaderSize + r.Desc.size();
    return size;
}

void TListSnapshot::MakeBlock(std::size_t index, std::vector<std::uint8_t>& block) const
{
    const TRecord& r = m_records[index];
    TItemRec item;
    item.Name.assign(m_text.data() + r.NameAt, r.NameLength);
    item.Source.assign(m_text.data() + r.SourceAt, r.SourceLength);
    item.Kind = r.Kind;
    item.XPValue = r.XPValue;
    item.GPValue = r.GPValue;
    item.Desc = r.Desc;
    block.clear();
    AppendItemBlock(item, block);
}

TItemTable TListSnapshot::ToTable() const
{
    TItemTable table;
    for (const TRecord& r : m_records) {
        auto item = std::make_unique<TItemRec>();
        item->Name.assign(m_text.data() + r.NameAt, r.NameLength);
        item->Source.assign(m_text.data() + r.SourceAt, r.SourceLength);
        item->Kind = r.Kind;
        item->XPValue = r.XPValue;
        item->GPValue = r.GPValue;
        item->Desc = r.Desc;
        table.Append(std::move(item));
    }
    return table;
}
