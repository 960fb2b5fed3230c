// Matching column names and kind texts, reading values with separators and units, splitting description lines.
#include "ImportRules.h"

#include "output/ItemText.h"

#include <algorithm>
#include <array>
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
    // Read once per column or key: lower-cased in a small buffer, no allocation.
    const std::string_view trimmed = Trimmed(columnName);
    char buffer[16];
    if (trimmed.size() > sizeof buffer)
        return TImportField::Unknown;
    for (std::size_t i = 0; i < trimmed.size(); ++i)
        buffer[i] = Lower(trimmed[i]);
    const std::string_view name(buffer, trimmed.size());
    static constexpr std::array<std::pair<std::string_view, TImportField>, 18> names = {{
        {"name", TImportField::Name},
        {"item", TImportField::Name},
        {"kind", TImportField::Kind},
        {"type", TImportField::Kind},
        {"category", TImportField::Kind},
        {"kind_name", TImportField::KindName},
        {"xp", TImportField::XP},
        {"experience", TImportField::XP},
        {"gp", TImportField::GP},
        {"price", TImportField::GP},
        {"value", TImportField::GP},
        {"cost", TImportField::GP},
        {"source", TImportField::Source},
        {"page", TImportField::Source},
        {"book", TImportField::Source},
        {"description", TImportField::Description},
        {"desc", TImportField::Description},
        {"text", TImportField::Description},
    }};
    for (const auto& [alias, field] : names)
        if (name == alias)
            return field;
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

namespace {

// Out of line on purpose: inlined with a length known to be small, GCC copies
// with "rep movs", which is slow on processors without fast string moves.
[[gnu::noinline]] void CopyBytes(std::uint8_t* to, const char* from, std::size_t n)
{
    std::memcpy(to, from, n);
}

void AppendLine(std::string_view line, std::vector<std::uint8_t>& work, std::size_t& used, bool& cut)
{
    while (true) {
        std::string_view part = line;
        std::string_view rest;
        if (line.size() > std::size_t(MaxLineLen)) {
            // At the last blank before the limit, which goes; else at the limit.
            const std::size_t blank = line.substr(0, MaxLineLen).find_last_of(' ');
            if (blank != std::string_view::npos && blank > 0) {
                part = line.substr(0, blank);
                rest = line.substr(blank + 1);
            } else {
                part = line.substr(0, MaxLineLen);
                rest = line.substr(MaxLineLen);
            }
        }
        if (cut || used + 1 + part.size() > std::size_t(DescWorkArea)) {
            cut = true;
            return;
        }
        if (work.size() < used + 1 + part.size())
            work.resize(used + 1 + part.size() + 4096);
        work[used] = static_cast<std::uint8_t>(part.size());
        CopyBytes(work.data() + used + 1, part.data(), part.size());
        used += 1 + part.size();
        if (rest.empty())
            return;
        line = rest;
    }
}

} // namespace

void AppendDescriptionLines(std::string_view text, bool emptyIsLine, std::vector<std::uint8_t>& work, std::size_t& used,
                            bool& cut)
{
    if (text.empty() && !emptyIsLine)
        return;
    // Line ends are looked for with memchr: LF everywhere, CR where there is one.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto find = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* nextCR = find(begin, '\r');
    const char* nextLF = find(begin, '\n');
    for (const char* start = begin;;) {
        if (nextCR < start)
            nextCR = find(start, '\r');
        if (nextLF < start)
            nextLF = find(start, '\n');
        const char* const lineEnd = std::min(nextCR, nextLF);
        AppendLine(std::string_view(start, static_cast<std::size_t>(lineEnd - start)), work, used, cut);
        if (lineEnd == end)
            return;
        start = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
    }
}
