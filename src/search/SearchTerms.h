// A search string's `&`-joined terms.
#pragma once

#include "catalogue/ItemRec.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A search string is a short string: at most 255 single-byte characters.
constexpr std::size_t MaxSearchTextLen = 255;

// The number of `&`-joined terms in a search string. A string that is empty,
// or that begins or ends with `&` (a lone `&` included), has none; otherwise
// k `&` give k + 1 terms.
std::uint16_t CountSearchTerms(std::string_view s);

// The k-th piece of s cut at every `&`, counting from 1; empty for k = 0 or
// past the last piece. Pieces are not trimmed.
AnsiString GetSearchTerm(std::string_view s, std::uint16_t k);

// Terms 1..CountSearchTerms(s), in order.
std::vector<AnsiString> SearchTerms(std::string_view s);
