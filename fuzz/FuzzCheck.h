// The fuzzers' shared checks: a broken invariant stops the fuzzer, and description blocks are walked and unpacked.
#pragma once

#include "catalogue/Description.h"
#include "catalogue/ItemRec.h"

#include <cstddef>
#include <cstdint>
#include <span>

// A broken invariant stops the fuzzer at once, with the input that broke it.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            __builtin_trap();                                                                                          \
    } while (false)

// Walks a description block entry by entry: true when the entries add up
// exactly to the block's length (the last one ends on its last byte).
inline bool EntriesFillBlock(std::span<const std::uint8_t> block)
{
    std::size_t pos = 0;
    while (pos < block.size())
        pos += 1 + std::size_t(block[pos]);
    return pos == block.size();
}

// Unpacks a block both ways: the unpacker must never read past the block (the
// address sanitizer sees it) and never hand back more text than the block holds.
inline void CheckUnpack(std::span<const std::uint8_t> block)
{
    for (const bool mapping : {false, true}) {
        const std::vector<AnsiString> lines = UnpackDescriptionBlock(block, mapping);
        std::size_t text = 0;
        for (const AnsiString& line : lines) {
            FUZZ_CHECK(line.size() <= std::size_t(MaxLineLen));
            text += line.size();
        }
        FUZZ_CHECK(text + lines.size() <= block.size());
        if (EntriesFillBlock(block))
            FUZZ_CHECK(text + lines.size() == block.size());
    }
}
