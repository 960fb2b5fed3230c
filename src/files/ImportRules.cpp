// Matching column names and kind texts: the names' precedence, and the words of each kind.
#include "ImportRules.h"

#include "output/ItemText.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Turns the column names and kind texts of an imported file into fields and kind numbers.
// ImportColumnFor normalises a name in a small buffer and looks it up in a table of ranked
// aliases. ImportKind tries the strictest reading first: a number, a letter code, a whole caption,
// and last the first word, which KindOfWord compares with the lists that KindWords builds once.
// Words meet through Stems, so plurals and spellings need no entries of their own. Case is folded
// for ASCII letters alone; other bytes stay as they are.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text, valid only as long as that text; a text of blanks
// alone gives an empty view.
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

// The words of a text, lower-cased: its runs of letters.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsLetter(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsLetter(text[i]))
            ++i;
        words.push_back(LowerCopy(text.substr(start, i - start)));
    }
    return words;
}

// The forms a lower-case word may stand for: itself, its singular by the
// usual endings, and the American spelling of a British -our.
std::vector<std::string> Stems(std::string word)
{
    // The spelling is changed before the plural is cut, so "armours" becomes "armors" and then
    // also yields "armor". The length tests keep short words such as "four" and "hours" as they
    // are.
    if (word.size() > 4 && word.ends_with("our"))
        word.replace(word.size() - 3, 3, "or");
    else if (word.size() > 5 && word.ends_with("ours"))
        word.replace(word.size() - 4, 4, "ors");
    std::vector<std::string> stems {word};
    const auto cut
        = [&word](std::size_t n, std::string_view add) { return word.substr(0, word.size() - n) + std::string(add); };
    // Every possible singular is kept, since the ending alone does not tell which is right:
    // "boxes" gives "boxe" and "box", "bodies" gives "bodie", "bodi" and "body". Forms that are no
    // words do no harm unless the other word yields them too. The "ss" test keeps "glass" whole.
    if (word.size() > 3 && word.ends_with('s') && !word.ends_with("ss")) {
        stems.push_back(cut(1, ""));
        if (word.ends_with("es"))
            stems.push_back(cut(2, ""));
        if (word.ends_with("ies"))
            stems.push_back(cut(3, "y"));
        if (word.ends_with("ves"))
            stems.push_back(cut(3, "f"));
    }
    return stems;
}

// Two words are the same when their lists of forms share one entry, so either side may be the
// plural: "glove" meets "gloves" at "glove".
bool SameWord(const std::string& a, const std::string& b)
{
    const std::vector<std::string> as = Stems(a);
    const std::vector<std::string> bs = Stems(b);
    return std::any_of(as.begin(), as.end(),
                       [&bs](const std::string& s) { return std::find(bs.begin(), bs.end(), s) != bs.end(); });
}

// The position of a letter is its kind's number: 'M' stands at 6, which is MiscKind. ImportKind
// reads one letter for each number below KindCount, so a new kind needs its letter here, in its
// place.
constexpr char KindLetters[] = "ABCTHJMUOPRDLVWNI";
constexpr TItemKind MiscKind = 6;

// The words of each kind: those of its caption and printed name, but the
// small ones that name no kind, and the words game books use.
const std::array<std::vector<std::string>, KindCount>& KindWords()
{
    static const std::array<std::vector<std::string>, KindCount> words = [] {
        std::array<std::vector<std::string>, KindCount> all;
        const std::vector<std::string> small = {"or", "and", "not", "listed", "here", "item", "items"};
        // Lists are filled in kind order and KindOfWord stops at the first match, so a word found
        // under two kinds goes to the lower number.
        for (int k = 0; k < KindCount; ++k) {
            auto& kind = all[static_cast<std::size_t>(k)];
            for (const char* name : {Kinds[static_cast<std::size_t>(k)].Caption, KindPrintName(k)})
                for (std::string& word : Words(name))
                    if (std::find(small.begin(), small.end(), word) == small.end())
                        kind.push_back(std::move(word));
        }
        for (const char* word : {"wondrous", "miscellaneous", "misc"})
            all[MiscKind].emplace_back(word);
        for (const char* word : {"ammunition", "arrow", "bolt"})
            all[15].emplace_back(word);
        all[13].emplace_back("staff");
        return all;
    }();
    return words;
}

