// Reading an XP or GP value from text: the first number, its marks, a coin word after it, rounded half up.
#include "ValueText.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of a blank at `at`: a blank, a tab, a no-break space (UTF-8, or
// the one byte Windows-1252 has for it) or a narrow no-break space; else 0.
std::size_t BlankAt(std::string_view text, std::size_t at)
{
    const std::string_view rest = text.substr(at);
    if (rest.empty())
        return 0;
    if (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\xA0')
        return 1;
    if (rest.starts_with("\xC2\xA0"))
        return 2;
    if (rest.starts_with("\xE2\x80\xAF"))
        return 3;
    return 0;
}

// A mark between digits: ',' or '.', or ' ' for a thousands blank or '.
struct TMark
{
    char Kind;
    std::size_t Size;
};

TMark MarkAt(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return {0, 0};
    if (text[at] == ',' || text[at] == '.')
        return {text[at], 1};
    if (text[at] == '\'')
        return {' ', 1};
    if (const std::size_t blank = BlankAt(text, at))
        return {' ', blank};
    return {0, 0};
}

struct TCoin
{
    std::string_view Short;
    std::string_view Long;
    int Numerator;
    int Denominator;
};

constexpr TCoin Coins[] = {
    {"cp", "copper", 1, 100}, {"sp", "silver", 1, 10},   {"ep", "electrum", 1, 2},
    {"gp", "gold", 1, 1},     {"pp", "platinum", 10, 1},
};

using TWide = unsigned __int128;

TWide Power10(int n)
{
    TWide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

TValueText ParseValueText(std::string_view text, bool decimalComma)
{
    TValueText result;
    // Most values are plain whole numbers that fit: read at once.
    if (const std::size_t sign = text.starts_with('-') ? 1 : 0; text.size() > sign && text.size() - sign <= 9
        && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(sign), text.end(), IsDigit)) {
        for (std::size_t k = sign; k < text.size(); ++k)
            result.Value = result.Value * 10 + (text[k] - '0');
        result.Value = sign ? -result.Value : result.Value;
        return result;
    }
    std::size_t i = 0;
    while (i < text.size() && !IsDigit(text[i]))
        ++i;
    if (i == text.size()) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t blank = BlankAt(text, at);
            if (blank == 0) {
                result.Flags = ValueNoNumber;
                break;
            }
            at += blank;
        }
        return result;
    }
    const bool negative = i > 0 && text[i - 1] == '-';

    // The digit runs and the marks between them, as long as a digit follows a mark.
    std::vector<std::string_view> groups;
    std::vector<char> marks;
    std::size_t end = i;
    for (;;) {
        const std::size_t start = end;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        groups.push_back(text.substr(start, end - start));
        const TMark mark = MarkAt(text, end);
        if (mark.Size == 0 || end + mark.Size >= text.size() || !IsDigit(text[end + mark.Size]))
            break;
        marks.push_back(mark.Kind);
        end += mark.Size;
    }

    // Which mark is the decimal one, if any: only ever the last.
    std::size_t decimal = marks.size();
    if (!marks.empty()) {
        const char last = marks.back();
        const std::size_t after = groups.back().size();
        std::size_t same = 0;
        bool other = false;
        for (const char m : marks) {
            same += m == last;
            other = other || (m != last && m != ' ');
        }
        if (last != ' ') {
            if (other)
                decimal = marks.size() - 1; // 1,234.5 and 1.234,5
            else if (same == 1 && last == '.')
                decimal = decimalComma && after == 3 ? marks.size() : marks.size() - 1;
            else if (same == 1) // one comma
                decimal = decimalComma || after != 3 || groups.front().find_first_not_of('0') == std::string_view::npos
                    ? marks.size() - 1
                    : marks.size();
        }
    }
    // Thousands marks are followed by three digits; the number ends before
    // the first that is not, or that is the decimal mark's character.
    std::string digits(groups[0]);
    std::string fraction;
    const char decimalChar = decimal < marks.size() ? marks[decimal] : 0;
    std::size_t used = groups.size();
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (k == decimal) {
            fraction.assign(groups[k + 1]);
            break;
        }
        if (groups[k + 1].size() != 3 || marks[k] == decimalChar) {
            used = k + 1;
            break;
        }
        digits.append(groups[k + 1]);
    }
    // Where the number ends in the text: after the groups used.
    if (used < groups.size())
        end = static_cast<std::size_t>(groups[used - 1].data() + groups[used - 1].size() - text.data());

    // An exponent right after the number.
    int exponent = 0;
    if (used == groups.size() && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t at = end + 1;
        const bool minus = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        if (at < text.size() && IsDigit(text[at])) {
            int e = 0;
            while (at < text.size() && IsDigit(text[at])) {
                e = std::min(e * 10 + (text[at] - '0'), 1000);
                ++at;
            }
            exponent = minus ? -e : e;
            end = at;
        }
    }

    // A coin word after the number.
    int numerator = 1;
    int denominator = 1;
    {
        std::size_t at = end;
        while (const std::size_t blank = BlankAt(text, at))
            at += blank;
        std::size_t wordEnd = at;
        while (wordEnd < text.size()
               && ((text[wordEnd] >= 'a' && text[wordEnd] <= 'z') || (text[wordEnd] >= 'A' && text[wordEnd] <= 'Z')))
            ++wordEnd;
        std::string word;
        for (std::size_t k = at; k < wordEnd; ++k)
            word.push_back(Lower(text[k]));
        for (const TCoin& coin : Coins)
            if (word == coin.Short || word == coin.Long) {
                numerator = coin.Numerator;
                denominator = coin.Denominator;
                if (numerator != denominator)
                    result.Flags |= ValueConvertedCoin;
            }
    }

    // value = digits.fraction * 10^exponent * numerator / denominator, exactly.
    const std::size_t lead = digits.find_first_not_of('0');
    std::string significant = lead == std::string::npos ? std::string() : digits.substr(lead);
    if (fraction.size() > 20)
        fraction.resize(20); // far below what rounds to a whole number
    significant += fraction;
    int scale = static_cast<int>(fraction.size()) - exponent;
    const std::size_t firstDigit = significant.find_first_not_of('0');
    if (firstDigit == std::string::npos) {
        result.Value = 0;
        return result;
    }
    // More than 11 whole digits never fit.
    if (static_cast<int>(significant.size() - firstDigit) - scale > 11) {
        result.Flags = ValueOutOfRange;
        return result;
    }
    significant.erase(0, firstDigit);
    if (significant.size() > 36) {
        scale -= static_cast<int>(significant.size()) - 36;
        significant.resize(36);
    }
    TWide numeratorValue = 0;
    for (const char c : significant)
        numeratorValue = numeratorValue * 10 + static_cast<unsigned>(c - '0');
    numeratorValue *= static_cast<unsigned>(numerator);
    TWide denominatorValue = static_cast<unsigned>(denominator);
    if (scale < 0)
        numeratorValue *= Power10(-scale); // at most 11 + 1 digits in all
    if (scale > 36) {
        result.Flags |= ValueRounded; // far below one half
        return result;
    }
    if (scale > 0)
        denominatorValue *= Power10(scale);
    TWide whole = numeratorValue / denominatorValue;
    const TWide rest = numeratorValue % denominatorValue;
    if (rest != 0) {
        result.Flags |= ValueRounded;
        if (2 * rest >= denominatorValue)
            ++whole;
    }
    const TWide limit = TWide(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    if (whole > limit) {
        result.Flags = ValueOutOfRange;
        return result;
    }
    const auto magnitude = static_cast<std::int64_t>(whole);
    result.Value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return result;
}

TValueText ParseValueText(std::string_view amount, std::string_view unit, bool decimalComma)
{
    std::string text(amount);
    text.push_back(' ');
    text.append(unit);
    return ParseValueText(text, decimalComma);
}
