// The description scanner's byte tests, with SSE2 and AVX2 batches of start positions.
#include "BlockScanner.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HOARDEX_X86 1
#endif

namespace {

bool IsSmallLetter(std::uint8_t b)
{
    return b >= 'a' && b <= 'z';
}

// The UpperCaseStr mapping as a table: a..z to A..Z, every other byte itself.
constexpr std::array<std::uint8_t, 256> UpperTable = [] {
    std::array<std::uint8_t, 256> t {};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    return t;
}();

// A capital letter matches itself and its small letter, which differ only in
// bit 0x20; every other byte matches only itself.
TBlockScanner::TByteTest TestFor(std::uint8_t termByte)
{
    if (termByte >= 'A' && termByte <= 'Z')
        return {0x20, static_cast<std::uint8_t>(termByte | 0x20)};
    return {0, termByte};
}

} // namespace

TBlockScanner::TBlockScanner(std::string_view term)
    : m_term(term.begin(), term.end())
{
    if (m_term.empty())
        return;
    m_matchable = std::none_of(m_term.begin(), m_term.end(), IsSmallLetter);
    m_first = TestFor(m_term.front());
    m_last = TestFor(m_term.back());
}

bool TBlockScanner::MatchesAt(const std::uint8_t* at) const
{
    for (std::size_t j = 0; j < m_term.size(); ++j)
        if (UpperTable[at[j]] != m_term[j])
            return false;
    return true;
}

// Start positions from..positions-1, one at a time.
bool TBlockScanner::FoundFrom(const std::uint8_t* text, std::size_t from, std::size_t positions) const
{
    for (std::size_t pos = from; pos < positions; ++pos)
        if ((text[pos] | m_first.Fold) == m_first.Want && MatchesAt(text + pos))
            return true;
    return false;
}

// The start positions of one batch whose first and last bytes both match are
// the set bits of `candidates`, counted from `base`.
bool TBlockScanner::AnyMatches(const std::uint8_t* text, std::size_t base, std::uint32_t candidates) const
{
    for (; candidates != 0; candidates &= candidates - 1)
        if (MatchesAt(text + base + static_cast<std::size_t>(std::countr_zero(candidates))))
            return true;
    return false;
}

#if defined(__SSE2__)

namespace {

// The first and last term bytes' tests, 16 lanes wide.
struct TSse2Tests
{
    __m128i FirstFold, FirstWant, LastFold, LastWant;
};

// One bit per start position of the 16 from `first` on, set where the first
// and last term bytes both match (`last` is `first` moved by length - 1).
inline std::uint32_t Sse2Candidates(const TSse2Tests& t, const std::uint8_t* first, const std::uint8_t* last)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, t.FirstFold), t.FirstWant),
                                       _mm_cmpeq_epi8(_mm_or_si128(b, t.LastFold), t.LastWant));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(both));
}

} // namespace

bool TBlockScanner::FoundWithSse2(const std::uint8_t* text, std::size_t positions) const
{
    constexpr std::size_t Width = 16;
    if (positions < Width)
        return FoundFrom(text, 0, positions);
    const std::uint8_t* lastBytes = text + m_term.size() - 1;
    const TSse2Tests tests {
        _mm_set1_epi8(static_cast<char>(m_first.Fold)), _mm_set1_epi8(static_cast<char>(m_first.Want)),
        _mm_set1_epi8(static_cast<char>(m_last.Fold)), _mm_set1_epi8(static_cast<char>(m_last.Want))};
    std::size_t pos = 0;
    for (; pos + Width <= positions; pos += Width)
        if (AnyMatches(text, pos, Sse2Candidates(tests, text + pos, lastBytes + pos)))
            return true;
    // The last batch ends at the last start position; it may look again at
    // positions already tried, which changes nothing.
    const std::size_t end = positions - Width;
    return pos < positions && AnyMatches(text, end, Sse2Candidates(tests, text + end, lastBytes + end));
}

#else

bool TBlockScanner::FoundWithSse2(const std::uint8_t* text, std::size_t positions) const
{
    return FoundFrom(text, 0, positions);
}

#endif

#if defined(HOARDEX_X86)

namespace {

// The first and last term bytes' tests, 32 lanes wide.
struct TAvx2Tests
{
    __m256i FirstFold, FirstWant, LastFold, LastWant;
};

// One bit per start position of the 32 from `first` on, set where the first
// and last term bytes both match (`last` is `first` moved by length - 1).
[[gnu::target("avx2")]] inline std::uint32_t Avx2Candidates(const TAvx2Tests& t, const std::uint8_t* first,
                                                            const std::uint8_t* last)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
    const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, t.FirstFold), t.FirstWant),
                                          _mm256_cmpeq_epi8(_mm256_or_si256(b, t.LastFold), t.LastWant));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(both));
}

// Whether the first term byte's test holds anywhere in the 128 bytes from
// `at` on: for a one-byte term, whether it is found there.
[[gnu::target("avx2")]] inline bool Avx2AnyFirstIn128(const TAvx2Tests& t, const std::uint8_t* at)
{
    __m256i any = _mm256_setzero_si256();
    for (int k = 0; k < 4; ++k) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * k));
        any = _mm256_or_si256(any, _mm256_cmpeq_epi8(_mm256_or_si256(a, t.FirstFold), t.FirstWant));
    }
    return !_mm256_testz_si256(any, any);
}

} // namespace

[[gnu::target("avx2,bmi")]] bool TBlockScanner::FoundWithAvx2(const std::uint8_t* text, std::size_t positions) const
{
    constexpr std::size_t Width = 32;
    if (positions < Width)
        return FoundWithSse2(text, positions);
    const std::uint8_t* lastBytes = text + m_term.size() - 1;
    const TAvx2Tests tests {
        _mm256_set1_epi8(static_cast<char>(m_first.Fold)), _mm256_set1_epi8(static_cast<char>(m_first.Want)),
        _mm256_set1_epi8(static_cast<char>(m_last.Fold)), _mm256_set1_epi8(static_cast<char>(m_last.Want))};
    std::size_t pos = 0;
    // A one-byte term needs no second look: four batches go at once, and the
    // rest goes on below.
    if (m_term.size() == 1)
        for (; pos + 4 * Width <= positions; pos += 4 * Width)
            if (Avx2AnyFirstIn128(tests, text + pos))
                return true;
    for (; pos + Width <= positions; pos += Width)
        if (AnyMatches(text, pos, Avx2Candidates(tests, text + pos, lastBytes + pos)))
            return true;
    // The last batch ends at the last start position; it may look again at
    // positions already tried, which changes nothing.
    const std::size_t end = positions - Width;
    return pos < positions && AnyMatches(text, end, Avx2Candidates(tests, text + end, lastBytes + end));
}

namespace {

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
}

} // namespace

#else

bool TBlockScanner::FoundWithAvx2(const std::uint8_t* text, std::size_t positions) const
{
    return FoundWithSse2(text, positions);
}

namespace {

bool HasAvx2()
{
    return false;
}

} // namespace

#endif

bool TBlockScanner::FoundIn(std::span<const std::uint8_t> block) const
{
    static const bool avx2 = HasAvx2();
    if (!avx2)
        return FoundInPortable(block);
    if (!m_matchable || m_term.size() > block.size())
        return false;
    return FoundWithAvx2(block.data(), block.size() - m_term.size() + 1);
}

bool TBlockScanner::FoundInPortable(std::span<const std::uint8_t> block) const
{
    if (!m_matchable || m_term.size() > block.size())
        return false;
    return FoundWithSse2(block.data(), block.size() - m_term.size() + 1);
}
