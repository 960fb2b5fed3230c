// The catalogue of the test case running, made afresh for each case.
#include "TestCatalogue.h"

#include <memory>
#include <utility>

namespace {
std::unique_ptr<TCatalogue> Fresh()
{
    auto catalogue = std::make_unique<TCatalogue>();
    catalogue->ResetFilterAmongListed();
    return catalogue;
}

std::unique_ptr<TCatalogue>& Current()
{
    static std::unique_ptr<TCatalogue> current = Fresh();
    return current;
}
} // namespace

TCatalogue& Catalogue()
{
    return *Current();
}

TCatalogue& NewCatalogue()
{
    // Made before the old one goes, so that it cannot take its place in memory.
    std::unique_ptr<TCatalogue> fresh = Fresh();
    std::swap(Current(), fresh);
    return *Current();
}
