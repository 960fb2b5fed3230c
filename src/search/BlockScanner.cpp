// The description scanner's byte tests, with SSE2 and AVX2 batches of start positions, and the whole-word test.
#include "BlockScanner.h"

#include "SearchFold.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HOARDEX_X86 1
#endif

namespace {

struct TFoldFacts
{
    std::array<std::uint8_t, 256> Fold {};
    std::array<bool, 256> IsImage {}; // some byte folds to this one
    std::array<bool, 256> HasHighSource {}; // some byte of 0x80 or above folds to this one
};

const TFoldFacts& Facts()
{
    static const TFoldFacts facts = [] {
        TFoldFacts f;
        for (int b = 0; b < 256; ++b) {
            const std::uint8_t folded = SearchFoldByte(static_cast<std::uint8_t>(b));
            f.Fold[static_cast<std::size_t>(b)] = folded;
            f.IsImage[folded] = true;
            if (b >= 0x80)
                f.HasHighSource[folded] = true;
        }
        return f;
    }();
    return facts;
}

// A capital letter is matched by itself and its small letter, which differ
// only in bit 0x20, and perhaps by bytes of 0x80 and above (its letters with
// accents); any other byte below 0x80 only by itself; a byte of 0x80 and
// above may be matched by any byte of 0x80 and above.
TBlockScanner::TByteTest TestFor(std::uint8_t termByte)
{
    const bool high = Facts().HasHighSource[termByte];
    if (termByte >= 'A' && termByte <= 'Z')
        return {0x20, static_cast<std::uint8_t>(termByte | 0x20), high};
    return {0, termByte, high || termByte >= 0x80};
}

} // namespace

TBlockScanner::TBlockScanner(std::string_view term)
    : m_term(term.begin(), term.end())
{
    if (m_term.empty())
        return;
    m_matchable = std::all_of(m_term.begin(), m_term.end(), [](std::uint8_t b) { return Facts().IsImage[b]; });
    m_first = TestFor(m_term.front());
    m_last = TestFor(m_term.back());
    m_wordFirst = IsWordByte(m_term.front());
    m_wordLast = IsWordByte(m_term.back());
}

bool TBlockScanner::MatchesAt(const std::uint8_t* at) const
{
    const auto& fold = Facts().Fold;
    for (std::size_t j = 0; j < m_term.size(); ++j)
        if (fold[at[j]] != m_term[j])
            return false;
    return true;
}

// Start positions from..positions-1, one at a time.
std::size_t TBlockScanner::FindFrom(const std::uint8_t* text, std::size_t from, std::size_t positions) const
{
    for (std::size_t pos = from; pos < positions; ++pos) {
        const std::uint8_t c = text[pos];
        if (((c | m_first.Fold) == m_first.Want || (m_first.High && c >= 0x80)) && MatchesAt(text + pos))
            return pos;
    }
    return NotFound;
}

// The start positions of one batch whose first and last bytes both may match
// are the set bits of `candidates`, counted from `base`: the first that does.
std::size_t TBlockScanner::FirstMatch(const std::uint8_t* text, std::size_t base, std::uint32_t candidates) const
{
    for (; candidates != 0; candidates &= candidates - 1) {
        const std::size_t pos = base + static_cast<std::size_t>(std::countr_zero(candidates));
        if (MatchesAt(text + pos))
            return pos;
    }
    return NotFound;
}

#if defined(__SSE2__)

namespace {

// The first and last term bytes' tests, 16 lanes wide.
struct TSse2Tests
{
    __m128i FirstFold, FirstWant, FirstHigh, LastFold, LastWant, LastHigh;
};

inline __m128i Sse2Test(__m128i a, __m128i fold, __m128i want, __m128i high)
{
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fold), want), _mm_and_si128(a, high));
}

// One bit per start position of the 16 from `first` on, set where the first
// and last term bytes both may match (`last` is `first` moved by length - 1).
inline std::uint32_t Sse2Candidates(const TSse2Tests& t, const std::uint8_t* first, const std::uint8_t* last)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last));
    const __m128i both = _mm_and_si128(Sse2Test(a, t.FirstFold, t.FirstWant, t.FirstHigh),
                                       Sse2Test(b, t.LastFold, t.LastWant, t.LastHigh));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(both));
}

} // namespace

std::size_t TBlockScanner::FindWithSse2(const std::uint8_t* text, std::size_t from, std::size_t positions) const
{
    constexpr std::size_t Width = 16;
    if (positions < from + Width)
        return FindFrom(text, from, positions);
    const std::uint8_t* lastBytes = text + m_term.size() - 1;
    const auto high = [](bool on) { return _mm_set1_epi8(static_cast<char>(on ? 0x80 : 0)); };
    const TSse2Tests tests {_mm_set1_epi8(static_cast<char>(m_first.Fold)),
                            _mm_set1_epi8(static_cast<char>(m_first.Want)),
                            high(m_first.High),
                            _mm_set1_epi8(static_cast<char>(m_last.Fold)),
                            _mm_set1_epi8(static_cast<char>(m_last.Want)),
                            high(m_last.High)};
    std::size_t pos = from;
    for (; pos + Width <= positions; pos += Width)
        if (const std::size_t at = FirstMatch(text, pos, Sse2Candidates(tests, text + pos, lastBytes + pos));
            at != NotFound)
            return at;
    // The last batch ends at the last start position; it may look again at
    // positions already tried, which changes nothing.
    const std::size_t end = positions - Width;
    return pos < positions ? FirstMatch(text, end, Sse2Candidates(tests, text + end, lastBytes + end)) : NotFound;
}

#else

