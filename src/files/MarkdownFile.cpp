// Writing items as Markdown: headings, the value line, paragraphs, and the escapes that keep the text as it is.
#include "MarkdownFile.h"

#include "Utf8Text.h"
#include "catalogue/Description.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace {

// The bytes written other than as they are: controls as character
// references, punctuation that CommonMark (or the note-taking programs that
// extend it) reads as markup with a backslash. Punctuation that means nothing
// wherever it stands (, ; : ' " ? / @ and '.') is left as it is, so that the
// notes stay readable as text.
enum : std::uint8_t { Plain = 0, Escape = 1, Reference = 2 };
constexpr std::array<std::uint8_t, 256> ByteClass = [] {
    std::array<std::uint8_t, 256> classes {};
    for (int c = 0; c < 0x20; ++c)
        classes[static_cast<std::size_t>(c)] = Reference;
    classes[0x7F] = Reference;
    for (const char c : std::string_view("!#$%&()*+-<=>[\\]^_`{|}~"))
        classes[static_cast<unsigned char>(c)] = Escape;
    return classes;
}();

// Views of a description block's lines, in order.
std::vector<std::string_view> BlockLines(std::span<const std::uint8_t> block)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t len = std::min<std::size_t>(block[at], block.size() - at - 1);
        lines.emplace_back(reinterpret_cast<const char*>(block.data() + at + 1), len);
        at += 1 + len;
    }
    return lines;
}

void AppendReference(unsigned char c, std::string& out)
{
    out += "&#";
    out += std::to_string(c);
    out += ';';
}

} // namespace

void AppendMarkdownText(std::string_view ansi, std::string& out)
{
    // Blanks at either end of a line would be dropped by the renderer: they
    // go as character references too.
    std::size_t first = 0;
    while (first < ansi.size() && (ansi[first] == ' ' || ansi[first] == '\t'))
        ++first;
    std::size_t last = ansi.size();
    while (last > first && (ansi[last - 1] == ' ' || ansi[last - 1] == '\t'))
        --last;
    for (std::size_t i = 0; i < first; ++i)
        AppendReference(static_cast<unsigned char>(ansi[i]), out);
    // Digits and then a '.' at the start would begin a list.
    std::size_t digits = first;
    while (digits < last && ansi[digits] >= '0' && ansi[digits] <= '9')
        ++digits;
    std::size_t i = first;
    while (i < last) {
        std::size_t end = i;
        while (end < last && ByteClass[static_cast<unsigned char>(ansi[end])] == Plain
               && !(end == digits && end > first && ansi[end] == '.'))
            ++end;
        AppendAnsiAsUtf8(ansi.substr(i, end - i), out);
        if (end >= last)
            break;
        const auto c = static_cast<unsigned char>(ansi[end]);
        if (ByteClass[c] == Reference) {
            AppendReference(c, out);
        } else {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        }
        i = end + 1;
    }
    for (std::size_t k = std::max(last, first); k < ansi.size(); ++k)
        AppendReference(static_cast<unsigned char>(ansi[k]), out);
}

void AppendMarkdownItem(const TItemRec& item, std::string& out)
{
    out += "## ";
    AppendMarkdownText(item.Name, out);
    out += "\n\n";
    AnsiString info = IsValidKind(item.Kind) ? Kinds[item.Kind].Caption : "Unknown";
    info += " | XP: " + std::to_string(item.XPValue) + " | GP: " + std::to_string(item.GPValue)
        + " | Source: " + item.Source;
    AppendMarkdownText(info, out);
    out += "\n\n";
    // Lines of one paragraph end in a hard line break, so that each stored
    // line stays a line; an empty stored line ends the paragraph.
    bool inParagraph = false;
    for (const std::string_view line : BlockLines(item.Desc)) {
        if (line.empty()) {
            if (inParagraph)
                out += "\n\n";
            inParagraph = false;
            continue;
        }
        if (inParagraph)
            out += "\\\n";
        AppendMarkdownText(line, out);
        inParagraph = true;
    }
    if (inParagraph)
        out += "\n\n";
}
