// Packing a description's lines into a block and back, and the upper-casing routines.
#include "Description.h"

#include <algorithm>

void ReplaceChar(AnsiString& s, char from, char to)
{
    std::replace(s.begin(), s.end(), from, to);
}

AnsiString UpperCaseStr(std::string_view s)
{
    AnsiString result(s);
    // The range test leaves bytes outside a-z alone, accented letters included: 'q' (113) becomes
    // 113 - 97 + 65 = 81, 'Q'.
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

void UpperCaseInPlace(std::span<std::uint8_t> bytes)
{
    for (std::uint8_t& b : bytes)
        if (b >= 'a' && b <= 'z')
            b = static_cast<std::uint8_t>(b - 'a' + 'A');
}

std::vector<AnsiString> UnpackDescriptionBlock(std::span<const std::uint8_t> block, bool displayMapping)
{
    std::vector<AnsiString> lines;
    std::size_t pos = 0;
    while (pos < block.size()) {
        const std::size_t len = block[pos];
        const std::size_t start = pos + 1;
        // The subtraction cannot wrap, since pos < size means start is at most size. In a block of
        // 4 bytes whose first is 5, start is 1 and take is 3.
        const std::size_t take = std::min(len, block.size() - start);
        AnsiString line(reinterpret_cast<const char*>(block.data() + start), take);
        // No replacement value is itself replaced by a later call, so the order of the three does
        // not matter.
        if (displayMapping) {
            // Old files carry DOS code page characters for ½ and °.
            ReplaceChar(line, '\xAB', '\xBD');
            ReplaceChar(line, '\xF8', '\xB0');
            ReplaceChar(line, '\xAE', '\xBD');
        }
        lines.push_back(std::move(line));
        // Steps by the claimed length, not the taken one, so a cut entry puts pos past the end and
        // stops the loop.
        pos = start + len;
    }
    return lines;
}

std::vector<AnsiString> UnpackDescription(const TItemRec& item)
{
    // The mapping is on, so packing these lines again stores the mapped bytes, not the original
    // ones.
    return UnpackDescriptionBlock(item.Desc, true);
}

TPackedDescription PackDescription(const std::vector<AnsiString>& lines, std::size_t limit)
{
    TPackedDescription result;
    for (const AnsiString& full : lines) {
        const std::size_t len = std::min<std::size_t>(full.size(), MaxLineLen);
        // The length byte counts too: a line of 300 bytes is cut to 255 and needs 256. An empty
        // line still takes one byte, and unpacks as an empty line.
        if (result.Block.size() + 1 + len > limit) {
            result.Cut = true;
            break;
        }
        result.Block.push_back(static_cast<std::uint8_t>(len));
        result.Block.insert(result.Block.end(), full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
    }
    result.Block.shrink_to_fit();
    return result;
}
