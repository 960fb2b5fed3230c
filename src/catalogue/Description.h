// Description lines packed into a block and unpacked from one, paragraphs split into stored lines and joined again,
// and the upper-casing of the store's 8-bit text.
#pragma once

#include "ItemRec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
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

// Paragraphs and the stored lines that hold them.
//
// A description is shown, printed and exported as paragraphs, and stored as
// lines of at most 255 bytes each (the data file's form). A paragraph longer
// than a line is split after the last blank that fits in 255 bytes, the
// blank staying at the end of the line, so that every line of the paragraph
// but the last ends in a blank: a stored line that ends in a blank goes on in
// the next one, unless that one is empty or there is none. A paragraph with
// no blank in its first 255 bytes is cut there, hard; that line ends in no
// blank, so what follows reads back as a paragraph of its own (255 bytes
// without a blank are no prose; no byte is lost or added). Lines joined this
// way always split again where they did or later, never hard: so a paragraph
// read back is stored again as lines that read back as the same paragraph. Blanks at the end of a paragraph are
// dropped, when it is stored and when it is read back alike: a stored line
// that ends in a blank then only ever means a split, and a paragraph read back
// is stored again as the same lines. Descriptions stored by earlier versions
// as the editor's display lines, each ending in the blank where the editor
// wrapped it, read back as the paragraphs that were typed.
//
// Text is Windows-1252, one byte a character, so a split never falls inside
// a character. The description search scans the stored lines as they are.

// How many bytes of `rest` (what is left of a paragraph to store) its next
// stored line takes: all of it when it fits, else up to and with the last
// blank of its first 255 bytes, else 255.
std::size_t StoredLineLength(std::string_view rest);
// The paragraph without the blanks at its end.
std::string_view TrimParagraph(std::string_view paragraph);

// The split half of the pair. Stores the paragraph as stored lines at
// block + used and returns where the block now ends. A stored line that would
// take the block past `limit` bytes is left out, and so is everything after
// it: `cut` is set, and once it is set nothing more is stored. The block must
// have room up to limit, or for 2 * paragraph.size() + 1 bytes after used.
std::size_t AppendParagraph(std::string_view paragraph, std::uint8_t* block, std::size_t used, std::size_t limit,
                            bool& cut);

// Builds a description block paragraph by paragraph, as AppendParagraph
// stores them, used by every reader and the editor: stored lines that would
// take the block past `limit` bytes are left out, and so is everything after
// them (the description is cut at its last whole stored line that fits).
class TParagraphPacker
{
public:
    explicit TParagraphPacker(std::size_t limit = DescWorkArea);

    // An empty description, for the next one.
    void Clear();
    // Appends the paragraph's stored lines; an empty paragraph is one empty line.
    void Add(std::string_view paragraph)
    {
        // Most often: one stored line, with room for it.
        const std::size_t size = paragraph.size();
        if (m_cut || size > std::size_t(MaxLineLen) || paragraph.ends_with(' ')
            || m_used + 1 + size > std::min(m_capacity, m_limit)) {
            AddLines(paragraph);
            return;
        }
        m_block[m_used] = static_cast<std::uint8_t>(size);
        if (size > 0)
            std::memcpy(m_block.get() + m_used + 1, paragraph.data(), size);
        m_used += 1 + size;
    }
    // Leaves out everything from here on, as when a line did not fit.
    void MarkCut() { m_cut = true; }

    std::span<const std::uint8_t> Block() const { return {m_block.get(), m_used}; }
    bool Cut() const { return m_cut; }
    TPackedDescription Take();

private:
    void AddLines(std::string_view paragraph);

    // A buffer of its own, not a vector: it is written before it is read,
    // so it need not be filled first.
    std::unique_ptr<std::uint8_t[]> m_block;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    std::size_t m_limit;
    bool m_cut = false;
};

// Reads a description block's paragraphs in order: the join half of the pair,
// used wherever a description is shown, printed or exported.
class TParagraphReader
{
public:
    explicit TParagraphReader(std::span<const std::uint8_t> block)
        : m_block(block)
    {
    }
    // The next paragraph, or false after the last. The text is good until
    // the next call. A block that is damaged (a last line that claims more
    // bytes than remain) is never read past.
    bool Next(std::string_view& paragraph);

private:
    std::string_view LineAt(std::size_t at) const;

    std::span<const std::uint8_t> m_block;
    std::size_t m_at = 0;
    AnsiString m_joined;
};

// The stored lines of the paragraphs, and the paragraphs of stored lines.
std::vector<AnsiString> SplitParagraphs(const std::vector<AnsiString>& paragraphs);
std::vector<AnsiString> JoinStoredLines(const std::vector<AnsiString>& lines);

// The paragraphs packed into a block, as the editor stores them.
TPackedDescription PackParagraphs(const std::vector<AnsiString>& paragraphs, std::size_t limit = DescWorkArea);
// A block's paragraphs, with the display mapping when displayMapping is set.
std::vector<AnsiString> UnpackParagraphs(std::span<const std::uint8_t> block, bool displayMapping);
// The item's paragraphs as the editor and the item window show them (with the display mapping).
std::vector<AnsiString> DescriptionParagraphs(const TItemRec& item);
