// Writing items as Markdown: headings, the value line, paragraphs, and the escapes that keep the text as it is.
#include "MarkdownFile.h"

#include "Utf8Text.h"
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
enum : std::uint8_t { Plain = 0, Escape = 1, Reference = 2, Wide = 3 };
constexpr std::array<std::uint8_t, 256> ByteClass = [] {
    std::array<std::uint8_t, 256> classes {};
    for (int c = 0; c < 0x20; ++c)
        classes[static_cast<std::size_t>(c)] = Reference;
    classes[0x7F] = Reference;
    for (int c = 0x80; c < 0x100; ++c)
        classes[static_cast<std::size_t>(c)] = Wide;
    for (const char c : std::string_view("!#$%&()*+-<=>[\\]^_`{|}~"))
        classes[static_cast<unsigned char>(c)] = Escape;
    return classes;
}();

// What each byte of text becomes, by its class: itself, a backslash and
// itself, a character reference such as "&#127;", or its character in UTF-8.
struct TMarkdownByte
{
    char Text[7];
    std::uint8_t Size;
};
static_assert(sizeof(TMarkdownByte) == 8);

void PutReference(unsigned char c, TMarkdownByte& e)
{
    const std::string text = "&#" + std::to_string(c) + ';';
    e.Size = static_cast<std::uint8_t>(text.copy(e.Text, sizeof e.Text));
}

const std::array<TMarkdownByte, 256>& MarkdownBytes()
{
    static const std::array<TMarkdownByte, 256> table = [] {
        std::array<TMarkdownByte, 256> t {};
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<unsigned char>(b);
            TMarkdownByte& e = t[c];
            switch (ByteClass[c]) {
            case Plain:
                e.Text[0] = static_cast<char>(c);
                e.Size = 1;
                break;
            case Escape:
                e.Text[0] = '\\';
                e.Text[1] = static_cast<char>(c);
                e.Size = 2;
                break;
            case Reference:
                PutReference(c, e);
                break;
            default:
                e.Size = static_cast<std::uint8_t>(PutAnsiAsUtf8(e.Text, c) - e.Text);
            }
        }
        return t;
    }();
    return table;
}

// Appends the text by the table: each byte's text in one fixed move, with no
// branch on what the byte is, a piece at a time through a buffer on the stack.
void AppendByTable(std::string_view text, std::string& out)
{
    const std::array<TMarkdownByte, 256>& table = MarkdownBytes();
    constexpr std::size_t Piece = 256;
    char buffer[sizeof(TMarkdownByte) * (Piece + 1)];
    for (std::size_t start = 0; start < text.size(); start += Piece) {
        const std::size_t end = std::min(text.size(), start + Piece);
        char* p = buffer;
        for (std::size_t i = start; i < end; ++i) {
            const TMarkdownByte& e = table[static_cast<unsigned char>(text[i])];
            std::memcpy(p, &e, sizeof e);
            p += e.Size;
        }
        out.append(buffer, static_cast<std::size_t>(p - buffer));
    }
}

// A byte as a character reference, for the blanks at a line's ends.
void AppendReference(unsigned char c, std::string& out)
{
    TMarkdownByte reference {};
    PutReference(c, reference);
    out.append(reference.Text, reference.Size);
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
