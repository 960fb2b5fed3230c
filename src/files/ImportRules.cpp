// Matching column names and kind texts, and reading values with separators and units.
#include "ImportRules.h"

#include "output/ItemText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string LowerCopy(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// The first word: up to the first character that is not a letter.
std::string_view FirstWord(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z')))
        ++i;
    return s.substr(0, i);
}

// Equal, or equal once a final "s" is added to either.
bool SameWord(std::string_view text, std::string_view key)
{
    if (key.empty())
        return false;
    if (text == key)
        return true;
    if (text.size() == key.size() + 1 && text.back() == 's' && text.starts_with(key))
        return true;
    return key.size() == text.size() + 1 && key.back() == 's' && key.starts_with(text);
}

constexpr char KindLetters[] = "ABCTHJMUOPRDLVWNI";

} // namespace

TImportField ImportFieldFor(std::string_view columnName)
{
    // Read once per column, and once per key of every JSON object: the name
    // lower-cased into 16 bytes padded with zeros, and compared whole with
    // each alias of its length, padded alike, without a call or an allocation.
    struct TAlias
    {
        char Name[16];
        std::size_t Size;
        TImportField Field;
    };
    static constexpr TAlias Aliases[] = {
        {"name", 4, TImportField::Name},
        {"item", 4, TImportField::Name},
        {"kind", 4, TImportField::Kind},
        {"type", 4, TImportField::Kind},
        {"category", 8, TImportField::Kind},
        {"kind_name", 9, TImportField::KindName},
        {"xp", 2, TImportField::XP},
        {"experience", 10, TImportField::XP},
        {"gp", 2, TImportField::GP},
        {"price", 5, TImportField::GP},
        {"value", 5, TImportField::GP},
        {"cost", 4, TImportField::GP},
        {"source", 6, TImportField::Source},
        {"page", 4, TImportField::Source},
        {"book", 4, TImportField::Source},
        {"description", 11, TImportField::Description},
        {"desc", 4, TImportField::Description},
        {"text", 4, TImportField::Description},
    };
    const std::string_view trimmed = Trimmed(columnName);
    char name[16] = {};
    if (trimmed.size() > sizeof name)
        return TImportField::Unknown; // longer than any alias
    for (std::size_t i = 0; i < trimmed.size(); ++i)
        name[i] = Lower(trimmed[i]);
    for (const TAlias& alias : Aliases)
        if (alias.Size == trimmed.size() && std::memcmp(name, alias.Name, sizeof name) == 0)
            return alias.Field;
    return TImportField::Unknown;
}

bool ImportKind(std::string_view text, TItemKind& kind)
{
    text = Trimmed(text);
    if (text.empty())
        return false;
    if (text.find_first_not_of("0123456789") == std::string_view::npos) {
        if (text.size() > 3)
            return false;
        int value = 0;
        for (const char c : text)
            value = value * 10 + (c - '0');
        if (value > 255)
            return false;
        kind = static_cast<TItemKind>(value);
        return true;
    }
    if (text.size() == 1) {
        const char upper = text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
        for (int k = 0; k < KindCount; ++k)
            if (KindLetters[k] == upper) {
                kind = static_cast<TItemKind>(k);
                return true;
            }
        return false;
    }
    const std::string lower = LowerCopy(text);
    // Whole names first, so that a name is never taken for another kind's first word.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < KindCount; ++k) {
            for (const char* name : {Kinds[static_cast<std::size_t>(k)].Caption, KindPrintName(k)}) {
                const std::string key = LowerCopy(name);
                const bool match = pass == 0 ? SameWord(lower, key) : SameWord(lower, FirstWord(key));
                if (match) {
                    kind = static_cast<TItemKind>(k);
                    return true;
                }
            }
        }
    }
    return false;
}

bool ImportValue(std::string_view text, std::int32_t& value)
{
    text = Trimmed(text);
    if (text.empty()) {
        value = 0;
        return true;
    }
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::int64_t magnitude = 0;
    std::size_t i = 0;
    bool digits = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
                return false;
            digits = true;
            ++i;
        } else if ((c == ',' || c == ' ' || c == '_') && digits && i + 1 < text.size() && text[i + 1] >= '0'
                   && text[i + 1] <= '9') {
            ++i; // a thousands separator, between digits only
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    // What is left may be a unit word: letters only, after optional blanks.
    std::string_view unit = Trimmed(text.substr(i));
    if (unit.size() != FirstWord(unit).size())
        return false;
    const std::int64_t v = negative ? -magnitude : magnitude;
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}
