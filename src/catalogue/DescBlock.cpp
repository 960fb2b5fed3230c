#include "DescBlock.h"

#include "AddressChecked.h"

#include <algorithm>
#include <cstring>

namespace {

#if defined(HOARDEX_ADDRESS_CHECKED)
// Every block in a chunk of its own, so that the address checker sees where
// each one ends.
constexpr std::size_t ChunkSize = 0;
#else
constexpr std::size_t ChunkSize = 64 * 1024;
#endif
// Larger blocks get a chunk of their own.
constexpr std::size_t LargestShared = ChunkSize / 8;

std::shared_ptr<std::uint8_t[]> NewChunk(std::size_t size)
{
    return std::make_shared_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
}

} // namespace

TDescBlock::TDescBlock(std::initializer_list<std::uint8_t> bytes)
{
    assign(bytes.begin(), bytes.end());
}

TDescBlock::TDescBlock(const std::vector<std::uint8_t>& bytes)
{
    assign(bytes.data(), bytes.data() + bytes.size());
}

void TDescBlock::assign(const std::uint8_t* first, const std::uint8_t* last)
{
    const auto size = static_cast<std::size_t>(last - first);
    if (size == 0) {
        *this = TDescBlock();
        return;
    }
    std::shared_ptr<std::uint8_t[]> chunk = NewChunk(size);
    std::memcpy(chunk.get(), first, size);
    m_data = chunk.get();
    m_size = size;
    m_chunk = std::move(chunk);
}

bool TDescBlock::Same(const TDescBlock& a, const std::uint8_t* bytes, std::size_t size)
{
    return a.m_size == size && (size == 0 || std::memcmp(a.m_data, bytes, size) == 0);
}

TDescBlock TDescChunks::Make(const std::uint8_t* bytes, std::size_t size)
{
    TDescBlock block;
    if (size == 0)
        return block;
    if (size > LargestShared) {
        block.assign(bytes, bytes + size);
        return block;
    }
    std::memcpy(Room(size), bytes, size);
    return Take(size);
}

std::uint8_t* TDescChunks::Room(std::size_t size)
{
    if (m_capacity - m_used < size) {
        m_capacity = std::max(ChunkSize, size);
        m_chunk = NewChunk(m_capacity);
        m_used = 0;
    }
    return m_chunk.get() + m_used;
}

TDescBlock TDescChunks::Take(std::size_t size)
{
    TDescBlock block;
    if (size == 0)
        return block;
    const std::uint8_t* const at = m_chunk.get() + m_used;
#if defined(HOARDEX_ADDRESS_CHECKED)
    // A block of its own, whose end the address checker knows.
    block.assign(at, at + size);
#else
    m_used += size;
    block.m_chunk = m_chunk;
    block.m_data = at;
    block.m_size = size;
#endif
    return block;
}
