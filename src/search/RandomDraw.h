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
    // (Lemire's method).
    std::uint32_t Below(std::uint32_t bound);

private:
    std::uint32_t NextWord();

    std::mt19937_64 m_generator;
    std::uint32_t m_spare = 0;
    bool m_hasSpare = false;
};
