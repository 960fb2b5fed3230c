#include "LineEnds.h"

#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HOARDEX_X86 1
#endif

namespace {

constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t CtrlZ = 26;

bool IsLineEnd(std::uint8_t c)
{
    return c == CR || c == LF || c == CtrlZ;
}

// The bytes after the last whole 64-byte block, one at a time.
std::size_t FindInTail(const std::uint8_t* bytes, std::size_t from, std::size_t size, std::uint32_t* out,
                       std::size_t count)
{
    for (std::size_t i = from; i < size; ++i)
        if (IsLineEnd(bytes[i]))
            out[count++] = static_cast<std::uint32_t>(i);
    return count;
}

// The place of the lowest set bit, which it clears. The top bit keeps an
// empty mask from giving an undefined answer; such an entry lies past the count.
inline std::uint32_t NextBit(std::uint64_t& mask)
{
    const auto bit = static_cast<std::uint32_t>(std::countr_zero(mask | (std::uint64_t(1) << 63)));
    mask &= mask - 1;
    return bit;
}

// Appends the offsets of a block's line ends, given as one bit per byte.
// Most blocks hold at most two line ends: those two entries are written
// whether or not they exist, the rest only when there are more.
inline std::size_t AppendBlock(std::uint32_t* out, std::size_t count, std::uint32_t base, std::uint64_t mask,
                               int inMask)
{
    std::uint32_t* const at = out + count;
    at[0] = base + NextBit(mask);
    at[1] = base + NextBit(mask);
    for (int i = 2; i < inMask; ++i)
        at[i] = base + NextBit(mask);
    return count + static_cast<std::size_t>(inMask);
}

} // namespace

std::size_t FindLineEndsPortable(const std::uint8_t* bytes, std::size_t size, std::uint32_t* out)
{
    std::size_t count = 0;
    std::size_t pos = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    const __m128i ctrlZ = _mm_set1_epi8(static_cast<char>(CtrlZ));
    for (; size - pos >= 64; pos += 64) {
        std::uint64_t mask = 0;
        __m128i found = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos + 16 * k));
            const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                                              _mm_cmpeq_epi8(chunk, ctrlZ));
            found = _mm_sub_epi8(found, ends); // each match is -1: this counts them per byte lane
            mask |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(ends))) << (16 * k);
        }
        const __m128i sums = _mm_sad_epu8(found, _mm_setzero_si128());
        const int inMask = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
        count = AppendBlock(out, count, static_cast<std::uint32_t>(pos), mask, inMask);
    }
#endif
    return FindInTail(bytes, pos, size, out, count);
}

#if defined(HOARDEX_X86)

namespace {

[[gnu::target("avx2,bmi,bmi2,popcnt")]] std::size_t FindLineEndsAvx2(const std::uint8_t* bytes, std::size_t size,
                                                                     std::uint32_t* out)
{
    const __m256i cr = _mm256_set1_epi8(static_cast<char>(CR));
    const __m256i lf = _mm256_set1_epi8(static_cast<char>(LF));
    const __m256i ctrlZ = _mm256_set1_epi8(static_cast<char>(CtrlZ));
    std::size_t count = 0;
    std::size_t pos = 0;
    for (; size - pos >= 64; pos += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + pos));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + pos + 32));
        const auto lowMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(low, lf)), _mm256_cmpeq_epi8(low, ctrlZ))));
        const auto highMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(high, cr), _mm256_cmpeq_epi8(high, lf)), _mm256_cmpeq_epi8(high, ctrlZ))));
        const std::uint64_t mask = lowMask | (std::uint64_t(highMask) << 32);
        count = AppendBlock(out, count, static_cast<std::uint32_t>(pos), mask, std::popcount(mask));
    }
    return FindInTail(bytes, pos, size, out, count);
}

using TFindLineEnds = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint32_t*);

bool HasWideInstructions()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")
        && __builtin_cpu_supports("popcnt");
}

TFindLineEnds Chosen()
{
    static const TFindLineEnds chosen = HasWideInstructions() ? FindLineEndsAvx2 : FindLineEndsPortable;
    return chosen;
}

} // namespace

std::size_t FindLineEnds(const std::uint8_t* bytes, std::size_t size, std::uint32_t* out)
{
    return Chosen()(bytes, size, out);
}

#else

std::size_t FindLineEnds(const std::uint8_t* bytes, std::size_t size, std::uint32_t* out)
{
    return FindLineEndsPortable(bytes, size, out);
}

#endif
