// Counting and cutting out the `&`-joined terms of a search string.
#include "SearchTerms.h"

#include <algorithm>

// Cuts a string at each `&` without trimming the pieces. CountSearchTerms rejects a string with an
// outer `&`, and SearchTerms relies on that count while it walks the string once. GetSearchTerm
// starts from the front on each call and does not apply that rule: for "&A" the count is 0, yet
// piece 2 is "A".
std::uint16_t CountSearchTerms(std::string_view s)
{
    if (s.empty() || s.front() == '&' || s.back() == '&')
        return 0;
    const auto ands = std::count(s.begin(), s.end(), '&');
    return static_cast<std::uint16_t>(std::min<std::ptrdiff_t>(ands + 1, UINT16_MAX));
}

AnsiString GetSearchTerm(std::string_view s, std::uint16_t k)
{
    if (k == 0)
        return {};
    std::size_t start = 0;
    for (std::uint16_t piece = 1; piece < k; ++piece) {
        const std::size_t amp = s.find('&', start);
        if (amp == std::string_view::npos)
            return {};
        start = amp + 1;
    }
    const std::size_t end = s.find('&', start);
    return AnsiString(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::vector<AnsiString> SearchTerms(std::string_view s)
{
    std::vector<AnsiString> terms;
    const std::uint16_t n = CountSearchTerms(s);
    terms.reserve(n);
    std::size_t start = 0;
    // Inner empty pieces are kept: "A&&B" counts 3 and gives "A", "" and "B".
    for (std::uint16_t k = 1; k <= n; ++k) {
        const std::size_t end = s.find('&', start);
        const std::size_t len = end == std::string_view::npos ? std::string_view::npos : end - start;
        terms.emplace_back(s.substr(start, len));
        start = end == std::string_view::npos ? s.size() : end + 1;
    }
    return terms;
}
