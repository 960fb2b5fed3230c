// Opening an item file: one path for every format and every caller, one result, and the one report of what it did.
#pragma once

#include "DataFile.h"
#include "ImportBuilder.h"
#include "ImportNotes.h"
#include "IoError.h"
#include "ItemExport.h"
#include "RecoveryCopy.h"
#include "TextFile.h"
#include "catalogue/ItemTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TCatalogue;
class TFileReader;

// All that opening a file did, whatever its format: what the report says and
// what the caller needs to know.
struct TOpenResult
{
    QString Path; // the file, as messages name it
    TImportFormat Format = TImportFormat::Data;

    TIoError Error; // the file could not be read: nothing was added
    QString Refused; // why the whole file was refused: nothing was added
    bool Declined = false; // the user did not want the file (or its items): nothing was added

    int Added = 0; // items that joined the table
    int Doubles = 0; // items left out because the table already held their name
    std::vector<AnsiString> DoubleNames; // their first names (MaxDoubleNames), each once, in file order
    int UnnamedDoubles = 0; // doubles whose names did not fit in DoubleNames
    int LeftOut = 0; // items left out because the table was full
    bool RestNotRead = false; // the table was full with more of the file left: the rest was not read

    // A data file.
    int Blocks = 0; // item blocks in the file, the cut one included
    int Damaged = 0; // blocks no catalogue holds
    bool CutItem = false; // the file ends inside an item block; that item was dropped
    bool TakenAsItStands = false; // it does not look like a catalogue and nobody was asked

    // The text import format.
    int NumberErrorLine = 0; // > 0: the import stopped on a bad number in this line (1-based)
    int CutDescriptions = 0; // descriptions cut to what a description holds (CSV and JSON too)

    // CSV and JSON.
    int Replaced = 0; // characters that Windows-1252 cannot hold, read as '?'
    TImportNotes Notes; // what the reader guessed (kinds, coins, numbers, empty rows)

    // A recovery copy: the list's file and when the copy was made.
    TRecoveryInfo Recovered;

    // The items are in the table (or would be: nothing was refused or declined).
    bool Taken() const { return !Error && Refused.isEmpty() && !Declined; }
};

// What a reader's own result tells, as an open's result: the open path makes
// its result so, and a reader's test can report what the reader read.
TOpenResult OpenResultOf(const TDataReadResult& read, const QString& path);
TOpenResult OpenResultOf(const TTextReadResult& read, const QString& path);
TOpenResult OpenResultOf(const TImportResult& read, const QString& path, TImportFormat format = TImportFormat::Csv);

// What an open asks on the way. An empty function asks nothing.
struct TOpenQuestions
{
    // Before the file is read (the notice that another program holds it, the
    // question whether to drop unsaved changes). False: nothing is read.
    std::function<bool(const QString& path)> BeforeRead;
    // A data file that does not look like a catalogue: true takes its items.
    // Without the question, they are taken and the report says so.
    std::function<bool(const QString& path, const TOpenResult& read)> TakeDoubtfulFile;
    // After a read that is to be taken, before its items join the list
    // (whether to restore a recovery copy). False: declined, nothing joins.
    std::function<bool(const TOpenResult& read)> BeforeTake;
};

// Reads a file in a format into `table`: its items are appended, a name the
// table already holds left out as a double (the text import into an empty
// table keeps the doubles its file holds, as that format always has), and the
// table never passes its limit. Nothing is appended when the read fails, is
// refused or is declined. Shows nothing: see ReportOpen.
TOpenResult ReadItemFile(const QString& path, TImportFormat format, TItemTable& table,
                         const TOpenQuestions& questions = {});
// The same from a reader already opened (standard input, for the tool);
// `name` names it in messages.
TOpenResult ReadItemFile(TFileReader& in, const QString& name, TImportFormat format, TItemTable& table,
                         const TOpenQuestions& questions = {});
// The largest file of a format that a reader takes.
std::uint64_t MaxFileSizeOf(TImportFormat format);

// How a file joins the program's list.
enum class TOpenMode {
    Start, // the list's first file (the load dialog): the list is the file's, with no step to undo
    Replace, // the list becomes the file's, a step that can be undone
    Add, // the file's items are added after the list's, doubles left out; the list keeps its file
    Restore, // a recovery copy becomes the list: its file is the one it came from, changed until saved
};

// Opens a file into the catalogue (its Items, CurrentFileName and history;
// the last file remembered): reads it beside the list, reports what
// the read did (ReportOpen) and, when it was taken, makes the list what the
// mode says. A failed, refused or declined open leaves the list as it was.
// A file that becomes the list (Start, Replace) is its file from the start:
// CurrentFileName names it (a save proposes it even when the read failed)
// unless the user declined it, and it is remembered once taken.
TOpenResult OpenIntoList(TCatalogue& catalogue, const QString& path, TImportFormat format, TOpenMode mode,
                         const TOpenQuestions& questions = {});

// How many lines a report shows at most: the rest are counted in its last line.
constexpr int MaxReportLines = 20;
// `lines` cut to `most`, the last of them then telling how many more there were.
QStringList LimitedLines(const QStringList& lines, int most = MaxReportLines);

// The report of an open that was taken: the items read, then each thing
// changed or left out on the way, at most MaxReportLines lines. Empty when
// there is nothing to tell but the items read.
QStringList OpenReportLines(const TOpenResult& result);
// Tells the user what an open did, through Notify(): an error or a refusal in
// its own box; else, when there is something to tell, one report that names
// the file first. False when nothing was taken.
bool ReportOpen(const TOpenResult& result);

// The messages of an open.
QString NoItemMessage();
QString ItemsReadLine(int count);
QString DoubleNamesLine(const TOpenResult& result);
QString NotDataFileLine(const TOpenResult& result);
QString UnmatchedTypeLine(const TImportNotes::TUnmatchedType& type);
QString ConvertedCoinsLine(int count);
QString NoNumberCellsLine(int count);
QString RoundedValuesLine(int count);
QString EmptyRowsLine(int count);
