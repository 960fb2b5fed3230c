// Seeded uniform draws below a bound that give the same numbers on every machine.
#pragma once

#include <cstdint>
#include <random>

// Uniform draws below a bound from a seeded std::mt19937_64, whose output the
// language fixes; the draws are our own, since the library's distributions
// give different results in different libraries. So a seed gives the same
// draws on every machine.
class TRandomDraw
{
public:
    explicit TRandomDraw(std::uint64_t seed);

    // A uniform number in 0..bound-1 (bound > 0). Each 64-bit output serves
    // two draws, one per half; the 32-bit word is multiplied by the bound and
    // the few low results that would favour some numbers are drawn again
    // (Lemire's method). Inline: a roll makes one draw per candidate.
    std::uint32_t Below(std::uint32_t bound)
    {
        std::uint64_t product = std::uint64_t {NextWord()} * bound;
        auto low = static_cast<std::uint32_t>(product);
        if (low < bound) {
            // 2^32 mod bound: the low results below it would make some numbers likelier.
            const std::uint32_t threshold = (0u - bound) % bound;
            while (low < threshold) {
                product = std::uint64_t {NextWord()} * bound;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

private:
    std::uint32_t NextWord()
    {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        const std::uint64_t output = m_generator();
        m_spare = static_cast<std::uint32_t>(output);
        m_hasSpare = true;
        return static_cast<std::uint32_t>(output >> 32);
    }

    std::mt19937_64 m_generator;
    std::uint32_t m_spare = 0;
    bool m_hasSpare = false;
};
