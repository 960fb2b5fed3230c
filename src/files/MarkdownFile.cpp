#include "MarkdownFile.h"

#include "Utf8Text.h"
#include "catalogue/Description.h"

#include <cstring>

namespace {

bool IsAsciiPunctuation(unsigned char c)
{
    return c < 0x80 && std::strchr("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", c) && c != '\0';
}

// Punctuation that means nothing to CommonMark (nor to the note-taking
// programs that extend it) wherever it stands: left as it is, for notes that
// stay readable as text. A '.' after nothing but digits would start a list.
bool NeedsEscape(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (!IsAsciiPunctuation(c))
        return false;
    if (c == '.')
        return at > 0 && text.substr(0, at).find_first_not_of("0123456789") == std::string_view::npos;
    return !std::strchr(",;:'\"?/@", c);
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
    // Blanks at either end of a line would be dropped by the renderer and
    // controls would break the line: both go as character references.
    std::size_t first = 0;
    while (first < ansi.size() && (ansi[first] == ' ' || ansi[first] == '\t'))
        ++first;
    std::size_t last = ansi.size();
    while (last > first && (ansi[last - 1] == ' ' || ansi[last - 1] == '\t'))
        --last;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const auto c = static_cast<unsigned char>(ansi[i]);
        if (i < first || i >= last || c < 0x20 || c == 0x7F) {
            AppendReference(c, out);
        } else if (NeedsEscape(ansi, i)) {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else {
            std::size_t end = i + 1;
            while (end < last && static_cast<unsigned char>(ansi[end]) >= 0x20 && ansi[end] != 0x7F
                   && !NeedsEscape(ansi, end))
                ++end;
            AppendAnsiAsUtf8(ansi.substr(i, end - i), out);
            i = end - 1;
        }
    }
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
    for (const AnsiString& line : UnpackDescriptionBlock(item.Desc, false)) {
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
