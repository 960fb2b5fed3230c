// Packing a description's lines into a block and back, paragraphs split into stored lines and joined, and the
// upper-casing routines.
#include "Description.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Turns description text into length-prefixed lines and back, at two levels.
// UnpackDescriptionBlock and PackDescription take stored lines as they stand; TParagraphPacker and
// TParagraphReader work on whole paragraphs, split through AppendParagraph and joined again by
// Next. Both sides rest on one rule, the blank at a line's end, so StoredLineLength, TrimParagraph
// and Next must change together. SplitParagraphs and JoinStoredLines convert lists by going
// through a packed block. The display mapping changes unpacked copies, never the block.
void ReplaceChar(AnsiString& s, char from, char to)
{
    std::replace(s.begin(), s.end(), from, to);
}

AnsiString UpperCaseStr(std::string_view s)
{
    AnsiString result(s);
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

namespace {

// No replacement yields a byte that another one looks for, so the order of the calls does not
// matter and a second run changes nothing.
void ApplyDisplayMapping(AnsiString& line)
{
    // Old files carry DOS code page characters for ½ and °.
    ReplaceChar(line, '\xAB', '\xBD');
    ReplaceChar(line, '\xF8', '\xB0');
    ReplaceChar(line, '\xAE', '\xBD');
}

bool EndsInBlank(std::string_view line)
{
    return !line.empty() && line.back() == ' ';
}

} // namespace

std::vector<AnsiString> UnpackDescriptionBlock(std::span<const std::uint8_t> block, bool displayMapping)
{
    std::vector<AnsiString> lines;
    std::size_t pos = 0;
    while (pos < block.size()) {
        const std::size_t len = block[pos];
        const std::size_t start = pos + 1;
        // For the damaged block {5, 'a', 'b'} this takes 2 bytes, "ab"; pos then becomes 6, past
        // the 3 bytes, and the loop ends.
        const std::size_t take = std::min(len, block.size() - start);
        AnsiString line(reinterpret_cast<const char*>(block.data() + start), take);
        if (displayMapping)
            ApplyDisplayMapping(line);
        lines.push_back(std::move(line));
        pos = start + len;
    }
    return lines;
}

std::vector<AnsiString> UnpackDescription(const TItemRec& item)
{
    return UnpackDescriptionBlock(item.Desc, true);
}

TPackedDescription PackDescription(const std::vector<AnsiString>& lines, std::size_t limit)
{
    TPackedDescription result;
    for (const AnsiString& full : lines) {
        const std::size_t len = std::min<std::size_t>(full.size(), MaxLineLen);
        // With limit 10, lines of 4 and 5 bytes need 5 + 6 = 11, so only the first is kept.
        // Stopping here, rather than skipping, keeps a shorter later line from closing the gap.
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

std::size_t StoredLineLength(std::string_view rest)
{
    if (rest.size() <= std::size_t(MaxLineLen))
        return rest.size();
    // In a rest of 300 bytes, a last blank at index 250 gives 251 and leaves 49. A rest that is
    // not empty gives at least 1, so AppendParagraph's loop ends.
    const std::size_t blank = rest.substr(0, MaxLineLen).rfind(' ');
    return blank == std::string_view::npos ? std::size_t(MaxLineLen) : blank + 1;
}

std::string_view TrimParagraph(std::string_view paragraph)
{
    const std::size_t last = paragraph.find_last_not_of(' ');
    return paragraph.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::size_t AppendParagraph(std::string_view paragraph, std::uint8_t* block, std::size_t used, std::size_t limit,
                            bool& cut)
{
    paragraph = TrimParagraph(paragraph);
    std::size_t last = limit; // where the paragraph's last stored line begins; none yet
    // Runs at least once, so an empty paragraph still stores a length byte of 0 and keeps its
    // place.
    do {
        const std::size_t len = StoredLineLength(paragraph);
        // If "abcd " was the last line kept, at 0 with length 5 and used 6, one step of the loop
        // below makes them 4 and 5. Before this paragraph has stored a line, last equals limit and
        // is not below used, so an earlier paragraph's line is left alone.
        if (cut || used + 1 + len > limit) {
            // Cut where the paragraph was split: its last line kept ends it,
            // without the blanks that would join it to the next line.
            for (; !cut && last < used && block[last] > 0 && block[last + block[last]] == ' '; --used)
                --block[last];
            cut = true;
            return used;
        }
        last = used;
        block[used] = static_cast<std::uint8_t>(len);
        if (len > 0)
            std::memcpy(block + used + 1, paragraph.data(), len);
        used += 1 + len;
        paragraph.remove_prefix(len);
    } while (!paragraph.empty());
    return used;
}

TParagraphPacker::TParagraphPacker(std::size_t limit)
    : m_limit(limit)
{
}

void TParagraphPacker::Clear()
{
    // The buffer and its capacity stay, so the next description can reuse them.
    m_used = 0;
    m_cut = false;
}

void TParagraphPacker::AddLines(std::string_view paragraph)
{
    // Every stored line takes one byte of the paragraph at least, and its
    // length byte; nothing goes past the limit.
    const std::size_t room = m_used + std::min(2 * paragraph.size() + 1, m_limit - std::min(m_limit, m_used));
    if (room > m_capacity) {
        const std::size_t capacity = std::max({room, 2 * m_capacity, std::size_t(4096)});
        auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        // Before the first growth m_block is null and there is nothing to copy.
        if (m_used > 0)
            std::memcpy(bigger.get(), m_block.get(), m_used);
        m_block = std::move(bigger);
        m_capacity = capacity;
    }
    m_used = AppendParagraph(paragraph, m_block.get(), m_used, m_limit, m_cut);
}

TPackedDescription TParagraphPacker::Take()
{
    TPackedDescription result;
    result.Block.assign(m_block.get(), m_block.get() + m_used);
    result.Cut = m_cut;
    Clear();
    return result;
}

std::string_view TParagraphReader::LineAt(std::size_t at) const
{
    const std::size_t start = at + 1;
    const std::size_t len = std::min<std::size_t>(m_block[at], m_block.size() - start);
    return {reinterpret_cast<const char*>(m_block.data() + start), len};
}

bool TParagraphReader::Next(std::string_view& paragraph)
{
    // A damaged last length can carry m_at past the end, so the test is >= and not ==.
    if (m_at >= m_block.size())
        return false;
    std::string_view line = LineAt(m_at);
    // Moves on first, because goesOn looks at m_at for the line that follows.
    m_at += 1 + std::size_t(m_block[m_at]);
    // A line that ends in a blank goes on in the next one, unless that is
    // empty (a split never makes an empty line) or there is none.
    const auto goesOn
        = [this](std::string_view l) { return EndsInBlank(l) && m_at < m_block.size() && !LineAt(m_at).empty(); };
    if (!goesOn(line)) {
        paragraph = TrimParagraph(line);
        return true;
    }
    // Joining needs a copy, as a length byte lies between the lines. "ab " and "cd" become "ab
    // cd"; "ab " before an empty line gives "ab", and the empty line is the next paragraph.
    m_joined.assign(line);
    do {
        line = LineAt(m_at);
        m_at += 1 + std::size_t(m_block[m_at]);
        m_joined.append(line);
    } while (goesOn(line));
    paragraph = TrimParagraph(m_joined);
    return true;
}

std::vector<AnsiString> SplitParagraphs(const std::vector<AnsiString>& paragraphs)
{
    TParagraphPacker packer(SIZE_MAX);
    for (const AnsiString& paragraph : paragraphs)
        packer.Add(paragraph);
    return UnpackDescriptionBlock(packer.Block(), false);
}

std::vector<AnsiString> JoinStoredLines(const std::vector<AnsiString>& lines)
{
    // No limit on the block, but a line over 255 bytes is still shortened.
    const TPackedDescription packed = PackDescription(lines, SIZE_MAX);
    return UnpackParagraphs(packed.Block, false);
}

TPackedDescription PackParagraphs(const std::vector<AnsiString>& paragraphs, std::size_t limit)
{
    TParagraphPacker packer(limit);
    for (const AnsiString& paragraph : paragraphs)
        packer.Add(paragraph);
    return packer.Take();
}

std::vector<AnsiString> UnpackParagraphs(std::span<const std::uint8_t> block, bool displayMapping)
{
    std::vector<AnsiString> paragraphs;
    TParagraphReader reader(block);
    for (std::string_view paragraph; reader.Next(paragraph);) {
        // Copied at once, since the text is good only until the next call.
        paragraphs.emplace_back(paragraph);
        if (displayMapping)
            ApplyDisplayMapping(paragraphs.back());
    }
    return paragraphs;
}

std::vector<AnsiString> DescriptionParagraphs(const TItemRec& item)
{
    return UnpackParagraphs(item.Desc, true);
}
