// The data file: the fixed item blocks the program reads and writes, and what a read found.
#pragma once

#include "IoError.h"
#include "catalogue/ItemTable.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

constexpr int ItemHeaderSize = 173;
// No data file the program writes is larger: a full table of items with the
// longest description a block can hold. A reader stops there.
constexpr std::uint64_t MaxDataFileSize = std::uint64_t(MaxItems) * (ItemHeaderSize + 65535);

class TCatalogue;
class TFileReader;

// How many names of doubles a read keeps for its report.
constexpr std::size_t MaxDoubleNames = 10;

struct TDataReadResult
{
    TIoError Error; // the file could not be read; nothing was appended
    int Added = 0; // items appended to the table
    int Doubles = 0; // items refused as doubles
    std::vector<AnsiString> DoubleNames; // their first MaxDoubleNames names, each once, in file order
    int UnnamedDoubles = 0; // doubles whose names did not fit in DoubleNames
    bool CutItem = false; // the file ends inside an item block; that item was dropped
    int LeftOut = 0; // items not read because the table was full
    bool RestNotRead = false; // the table was full with more of the file left: the rest was not read
    int Blocks = 0; // item blocks in the file, the cut one included
    int Damaged = 0; // blocks no catalogue holds: a length byte above 80, a kind
                     // above 16, description entries that miss the length, a cut end
};

// The file has no header, so what was read is the only sign of what it is: a
// few damaged blocks in a file are an accident, many are a file of another kind.
bool LooksLikeDataFile(const TDataReadResult& result);

// Appends the items of a data file's bytes to `table`, refusing doubles (an
// exact byte match with any name already in the table: the first one stays).
TDataReadResult ParseDataFile(std::span<const std::uint8_t> bytes, TItemTable& table);
// Appends every item, doubles too: for bytes that the program wrote from a
// list of its own, which may hold two items of one name.
TDataReadResult ParseDataFileKeepingDoubles(std::span<const std::uint8_t> bytes, TItemTable& table);
TDataReadResult ReadDataFileInto(const QString& path, TItemTable& table);
// The same from a reader already opened (standard input, for the tool).
TDataReadResult ReadDataFileInto(TFileReader& in, TItemTable& table);

// The bytes of a data file holding the whole table, in table order.
void AppendItemBlock(const TItemRec& item, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> SerializeDataFile(const TItemTable& table);
TIoError WriteDataFileFrom(const TItemTable& table, const QString& path);

// The program's own messages for a data file read.
QString DoublesMessage();
QString CutItemMessage();
QString TableFullMessage(int leftOut);
// The list became full (or was full) with more of the file left.
QString RestNotReadMessage();
// For a file that LooksLikeDataFile doubts: the warning, and the question
// asked before its items join the list.
// `damaged` of its `blocks` item blocks are damaged.
QString NotDataFileWarning(const QString& path, int damaged, int blocks);
QString NotDataFileQuestion(const QString& path, int damaged, int blocks);

// On the catalogue's Items and CurrentFileName; messages go through Notify()
// (a read is reported as every open is: ReportOpen). Return false when an
// input/output error abandoned the command.
bool ReadDataFile(TCatalogue& catalogue);
bool WriteDataFile(const TCatalogue& catalogue);
