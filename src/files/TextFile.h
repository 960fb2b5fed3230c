// The text import: an item list in the line-oriented text format read into the table.
#pragma once

#include "IoError.h"
#include "catalogue/ItemTable.h"

#include <QString>

#include <cstdint>
#include <span>

// No text list of a full table is larger: each item's five field lines of
// at most 255 characters, its two closing empty lines, and a description as
// long as a block can hold, written with the most line-end bytes (every line
// empty). A reader stops there.
constexpr std::uint64_t MaxTextFileSize = std::uint64_t(MaxItems) * (5 * 257 + 2 * 2 + 2 * 65535);

class TCatalogue;
class TFileReader;

struct TTextReadResult
{
    TIoError Error; // the file could not be opened: the table stays empty
    int Added = 0; // items read
    int NumberErrorLine = 0; // > 0: the import stopped on a bad number in this line (1-based)
    bool TableFull = false; // the import stopped at MaxItems with more of the file left
    int CutDescriptions = 0; // descriptions whose lines past the work area were left out
};

// Reads an item list in the line-oriented text format into `table` (emptied
// first). Never shows a message itself.
TTextReadResult ParseTextFile(std::span<const std::uint8_t> bytes, TItemTable& table);
TTextReadResult ReadTextFileInto(const QString& path, TItemTable& table);
// The same from a reader already opened (standard input, for the tool).
TTextReadResult ReadTextFileInto(TFileReader& in, TItemTable& table);

QString NumberErrorMessage(int line, int itemsRead);
QString TextTableFullMessage();
// Descriptions the import kept only in part: the rest of their lines did not
// fit in what the editor holds.
QString CutDescriptionsMessage(int count);

// On the catalogue's Items and CurrentFileName.
TTextReadResult ReadTextFile(TCatalogue& catalogue);
