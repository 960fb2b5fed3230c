#include "RandomDraw.h"

TRandomDraw::TRandomDraw(std::uint64_t seed)
    : m_generator(seed)
{
}

std::uint32_t TRandomDraw::NextWord()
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

std::uint32_t TRandomDraw::Below(std::uint32_t bound)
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
