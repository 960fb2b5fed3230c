// The description scanner: one search term looked for in folded description blocks, read in place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Looks for one search term in description blocks, names and sources as the
// search sees them: every byte folded as SearchFoldByte folds it (capitals,
// accents left out), a block's length bytes included, and compared byte for
// byte with the term at every start position from 0 to size - length. The
// term is taken as folded already: a term byte that no byte folds to (a..z,
// é) is found nowhere. The text itself is read in place and never changed.
// Many start positions are tried at once: only where the term's first and
// last bytes both may match is the rest compared. An empty term is found
// nowhere.
class TBlockScanner
{
public:
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    explicit TBlockScanner(std::string_view term);

    // With the processor's widest instructions that this program knows.
    bool FoundIn(std::span<const std::uint8_t> text) const;
    // The same with the instructions that every processor of its kind has.
    bool FoundInPortable(std::span<const std::uint8_t> text) const;
    // Where the term first stands in text at or after `from`; NotFound.
    std::size_t Find(std::span<const std::uint8_t> text, std::size_t from = 0) const;
    // Whether the term stands in text as whole words: no letter or digit
    // right before or after it where its own first or last byte is one.
    bool FoundWordIn(std::span<const std::uint8_t> text) const;
    // The same in a description block, line by line: the length bytes part
    // the lines, and a term never runs from one line into the next.
    bool FoundWordInBlock(std::span<const std::uint8_t> block) const;
    bool Empty() const { return m_term.empty(); }
    std::size_t Size() const { return m_term.size(); }

    // How one term byte is tried on a text byte c in a batch: c may match
    // when (c | Fold) == Want, or when High and c is 0x80 or above (letters
    // with accents). MatchesAt then decides.
    struct TByteTest
    {
        std::uint8_t Fold = 0;
        std::uint8_t Want = 0;
        bool High = false;
    };

private:
    bool MatchesAt(const std::uint8_t* at) const;
    std::size_t FirstMatch(const std::uint8_t* text, std::size_t base, std::uint32_t candidates) const;
    std::size_t FindFrom(const std::uint8_t* text, std::size_t from, std::size_t positions) const;
    std::size_t FindWithSse2(const std::uint8_t* text, std::size_t from, std::size_t positions) const;
    std::size_t FindWithAvx2(const std::uint8_t* text, std::size_t from, std::size_t positions) const;
    std::size_t FindIn(std::span<const std::uint8_t> text, std::size_t from, bool widest) const;

    std::vector<std::uint8_t> m_term;
    // Every term byte is the fold of some byte.
    bool m_matchable = false;
    bool m_wordFirst = false; // the term begins with a letter or digit
    bool m_wordLast = false; // and ends with one
    TByteTest m_first;
    TByteTest m_last;
};
