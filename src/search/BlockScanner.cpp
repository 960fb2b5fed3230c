#include "BlockScanner.h"

namespace {

// The UpperCaseStr mapping as a table: a..z to A..Z, every other byte itself.
constexpr std::array<std::uint8_t, 256> UpperTable = [] {
    std::array<std::uint8_t, 256> t {};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    return t;
}();

} // namespace

TBlockScanner::TBlockScanner(std::string_view term)
    : m_term(term.begin(), term.end())
{
    const std::size_t m = m_term.size();
    if (m == 0)
        return;
    // How far the window may move when its last byte, upper-cased, is v: to
    // the last place before the term's end where the term holds v.
    std::array<std::size_t, 256> byValue;
    byValue.fill(m);
    for (std::size_t j = 0; j + 1 < m; ++j)
        byValue[m_term[j]] = m - 1 - j;
    for (std::size_t b = 0; b < 256; ++b)
        m_shift[b] = byValue[UpperTable[b]];
}

bool TBlockScanner::FoundIn(std::span<const std::uint8_t> block) const
{
    const std::size_t m = m_term.size();
    const std::size_t n = block.size();
    if (m == 0 || m > n)
        return false;
    const std::uint8_t* text = block.data();
    const std::uint8_t* term = m_term.data();
    const std::uint8_t last = term[m - 1];
    for (std::size_t pos = 0; pos <= n - m;) {
        const std::uint8_t c = text[pos + m - 1];
        if (UpperTable[c] == last) {
            std::size_t j = 0;
            while (j + 1 < m && UpperTable[text[pos + j]] == term[j])
                ++j;
            if (j + 1 == m)
                return true;
        }
        pos += m_shift[c];
    }
    return false;
}
