// Building the benchmarks' items from a fixed generator, and writing them as a text import file.
#include "BenchItems.h"

#include "catalogue/Description.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A small fixed generator, so that every run builds the same table.
class TRandom
{
public:
    // One xorshift step, returning bits 16 to 47 of the new state. Changing a shift, or the order
    // in which callers draw, changes the items built from there on.
    std::uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<std::uint32_t>(m_state >> 16);
    }
    // Gives 0 to n - 1; n must be positive, as zero would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    // Must not be zero: the shifts and XORs would then yield zero forever.
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

constexpr std::array<std::string_view, 48> Words
    = {"the",     "of",       "a",      "and",     "wearer",   "ring",       "wand",    "staff",   "fire",    "frost",
       "light",   "shadow",   "dragon", "charges", "once",     "per",        "day",     "round",   "save",    "versus",
       "spell",   "magic",    "cursed", "ancient", "dwarven",  "elven",      "glowing", "silver",  "golden",  "crystal",
       "bonus",   "+2",       "\xBD",   "damage",  "creature", "within",     "30'",     "feet",    "command", "word",
       "invoked", "function", "holder", "may",     "cast",     "resistance", "points",  "strength"};

constexpr std::array<std::string_view, 24> NameWords
    = {"Ring",   "Wand",   "Staff",  "Amulet",  "Cloak",  "Boots",  "Gauntlets", "Helm",
       "Potion", "Scroll", "Sword",  "Shield",  "Tome",   "Bag",    "Lute",      "Gem",
       "Flame",  "Winter", "Giants", "Stealth", "Warmth", "Seeing", "Holding",   "Protection"};

// Adds whole words until the length is reached, so a line can overshoot: at 98 characters of a
// wanted 99, a space and "resistance" make it 109.
std::string RandomLine(TRandom& rng, std::size_t length)
{
    std::string line;
    while (line.size() < length) {
        if (!line.empty())
            line += ' ';
        line += Words[static_cast<std::size_t>(rng.Below(static_cast<int>(Words.size())))];
    }
    line[0] = static_cast<char>(line[0] >= 'a' && line[0] <= 'z' ? line[0] - 'a' + 'A' : line[0]);
    return line;
}

// Paragraphs of lines from 40 to 100 characters, one empty line between
// paragraphs, until the block holds about 1 KB.
std::vector<std::uint8_t> RandomDescription(TRandom& rng)
{
    std::vector<AnsiString> lines;
    std::size_t size = 0;
    int inParagraph = 0;
    while (size < 1000) {
        // The limit is drawn anew on every pass, so a paragraph has three to six lines. A text
        // line always follows the empty one in the same pass, so empty lines never come first,
        // last or in pairs.
        if (inParagraph >= 3 + rng.Below(4)) {
            lines.emplace_back();
            size += 1;
            inParagraph = 0;
        }
        lines.push_back(RandomLine(rng, static_cast<std::size_t>(40 + rng.Below(60))));
        size += 1 + lines.back().size();
        ++inParagraph;
    }
    return PackDescription(lines).Block;
}

} // namespace

int BenchItemCount()
{
    // Text that is not a number reads as 0 and is raised to 1; an unset or empty variable gives
    // the full table.
    if (const char* items = std::getenv("HOARDEX_BENCH_ITEMS"); items && *items)
        return std::clamp(std::atoi(items), 1, MaxItems);
    return MaxItems;
}

void BuildBenchTable(TItemTable& table)
{
    BuildBenchTable(table, BenchItemCount());
}

void BuildBenchTable(TItemTable& table, int count)
{
    // Seeded afresh in each call, and no draw depends on the count, which is why a smaller table
    // matches the larger one's beginning.
    TRandom rng;
    table.Clear();
    for (int i = 0; i < std::min(count, MaxItems); ++i) {
        TItemRec item;
        std::string name;
        const int words = 1 + rng.Below(6);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                name += w == 1 ? " of " : " ";
            name += NameWords[static_cast<std::size_t>(rng.Below(static_cast<int>(NameWords.size())))];
        }
        // The position keeps names unique even when the same words are drawn twice.
        name += ' ' + std::to_string(i + 1);
        item.SetName(name);
        item.Kind = static_cast<TItemKind>(i % KindCount);
        item.XPValue = rng.Below(20000);
        // Every 50th item, from the first, gets a negative value, -200000 to -1; the others get 0
        // to 199999.
        item.GPValue = rng.Below(200000) - (i % 50 == 0 ? 200000 : 0);
        if (i % 10 != 0)
            item.SetSource("Hoard Book " + std::to_string(1 + i % 4) + ", p. " + std::to_string(rng.Below(300)));
        item.Desc = RandomDescription(rng);
        item.Shown = true;
        table.Append(item);
    }
}

std::vector<std::uint8_t> TextImportBytes(const TItemTable& table)
{
    // The import's kind codes, by kind.
    static constexpr std::string_view KindLetters = "ABCTHJMUOPRDLVWNI";
    std::string text;
    const auto line = [&text](std::string_view s) {
        text += s;
        text += "\r\n";
    };
    for (int i = 0; i < table.Count(); ++i) {
        const TItemRec& item = table[i];
        line(item.Name);
        // The letters must stand in the order of the kinds' numbers: kind 3 writes "T".
        line(KindLetters.substr(item.Kind, 1));
        line(std::to_string(item.GPValue));
        line(std::to_string(item.XPValue));
        line(item.Source);
        for (const AnsiString& descLine : UnpackDescriptionBlock(item.Desc, false))
            line(descLine);
        // Two empty lines end an item, as a single one may separate paragraphs within its
        // description.
        line({});
        line({});
    }
    return {text.begin(), text.end()};
}
