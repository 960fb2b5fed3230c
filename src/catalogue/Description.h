// Description lines packed into a block and unpacked from one, and the upper-casing of the store's 8-bit text.
#pragma once

#include "ItemRec.h"

#include <cstdint>
#include <span>
#include <vector>

// Shared text routines over 8-bit short strings.
void ReplaceChar(AnsiString& s, char from, char to);
AnsiString UpperCaseStr(std::string_view s);
// Upper-cases a-z only, in place; every other byte stays as it is.
void UpperCaseInPlace(std::span<std::uint8_t> bytes);

// The lines of a description block, in block order, one per entry. With the
// display mapping (171 and 174 show as 189, 248 as 176) when displayMapping is set.
// Never reads past the block: a last entry that claims more bytes than remain
// is cut to what remains.
std::vector<AnsiString> UnpackDescriptionBlock(std::span<const std::uint8_t> block, bool displayMapping);
std::vector<AnsiString> UnpackDescription(const TItemRec& item);

struct TPackedDescription
{
    std::vector<std::uint8_t> Block;
    bool Cut = false; // lines past the work area's limit were left out
};

// Packs lines into a block: each line cut to 255 bytes, a length byte and its
// bytes. Lines that would take the block past `limit` bytes are left out, so
// the block ends at the last whole line that fits.
TPackedDescription PackDescription(const std::vector<AnsiString>& lines, std::size_t limit = DescWorkArea);