std::size_t TBlockScanner::FindWithSse2(const std::uint8_t* text, std::size_t from, std::size_t positions) const
{
    return FindFrom(text, from, positions);
}

#endif

#if defined(HOARDEX_X86)

namespace {

// The first and last term bytes' tests, 32 lanes wide.
struct TAvx2Tests
{
    __m256i FirstFold, FirstWant, FirstHigh, LastFold, LastWant, LastHigh;
};

[[gnu::target("avx2")]] inline __m256i Avx2Test(__m256i a, __m256i fold, __m256i want, __m256i high)
{
    return _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, fold), want), _mm256_and_si256(a, high));
}

// One bit per start position of the 32 from `first` on, set where the first
// and last term bytes both may match (`last` is `first` moved by length - 1).
[[gnu::target("avx2")]] inline std::uint32_t Avx2Candidates(const TAvx2Tests& t, const std::uint8_t* first,
                                                            const std::uint8_t* last)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
    const __m256i both = _mm256_and_si256(Avx2Test(a, t.FirstFold, t.FirstWant, t.FirstHigh),
                                          Avx2Test(b, t.LastFold, t.LastWant, t.LastHigh));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(both));
}

// Whether the first term byte's test holds anywhere in the 128 bytes from
// `at` on: for a one-byte term, whether it may be found there.
[[gnu::target("avx2")]] inline bool Avx2AnyFirstIn128(const TAvx2Tests& t, const std::uint8_t* at)
{
    __m256i any = _mm256_setzero_si256();
    for (int k = 0; k < 4; ++k) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * k));
        any = _mm256_or_si256(any, Avx2Test(a, t.FirstFold, t.FirstWant, t.FirstHigh));
    }
    return _mm256_movemask_epi8(any) != 0;
}

} // namespace

[[gnu::target("avx2,bmi")]] std::size_t TBlockScanner::FindWithAvx2(const std::uint8_t* text, std::size_t from,
                                                                    std::size_t positions) const
{
    constexpr std::size_t Width = 32;
    if (positions < from + Width)
        return FindWithSse2(text, from, positions);
    const std::uint8_t* lastBytes = text + m_term.size() - 1;
    const TAvx2Tests tests {_mm256_set1_epi8(static_cast<char>(m_first.Fold)),
                            _mm256_set1_epi8(static_cast<char>(m_first.Want)),
                            _mm256_set1_epi8(static_cast<char>(m_first.High ? 0x80 : 0)),
                            _mm256_set1_epi8(static_cast<char>(m_last.Fold)),
                            _mm256_set1_epi8(static_cast<char>(m_last.Want)),
                            _mm256_set1_epi8(static_cast<char>(m_last.High ? 0x80 : 0))};
    std::size_t pos = from;
    // A one-byte term needs no second look: four batches go at once until
    // one of them may hold it, and the batches below find where.
    if (m_term.size() == 1)
        for (; pos + 4 * Width <= positions; pos += 4 * Width)
            if (Avx2AnyFirstIn128(tests, text + pos))
                break;
    for (; pos + Width <= positions; pos += Width)
        if (const std::size_t at = FirstMatch(text, pos, Avx2Candidates(tests, text + pos, lastBytes + pos));
            at != NotFound)
            return at;
    // The last batch ends at the last start position; it may look again at
    // positions already tried, which changes nothing.
    const std::size_t end = positions - Width;
    return pos < positions ? FirstMatch(text, end, Avx2Candidates(tests, text + end, lastBytes + end)) : NotFound;
}

namespace {

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
}

} // namespace

#else

std::size_t TBlockScanner::FindWithAvx2(const std::uint8_t* text, std::size_t from, std::size_t positions) const
{
    return FindWithSse2(text, from, positions);
}

namespace {

bool HasAvx2()
{
    return false;
}

} // namespace

#endif

std::size_t TBlockScanner::FindIn(std::span<const std::uint8_t> text, std::size_t from, bool widest) const
{
    if (!m_matchable || m_term.size() > text.size() || from > text.size() - m_term.size())
        return NotFound;
    const std::size_t positions = text.size() - m_term.size() + 1;
    return widest ? FindWithAvx2(text.data(), from, positions) : FindWithSse2(text.data(), from, positions);
}

bool TBlockScanner::FoundIn(std::span<const std::uint8_t> text) const
{
    static const bool avx2 = HasAvx2();
    return FindIn(text, 0, avx2) != NotFound;
}

bool TBlockScanner::FoundInPortable(std::span<const std::uint8_t> text) const
{
    return FindIn(text, 0, false) != NotFound;
}

std::size_t TBlockScanner::Find(std::span<const std::uint8_t> text, std::size_t from) const
{
    static const bool avx2 = HasAvx2();
    return FindIn(text, from, avx2);
}

bool TBlockScanner::FoundWordIn(std::span<const std::uint8_t> text) const
{
    for (std::size_t at = Find(text, 0); at != NotFound; at = Find(text, at + 1)) {
        const std::size_t end = at + m_term.size();
        const bool startsWord = !m_wordFirst || at == 0 || !IsWordByte(text[at - 1]);
        const bool endsWord = !m_wordLast || end == text.size() || !IsWordByte(text[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool TBlockScanner::FoundWordInBlock(std::span<const std::uint8_t> block) const
{
    // Each entry is a length byte and that many characters; a last entry that
    // claims more than remains is cut to what remains.
    std::size_t pos = 0;
    while (pos < block.size()) {
        const std::size_t length = std::min<std::size_t>(block[pos], block.size() - pos - 1);
        if (FoundWordIn(block.subspan(pos + 1, length)))
            return true;
        pos += 1 + length;
    }
    return false;
}
