// Fuzzer of the description scanner: both ways of scanning agree with a plain scan and never read past the block.
//
// The first byte is the term's length, then the term, then the block. The
// plain scan runs over the folded block; the address sanitizer sees a
// read past it, since the block ends where the fuzzer's buffer ends.
#include "FuzzCheck.h"

#include "search/BlockScanner.h"
#include "search/SearchFold.h"

#include <algorithm>
#include <string_view>

namespace {

bool PlainScan(std::string_view term, std::span<const std::uint8_t> block)
{
    if (term.empty() || term.size() > block.size())
        return false;
    for (std::size_t pos = 0; pos + term.size() <= block.size(); ++pos) {
        std::size_t j = 0;
        while (j < term.size() && SearchFoldByte(block[pos + j]) == static_cast<std::uint8_t>(term[j]))
            ++j;
        if (j == term.size())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t termLength = std::min<std::size_t>(data[0], size - 1);
    const std::string_view term(reinterpret_cast<const char*>(data + 1), termLength);
    const std::span<const std::uint8_t> block(data + 1 + termLength, size - 1 - termLength);

    const TBlockScanner scanner(term);
    const bool expected = PlainScan(term, block);
    FUZZ_CHECK(scanner.FoundIn(block) == expected);
    FUZZ_CHECK(scanner.FoundInPortable(block) == expected);
    return 0;
}
