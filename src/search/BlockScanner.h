// The description scanner: one search term looked for in upper-cased description blocks, read in place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Looks for one search term in description blocks as the search sees them:
// every byte of the block upper-cased (a..z only), length bytes included,
// compared byte for byte with the term at every start position from 0 to
// size - length. The block itself is read in place and never changed. Many
// start positions are tried at once: only where the term's first and last
// bytes both match is the rest compared. An empty term is found nowhere.
class TBlockScanner
{
public:
    explicit TBlockScanner(std::string_view term);

    // With the processor's widest instructions that this program knows.
    bool FoundIn(std::span<const std::uint8_t> block) const;
    // The same with the instructions that every processor of its kind has.
    bool FoundInPortable(std::span<const std::uint8_t> block) const;
    bool Empty() const { return m_term.empty(); }

    // How one term byte is compared with a block byte c: upper-cased c equals
    // the term byte exactly when (c | Fold) == Want.
    struct TByteTest
    {
        std::uint8_t Fold = 0;
        std::uint8_t Want = 0;
    };

private:
    bool MatchesAt(const std::uint8_t* at) const;
    bool AnyMatches(const std::uint8_t* text, std::size_t base, std::uint32_t candidates) const;
    bool FoundFrom(const std::uint8_t* text, std::size_t from, std::size_t positions) const;
    bool FoundWithSse2(const std::uint8_t* text, std::size_t positions) const;
    bool FoundWithAvx2(const std::uint8_t* text, std::size_t positions) const;

    std::vector<std::uint8_t> m_term;
    // A term byte in a..z never equals an upper-cased byte.
    bool m_matchable = false;
    TByteTest m_first;
    TByteTest m_last;
};
