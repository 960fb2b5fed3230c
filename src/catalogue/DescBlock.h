// A record's packed description block, shared and never changed, and the chunks a file reader makes blocks in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

// A record's packed description block. Its bytes never change once made: a
// new description is a new block, and copies of a block share its bytes.
// The bytes lie in a chunk of their own, or in a chunk that a file reader
// filled with the blocks of many records in a row (TDescChunks); a chunk
// lives as long as any block in it.
class TDescBlock
{
public:
    TDescBlock() = default;
    TDescBlock(std::initializer_list<std::uint8_t> bytes);
    // Copies the bytes into a chunk of their own.
    TDescBlock(const std::vector<std::uint8_t>& bytes);
    void assign(const std::uint8_t* first, const std::uint8_t* last);

    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const std::uint8_t* begin() const { return m_data; }
    const std::uint8_t* end() const { return m_data + m_size; }
    std::uint8_t operator[](std::size_t i) const { return m_data[i]; }
    operator std::span<const std::uint8_t>() const { return {m_data, m_size}; }

    friend bool operator==(const TDescBlock& a, const TDescBlock& b) { return Same(a, b.m_data, b.m_size); }
    friend bool operator==(const TDescBlock& a, const std::vector<std::uint8_t>& b)
    {
        return Same(a, b.data(), b.size());
    }

private:
    friend class TDescChunks;
    static bool Same(const TDescBlock& a, const std::uint8_t* bytes, std::size_t size);

    std::shared_ptr<const std::uint8_t[]> m_chunk;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

// Makes the blocks of many records, one after another in shared chunks: a
// file read then costs a few large allocations instead of one per record.
class TDescChunks
{
public:
    TDescChunks() = default;
    TDescChunks(const TDescChunks&) = delete;
    TDescChunks& operator=(const TDescChunks&) = delete;
    ~TDescChunks();

    TDescBlock Make(const std::uint8_t* bytes, std::size_t size);
    // Room for at least `size` bytes where the next block will begin, so
    // that a block can be built in place; good until the next call.
    std::uint8_t* Room(std::size_t size);
    // The block of the first `size` bytes at the last Room (size <= its size).
    TDescBlock Take(std::size_t size);

private:
    // Gives back the room of the last Room that no Take used.
    void Release();

    std::shared_ptr<std::uint8_t[]> m_chunk;
    std::size_t m_used = 0; // where the next block begins
    std::size_t m_capacity = 0;
    std::size_t m_room = 0; // handed out by the last Room and not yet taken
};
