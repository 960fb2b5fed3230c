#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Looks for one search term in description blocks as the search sees them:
// every byte of the block upper-cased (a..z only), length bytes included,
// compared byte for byte with the term at every start position from 0 to
// size - length. The block itself is read in place and never changed; a
// Horspool skip table over the upper-cased bytes keeps the scan from
// comparing at every position. An empty term is found nowhere.
class TBlockScanner
{
public:
    explicit TBlockScanner(std::string_view term);

    bool FoundIn(std::span<const std::uint8_t> block) const;
    bool Empty() const { return m_term.empty(); }

private:
    std::vector<std::uint8_t> m_term;
    std::array<std::size_t, 256> m_shift {}; // by raw block byte
};
