// The printed kind names and an item's lines, written to a text file or printed in their fonts.
#include "ItemText.h"

#include "catalogue/Description.h"

#include <array>
#include <string>

namespace {

// Shortened forms of the kinds' list captions.
constexpr std::array<const char*, KindCount> PrintNames = {
    "Armor",        "Book",
    "Clothing",     "Container",
    "Household",    "Jewel",
    "Miscelenious", "Musical Instrument",
    "Other",        "Potion or Elixir",
    "Ring",         "Rod",
    "Scroll",       "Staff",
    "Wand",         "Weapon",
    "Weird Stuff",
};

// The captions carry their own colon and two blanks, and serve both the saved file and the printed
// page.
constexpr std::string_view XPCaption = "XP Value:  ";
constexpr std::string_view GPCaption = "GP Value:  ";
constexpr std::string_view SourceCaption = "Page/Source:  ";

// The description lines exactly as stored, for the saved layout: no display
// mapping on paper or in the file.
std::vector<AnsiString> DescriptionLines(const TItemRec& item)
{
    return UnpackDescriptionBlock(item.Desc, false);
}

} // namespace

const char* KindPrintName(int kind)
{
    // The check comes before the cast, which would turn a negative kind into a huge index. Kind 16
    // gives "Weird Stuff", 17 gives "Unknown".
    return IsValidKind(kind) ? PrintNames[static_cast<std::size_t>(kind)] : "Unknown";
}

AnsiString ValueText(std::int32_t value)
{
    return std::to_string(value);
}

std::vector<AnsiString> ItemTextLines(const TItemRec& item)
{
    std::vector<AnsiString> lines;
    lines.push_back(item.Name);
    lines.emplace_back(KindPrintName(item.Kind));
    lines.push_back(AnsiString(XPCaption) + ValueText(item.XPValue));
    lines.push_back(AnsiString(GPCaption) + ValueText(item.GPValue));
    lines.push_back(AnsiString(SourceCaption) + item.Source);
    // Parts the fields from the description, and is added whatever the description holds.
    lines.emplace_back();
    // The loop keeps the returned vector alive until it ends, so its strings can be moved out
    // instead of copied.
    for (AnsiString& line : DescriptionLines(item))
        lines.push_back(std::move(line));
    return lines;
}

TIoError WriteItemText(TTextOutFile& out, const TItemRec& item, int extraLines)
{
    for (const AnsiString& line : ItemTextLines(item))
        if (TIoError error = out.WriteLine(line))
            return error;
    // A count of zero or less writes no empty lines.
    for (int i = 0; i < extraLines; ++i)
        if (TIoError error = out.WriteLine({}))
            return error;
    return {};
}

void PrintLine(TPrintStream& out, int style, int pointSize, std::string_view text, bool newLine)
{
    out.SetFont(style, pointSize);
    // This limits the character count, not the width: the stream still breaks the text where the
    // page ends.
    out.Write(text.substr(0, MaxLineLen));
    if (newLine)
        out.EndLine();
}

void PrintField(TPrintStream& out, int style, int pointSize, std::string_view caption, std::string_view value)
{
    out.SetFont(style, pointSize);
    out.Write(caption.substr(0, MaxLineLen));
    // The stream keeps its position between the two writes, so the value starts where the caption
    // ended. Because the captions end in a blank, a first word that does not fit moves whole to
    // the next line.
    out.SetFont(psRegular, pointSize);
    out.Write(value.substr(0, MaxLineLen));
    out.EndLine();
}

void PrintItem(TPrintStream& out, const TItemRec& item, int extraLines)
{
    PrintLine(out, psBoldItalic, 16, item.Name, true);
    PrintLine(out, psBoldItalic, 11, KindPrintName(item.Kind), true);
    PrintField(out, psBoldItalic, 10, XPCaption, ValueText(item.XPValue));
    PrintField(out, psBoldItalic, 10, GPCaption, ValueText(item.GPValue));
    PrintField(out, psBoldItalic, 10, SourceCaption, item.Source);
    PrintLine(out, psRegular, 12, {}, true);
    // On paper the paragraphs, which the print stream breaks at the page's
    // width: a paragraph stored over several lines is printed as one.
    out.SetFont(psRegular, 11);
    TParagraphReader paragraphs(item.Desc);
    for (std::string_view paragraph; paragraphs.Next(paragraph);) {
        out.Write(paragraph);
        out.EndLine();
    }
    for (int i = 0; i < extraLines; ++i)
        PrintLine(out, psRegular, 12, {}, true);
}