// What an item of miscellaneous magic plainly is by a word of its name.
bool KindByName(std::string_view name, TItemKind& kind)
{
    struct TNamed
    {
        TItemKind Kind;
        std::vector<std::string> Words;
    };
    static const std::vector<TNamed> named = {
        {3, {"bag", "sack", "bottle"}},         {2, {"cloak", "robe", "boots", "gloves", "bracers", "belt", "hat"}},
        {7, {"horn", "pipes", "lyre", "drum"}}, {5, {"gem", "pearl"}},
        {1, {"manual", "tome", "libram"}},
    };
    // The order of the name's words decides, not that of the table: "Horn of the Bag" gives 7, by
    // "horn". Without a match `kind` is left alone, which KindOfWord relies on to keep MiscKind.
    for (const std::string& word : Words(name))
        for (const TNamed& kindNamed : named)
            for (const std::string& known : kindNamed.Words)
                if (SameWord(word, known)) {
                    kind = kindNamed.Kind;
                    return true;
                }
    return false;
}

bool KindOfWord(const std::string& word, std::string_view itemName, TItemKind& kind)
{
    const auto& words = KindWords();
    for (int k = 0; k < KindCount; ++k)
        for (const std::string& known : words[static_cast<std::size_t>(k)])
            if (SameWord(word, known)) {
                kind = static_cast<TItemKind>(k);
                // Only the miscellaneous kind is refined by the item's name: the type "wondrous"
                // gives 6, and the name "Bag of Holding" then turns it into 3.
                if (kind == MiscKind)
                    KindByName(itemName, kind);
                return true;
            }
    return false;
}

} // namespace

TImportColumn ImportColumnFor(std::string_view columnName)
{
    struct TAlias
    {
        std::string_view Name;
        TImportField Field;
        int Rank;
    };
    static constexpr TAlias Aliases[] = {
        {"name", TImportField::Name, 0},
        {"item", TImportField::Name, 1},
        {"kind", TImportField::Kind, 0},
        {"kind name", TImportField::Kind, 1},
        {"type", TImportField::Kind, 2},
        {"category", TImportField::Kind, 3},
        {"group", TImportField::Kind, 4},
        {"item type", TImportField::Kind, 5},
        {"xp", TImportField::XP, 0},
        {"experience", TImportField::XP, 1},
        {"price", TImportField::GP, 0},
        {"value", TImportField::GP, 1},
        {"gp", TImportField::GP, 2},
        {"cost", TImportField::GP, 3},
        {"description", TImportField::Description, 0},
        {"desc", TImportField::Description, 1},
        {"text", TImportField::Description, 2},
        {"body", TImportField::Description, 3},
        {"source", TImportField::Source, 0},
        {"book", TImportField::Source, 1},
        {"page", TImportField::Source, 2},
        {"document", TImportField::Source, 3},
    };
    const std::string_view trimmed = Trimmed(columnName);
    if (trimmed.size() > 16)
        return {}; // longer than any name
    // Lower-cased, '_' and '-' as blanks, a run of blanks as one.
    char name[16];
    std::size_t size = 0;
    for (const char c : trimmed) {
        const char d = c == '_' || c == '-' || c == '\t' ? ' ' : Lower(c);
        // A run of separators leaves one blank, so "Item_-_Type" becomes "item type". A leading
        // '_' is not trimmed and leaves a blank in front, so "_name" matches nothing.
        if (d == ' ' && size > 0 && name[size - 1] == ' ')
            continue;
        // Each character read writes at most one, and the size test above admits no more than 16,
        // so the buffer cannot overflow.
        name[size++] = d;
    }
    const std::string_view normal(name, size);
    for (const TAlias& alias : Aliases)
        if (alias.Name == normal)
            return {alias.Field, alias.Rank};
    return {};
}

// `kind` is written only when the result is true; on false it keeps the caller's value.
bool ImportKind(std::string_view type, std::string_view itemName, TItemKind& kind)
{
    const std::string_view text = Trimmed(type);
    if (text.empty())
        return false;
    if (text.find_first_not_of("0123456789") == std::string_view::npos) {
        // The length is tested before the sum, so the value stays at 999 or less and cannot
        // overflow. "007" gives 7, while "256" and "0007" are refused.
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
    // A kind's whole caption or printed name.
    const std::string lower = LowerCopy(text);
    // Whole names come before single words, so a caption of several words finds its own kind even
    // if its first word also belongs to another. A match here is final: the item's name does not
    // refine it.
    for (int k = 0; k < KindCount; ++k)
        for (const char* name : {Kinds[static_cast<std::size_t>(k)].Caption, KindPrintName(k)})
            if (lower == LowerCopy(name)) {
                kind = static_cast<TItemKind>(k);
                return true;
            }
    // The type, or its first word before a bracket or comma.
    const std::string_view part = Trimmed(text.substr(0, text.find_first_of("(,[")));
    const std::vector<std::string> words = Words(part);
    // Only the first word counts: "Wondrous item (rare)" is looked up as "wondrous". A text such
    // as "(rare)" has nothing before its bracket and so matches nothing.
    return !words.empty() && KindOfWord(words.front(), itemName, kind);
}
