// Description blocks in chunks of their own or shared ones, the bytes between blocks poisoned for the address checker.
#include "DescBlock.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
// Larger blocks get a chunk of their own.
constexpr std::size_t LargestShared = ChunkSize / 8;

// The address checker is told which bytes of a chunk are handed out; the
// rest is poisoned. It keeps track in granules of 8 bytes, so every block
// begins on one and at least one byte after the block before it ends: the
// byte after a block is then never part of another, and reading or writing
// past a block's end is caught in a shared chunk as in a chunk of its own.
constexpr std::size_t Granule = 8;

constexpr std::size_t NextBlockStart(std::size_t blockEnd)
{
    return (blockEnd + Granule) & ~(Granule - 1);
}

// A chunk's bytes are an allocation of their own (its counters are another),
// which begins on a granule and ends where the allocator's poisoned bytes
// begin.
std::shared_ptr<std::uint8_t[]> NewChunk(std::size_t size)
{
    return std::shared_ptr<std::uint8_t[]>(new std::uint8_t[size]);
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

TDescChunks::~TDescChunks()
{
    Release();
}

std::uint8_t* TDescChunks::Room(std::size_t size)
{
    Release();
    if (m_capacity - m_used < size) {
        m_capacity = std::max(ChunkSize, size);
        m_chunk = NewChunk(m_capacity);
        ASAN_POISON_MEMORY_REGION(m_chunk.get(), m_capacity); // nothing handed out yet
        m_used = 0;
    }
    std::uint8_t* const at = m_chunk.get() + m_used;
    ASAN_UNPOISON_MEMORY_REGION(at, size);
    m_room = size;
    return at;
}

TDescBlock TDescChunks::Take(std::size_t size)
{
    TDescBlock block;
    std::uint8_t* const at = m_chunk.get() + m_used;
    // What the block leaves of the room is free again.
    ASAN_POISON_MEMORY_REGION(at + size, m_room - size);
    m_room = 0;
    if (size == 0)
        return block;
    m_used = std::min(NextBlockStart(m_used + size), m_capacity);
    block.m_chunk = m_chunk;
    block.m_data = at;
    block.m_size = size;
    return block;
}

void TDescChunks::Release()
{
    ASAN_POISON_MEMORY_REGION(m_chunk.get() + m_used, m_room);
    m_room = 0;
}
