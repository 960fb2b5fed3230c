// The text import's line-end finder: 64-bit masks in portable code, and AVX2 where the processor has it.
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

// The bytes after the last whole 64-byte block, one at a time. `afterCR`:
// the byte before `from` is a CR.
std::size_t FindInTail(const std::uint8_t* bytes, std::size_t from, std::size_t size, std::uint32_t* out,
                       std::size_t count, bool afterCR)
{
    for (std::size_t i = from; i < size; ++i) {
        const std::uint8_t c = bytes[i];
        if (c == CR || c == CtrlZ || (c == LF && !afterCR))
            out[count++] = static_cast<std::uint32_t>(i);
        afterCR = c == CR;
    }
    return count;
}

// A block's line ends from its CRs, LFs and Ctrl-Zs, one bit per byte: an LF
// right after a CR belongs to the CR's line end and is left out, so that a
// CR LF file has one entry a line. `carry` is 1 when the last block ended
// with a CR, and becomes so for the next.
inline std::uint64_t EndsMask(std::uint64_t crs, std::uint64_t lfs, std::uint64_t ctrlZs, std::uint64_t& carry)
{
    const std::uint64_t afterCR = (crs << 1) | carry;
    carry = crs >> 63;
    return crs | ctrlZs | (lfs & ~afterCR);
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
    std::uint64_t carry = 0;
    for (; size - pos >= 64; pos += 64) {
        std::uint64_t crs = 0, lfs = 0, ctrlZs = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos + 16 * k));
            const auto bits = [&](__m128i value) {
                return std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, value))))
                    << (16 * k);
            };
            crs |= bits(cr);
            lfs |= bits(lf);
            ctrlZs |= bits(ctrlZ);
        }
        const std::uint64_t mask = EndsMask(crs, lfs, ctrlZs, carry);
        count = AppendBlock(out, count, static_cast<std::uint32_t>(pos), mask, std::popcount(mask));
    }
    return FindInTail(bytes, pos, size, out, count, carry != 0);
#else
    return FindInTail(bytes, pos, size, out, count, false);
#endif
}

#if defined(HOARDEX_X86)

namespace {

// The line ends among 32 bytes, one bit each: CR, Ctrl-Z, and LF unless the
// byte before it is a CR. `before` holds the same bytes one place back, so
// that no block waits on the one before it.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline std::uint32_t Ends32(__m256i chunk, __m256i before)
{
    const __m256i cr = _mm256_set1_epi8(static_cast<char>(CR));
    const __m256i lf = _mm256_set1_epi8(static_cast<char>(LF));
    const __m256i ctrlZ = _mm256_set1_epi8(static_cast<char>(CtrlZ));
    const __m256i lfs = _mm256_cmpeq_epi8(chunk, lf);
    const __m256i others = _mm256_or_si256(_mm256_cmpeq_epi8(chunk, cr), _mm256_cmpeq_epi8(chunk, ctrlZ));
    const __m256i loneLfs = _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), lfs);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(others, loneLfs)));
}

[[gnu::target("avx2,bmi,bmi2,popcnt")]] std::size_t FindLineEndsAvx2(const std::uint8_t* bytes, std::size_t size,
                                                                     std::uint32_t* out)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    if (size >= 65) {
        // The first block has no byte before it: taken one byte at a time.
        count = FindInTail(bytes, 0, 64, out, 0, false);
        pos = 64;
        for (; size - pos >= 64; pos += 64) {
            const auto* p = bytes + pos;
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
            const __m256i lowBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
            const __m256i highBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 31));
            const std::uint64_t mask = Ends32(low, lowBefore) | (std::uint64_t(Ends32(high, highBefore)) << 32);
            count = AppendBlock(out, count, static_cast<std::uint32_t>(pos), mask, std::popcount(mask));
        }
    }
    return FindInTail(bytes, pos, size, out, count, pos > 0 && bytes[pos - 1] == CR);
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
