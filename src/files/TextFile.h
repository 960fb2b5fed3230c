#pragma once

#include "IoError.h"
#include "catalogue/ItemTable.h"

#include <QString>

#include <cstdint>
#include <span>

struct TTextReadResult
{
    TIoError Error;            // the file could not be opened: the table stays empty
    int Added = 0;             // items read
    int NumberErrorLine = 0;   // > 0: the import stopped on a bad number in this line (1-based)
    bool TableFull = false;    // the import stopped at MaxItems with more of the file left
    int CutDescriptions = 0;   // descriptions whose lines past the work area were left out
};

// Reads an item list in the line-oriented text format into `table` (emptied
// first). Never shows a message itself.
TTextReadResult ParseTextFile(std::span<const std::uint8_t> bytes, TItemTable& table);
TTextReadResult ReadTextFileInto(const QString& path, TItemTable& table);

QString NumberErrorMessage(int line, int itemsRead);
QString TextTableFullMessage();

// On the program's table and CurrentFileName.
TTextReadResult ReadTextFile();
// Tells the user where an import stopped early or why it ended short.
void ReportTextRead(const TTextReadResult& result);
