// One item as text, the same lines on a print job and in a saved text file.
#pragma once

#include "PrintStream.h"
#include "TextOutFile.h"
#include "catalogue/ItemRec.h"

#include <cstdint>
#include <string_view>
#include <vector>

// One item as text: on a print job and in a saved text file, the same lines
// in the same order: name, kind, XP value, GP value, source, an empty line,
// the description lines, and the blank lines that part it from the next item.

constexpr int MinExtraLines = 1;
constexpr int MaxExtraLines = 66;
constexpr int DefaultExtraLines = 2;
constexpr const char* PrintTypeface = "Times New Roman";

// The kind name printed and saved on an item's second line; "Unknown" for a
// code outside 0..16.
const char* KindPrintName(int kind);

// A value in signed decimal: no leading zeros, spaces or separators.
AnsiString ValueText(std::int32_t value);

// The lines of an item before its blank lines, as they are saved: the
// description one line per stored line.
std::vector<AnsiString> ItemTextLines(const TItemRec& item);

// Writes the item into the open text file, each line ended by CR LF, then
// extraLines empty lines. Stops at the first failed write and returns it.
TIoError WriteItemText(TTextOutFile& out, const TItemRec& item, int extraLines);

// Sets the font (style, size in points, "Times New Roman"), writes the text
// (cut to a short string's 255 characters) and ends the line when newLine.
void PrintLine(TPrintStream& out, int style, int pointSize, std::string_view text, bool newLine);
// The caption in the given style, the value in regular type at the same
// size, on one line; then the line ends.
void PrintField(TPrintStream& out, int style, int pointSize, std::string_view caption, std::string_view value);
// Prints the item onto the open print job, the description as its paragraphs
// (each broken at the page's width), then extraLines empty lines.
void PrintItem(TPrintStream& out, const TItemRec& item, int extraLines);
