// The fuzzers' shared checks: a broken invariant stops the fuzzer, and description blocks are walked and unpacked,
// as lines and as paragraphs.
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
    std::size_t lineCount = 0;
    std::size_t lineText = 0;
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
        lineCount = lines.size();
        lineText = text;
    }

    // The block's paragraphs (which the display mapping leaves as they are, blanks
    // and all) hold no more text than its lines, end in no blank, and,
    // stored again, read back the same and are stored the same.
    const std::vector<AnsiString> paragraphs = UnpackParagraphs(block, false);
    std::size_t paragraphText = 0;
    for (const AnsiString& paragraph : paragraphs) {
        FUZZ_CHECK(paragraph.empty() || paragraph.back() != ' ');
        paragraphText += paragraph.size();
    }
    FUZZ_CHECK(paragraphs.size() <= lineCount && paragraphText <= lineText);
    const TPackedDescription once = PackParagraphs(paragraphs, SIZE_MAX);
    FUZZ_CHECK(!once.Cut && UnpackParagraphs(once.Block, false) == paragraphs);
    FUZZ_CHECK(PackParagraphs(UnpackParagraphs(once.Block, false), SIZE_MAX).Block == once.Block);
}
