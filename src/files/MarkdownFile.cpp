// Writing items as Markdown: headings, the value line, paragraphs, and the escapes that keep the text as it is.
#include "MarkdownFile.h"

#include "ByteEscapes.h"
#include "catalogue/Description.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

namespace {

// The bytes written other than as they are: controls as character
// references, punctuation that CommonMark (or the note-taking programs that
// extend it) reads as markup with a backslash, and the bytes from 0x80 on as
// their characters in UTF-8. Punctuation that means nothing wherever it stands
// (, ; : ' " ? / @ and '.') is left as it is, so that the notes stay readable
// as text.
enum : std::uint8_t { Plain = 0, Escape = 1, CharacterReference = 2, Wide = 3 };
constexpr std::array<std::uint8_t, 256> ByteClass = [] {
    std::array<std::uint8_t, 256> classes {};
    for (int c = 0; c < 0x20; ++c)
        classes[static_cast<std::size_t>(c)] = CharacterReference;
    classes[0x7F] = CharacterReference;
    for (int c = 0x80; c < 0x100; ++c)
        classes[static_cast<std::size_t>(c)] = Wide;
    for (const char c : std::string_view("!#$%&()*+-<=>[\\]^_`{|}~"))
        classes[static_cast<unsigned char>(c)] = Escape;
    return classes;
}();

// A byte as a character reference, such as "&#127;".
std::string Reference(unsigned char c)
{
    return "&#" + std::to_string(c) + ';';
}

// What each byte of text becomes, by its class: itself, a backslash and
// itself, a character reference, or its character in UTF-8.
std::string MarkdownByteText(unsigned char c)
{
    switch (ByteClass[c]) {
    case Plain:
        return std::string(1, static_cast<char>(c));
    case Escape:
        return std::string {'\\', static_cast<char>(c)};
    case CharacterReference:
        return Reference(c);
    default:
        return TByteEscapes::Utf8(c);
    }
}

void AppendByTable(std::string_view text, std::string& out)
{
    static const TByteEscapes bytes(MarkdownByteText);
    bytes.Append(text, out);
}

// A byte as a character reference, for the blanks at a line's ends.
void AppendReference(unsigned char c, std::string& out)
{
    out += Reference(c);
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
    // Digits and then a '.' at the start would begin a list: that '.' is escaped.
    std::size_t dot = first;
    while (dot < last && ansi[dot] >= '0' && ansi[dot] <= '9')
        ++dot;
    if (dot == first || dot == last || ansi[dot] != '.')
        dot = ansi.size();

    for (std::size_t i = 0; i < first; ++i)
        AppendReference(static_cast<unsigned char>(ansi[i]), out);
    if (dot < last) {
        AppendByTable(ansi.substr(first, dot - first), out);
        out += "\\.";
        AppendByTable(ansi.substr(dot + 1, last - dot - 1), out);
    } else {
        AppendByTable(ansi.substr(first, last - first), out);
    }
    for (std::size_t i = std::max(last, first); i < ansi.size(); ++i)
        AppendReference(static_cast<unsigned char>(ansi[i]), out);
}

void AppendMarkdownItem(const TItemRec& item, std::string& out)
{
    out += "## ";
    AppendMarkdownText(item.Name, out);
    out += "\n\n";
    AnsiString info = IsValidKind(item.Kind) ? Kinds[item.Kind].Caption : "Unknown";
    info += " | XP: " + std::to_string(item.XPValue) + " | GP: " + std::to_string(item.GPValue);
    if (!item.Source.empty()) // else the line would end in a blank, written as "&#32;"
        info += " | Source: " + item.Source;
    AppendMarkdownText(info, out);
    out += "\n\n";
    // The description's paragraphs: each one a line of its own, ending in a
    // hard line break when the next one follows it directly; an empty one
    // starts a new Markdown paragraph.
    bool inParagraph = false;
    TParagraphReader paragraphs(item.Desc);
    for (std::string_view line; paragraphs.Next(line);) {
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
