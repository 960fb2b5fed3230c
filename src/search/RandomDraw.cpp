// Seeding the generator behind the draws.
#include "RandomDraw.h"

TRandomDraw::TRandomDraw(std::uint64_t seed)
    : m_generator(seed)
{
}
