// Opening an item file into a table or the program's list, and the one report of what the open did.
#include "OpenFile.h"

#include "FileFingerprint.h"
#include "ImportBuilder.h"
#include "ItemMerge.h"
#include "LastFile.h"
#include "RecoveryCopy.h"
#include "SafeFile.h"
#include "TextFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/ListHistory.h"
#include "catalogue/Notify.h"

#include <memory>
#include <utility>

namespace {

void TakeMerge(TOpenResult& open, const TDataReadResult& read)
{
    open.Error = read.Error;
    open.Added = read.Added;
    open.Doubles = read.Doubles;
    open.DoubleNames = read.DoubleNames;
    open.UnnamedDoubles = read.UnnamedDoubles;
    open.LeftOut = read.LeftOut;
}

} // namespace

TOpenResult OpenResultOf(const TDataReadResult& read, const QString& path)
{
    TOpenResult open;
    open.Path = path;
    open.Format = TImportFormat::Data;
    TakeMerge(open, read);
    open.Blocks = read.Blocks;
    open.Damaged = read.Damaged;
    open.CutItem = read.CutItem;
    open.RestNotRead = read.RestNotRead;
    return open;
}

TOpenResult OpenResultOf(const TTextReadResult& read, const QString& path)
{
    TOpenResult open;
    open.Path = path;
    open.Format = TImportFormat::Text;
    open.Error = read.Error;
    open.Added = read.Added;
    open.NumberErrorLine = read.NumberErrorLine;
    open.RestNotRead = read.TableFull;
    open.CutDescriptions = read.CutDescriptions;
    return open;
}

TOpenResult OpenResultOf(const TImportResult& read, const QString& path, TImportFormat format)
{
    TOpenResult open;
    open.Path = path;
    open.Format = format;
    TakeMerge(open, read.Merge);
    if (read.Error)
        open.Error = read.Error;
    open.Refused = read.Refused;
    open.Replaced = read.Replaced;
    open.CutDescriptions = read.CutDescriptions;
    open.Notes = read.Notes; // the types that matched no kind are counted there, each with its kind
    return open;
}

namespace {

TOpenResult RecoveryOpenResult(const TRecoveryRead& read, const QString& path, const TItemTable& table)
{
    TOpenResult open;
    open.Path = path;
    open.Format = TImportFormat::RecoveryCopy;
    open.Recovered = read.Info;
    if (!read.Ok()) {
        // The copy's own message names it.
        open.Refused = DamagedCopyMessage(path, read.Error ? read.Error.Message() : read.Damage);
        return open;
    }
    open.Added = table.Count();
    return open;
}

// The text import reads into a table of its own: an empty table takes its
// items as they are, another has them merged as every other reader does.
void MergeTextItems(TItemTable& read, TItemTable& table, TOpenResult& open)
{
    if (table.IsEmpty()) {
        table.Swap(read);
        open.Added = table.Count();
        return;
    }
    TItemMerge merge(table, static_cast<std::size_t>(table.Count() + read.Count()));
    // Moved, not copied: the items read are not wanted twice.
    for (int i = 0; i < read.Count(); ++i)
        merge.Merge(std::make_unique<TItemRec>(std::move(read[i])));
    TakeMerge(open, merge.Result());
}

// The read of one format, whatever the file came from.
template<class ReadData, class ReadText, class ReadExchange, class ReadRecovery>
TOpenResult ReadAs(const QString& name, TImportFormat format, TItemTable& table, const TOpenQuestions& questions,
                   ReadData readData, ReadText readText, ReadExchange readExchange, ReadRecovery readRecovery)
{
    TOpenResult open;
    switch (format) {
    case TImportFormat::Data: {
        const TDataReadResult read = readData(table);
        open = OpenResultOf(read, name);
        if (open.Error || LooksLikeDataFile(read))
            break;
        if (!questions.TakeDoubtfulFile) {
            open.TakenAsItStands = true;
        } else if (!questions.TakeDoubtfulFile(name, open)) {
            for (int i = 0; i < open.Added; ++i)
                table.RemoveLast();
            open.Declined = true;
        }
        break;
    }
    case TImportFormat::Text: {
        TItemTable read;
        open = OpenResultOf(readText(read), name);
        if (!open.Error)
            MergeTextItems(read, table, open);
        break;
    }
    case TImportFormat::Csv:
    case TImportFormat::Json:
        open = OpenResultOf(readExchange(table), name, format);
        break;
    case TImportFormat::RecoveryCopy:
        open = readRecovery(table);
        break;
    }
    return open;
}

} // namespace

std::uint64_t MaxFileSizeOf(TImportFormat format)
{
    return format == TImportFormat::Data ? MaxDataFileSize : MaxTextFileSize;
}

TOpenResult ReadItemFile(const QString& path, TImportFormat format, TItemTable& table, const TOpenQuestions& questions)
{
    return ReadAs(
        path, format, table, questions, [&path](TItemTable& into) { return ReadDataFileInto(path, into); },
        [&path](TItemTable& into) { return ReadTextFileInto(path, into); },
        [&path, format](TItemTable& into) { return ReadExchangeFileInto(format, path, into); },
        [&path](TItemTable& into) { return RecoveryOpenResult(ReadRecoveryCopy(path, into), path, into); });
}

TOpenResult ReadItemFile(TFileReader& in, const QString& name, TImportFormat format, TItemTable& table,
                         const TOpenQuestions& questions)
{
    return ReadAs(
        name, format, table, questions, [&in](TItemTable& into) { return ReadDataFileInto(in, into); },
        [&in](TItemTable& into) { return ReadTextFileInto(in, into); },
        [&in, &name, format](TItemTable& into) { return ReadExchangeFileInto(format, in, name, into); },
        [&name](TItemTable&) {
            // A recovery copy is only ever read from its own file.
            TOpenResult open;
            open.Path = name;
            open.Format = TImportFormat::RecoveryCopy;
            open.Refused = DamagedCopyMessage(name, QStringLiteral("it is not a file"));
            return open;
        });
}

TOpenResult OpenIntoList(TCatalogue& catalogue, const QString& path, TImportFormat format, TOpenMode mode,
                         const TOpenQuestions& questions)
{
    const QString listFile = catalogue.CurrentFileName;
    // A restored copy is not the list's file: the file it came from is.
    if (mode != TOpenMode::Restore)
        catalogue.CurrentFileName = path;
    TOpenResult result;
    result.Path = path;
    result.Format = format;
    if (questions.BeforeRead && !questions.BeforeRead(path)) {
        result.Declined = true;
    } else {
        // An added file is read onto the list's end, so that its doubles test
        // sees the list's names without a copy of the list, and its items are
        // taken off again at once: the list is as it was while the report and
        // the questions are shown, and the step that adds them owns them.
        // Any other file is read beside the list. A failed read leaves the
        // list as it was.
        TItemTable table;
        if (mode == TOpenMode::Add) {
            const int before = catalogue.Items.Count();
            result = ReadItemFile(path, format, catalogue.Items, questions);
            table = catalogue.Items.TakeFrom(before);
        } else {
            result = ReadItemFile(path, format, table, questions);
        }
        // A text file that gives no item would leave nothing to show.
        if (result.Taken() && format == TImportFormat::Text && result.Added + result.Doubles + result.LeftOut == 0)
            result.Refused = NoItemMessage();
        if (ReportOpen(result) && questions.BeforeTake && !questions.BeforeTake(result))
            result.Declined = true;
        if (result.Taken() && mode == TOpenMode::Restore) {
            catalogue.Items.Swap(table);
            catalogue.CurrentFileName = result.Recovered.Origin;
            // A save over the file asks, as before the crash, when another
            // program has changed it since the list was read from it.
            const TRecoveryInfo& info = result.Recovered;
            catalogue.History().Reset(
                {info.Origin, info.OriginPrint.Exists ? info.OriginPrint : TFileFingerprint::Of(info.Origin)});
            // Changed until it is saved, whatever undo does.
            catalogue.SetTableChanged(true);
        }
        if (result.Taken() && mode != TOpenMode::Restore) {
            const TListFile file {path, TFileFingerprint::Of(path)};
            switch (mode) {
            case TOpenMode::Start:
                catalogue.Items.Swap(table);
                catalogue.History().Reset(file);
                break;
            case TOpenMode::Replace:
                catalogue.History().ReplaceList(std::move(table), file);
                break;
            case TOpenMode::Add:
                if (!table.IsEmpty())
                    catalogue.History().MergeItems(std::move(table), file);
                break;
            case TOpenMode::Restore:
                break;
            }
            if (mode != TOpenMode::Add) {
                catalogue.SetTableChanged(false);
                RememberLastFile(path);
            }
        }
    }
    // Added to, or declined, the list keeps its own file: a save proposes
    // that, not the file whose items joined it or were not wanted.
    if (result.Declined || mode == TOpenMode::Add)
        catalogue.CurrentFileName = listFile;
    return result;
}

QStringList LimitedLines(const QStringList& lines, int most)
{
    if (lines.size() <= most)
        return lines;
    QStringList shown = lines.mid(0, most);
    shown << QStringLiteral("and %1 more.").arg(lines.size() - most);
    return shown;
}

QString NoItemMessage()
{
    return QStringLiteral("The file holds no item that could be read.");
}

QString ItemsReadLine(int count)
{
    return QStringLiteral("%1 item(s) read.").arg(count);
}

QString DoubleNamesLine(const TOpenResult& result)
{
    QStringList names;
    for (const AnsiString& name : result.DoubleNames)
        names << QLatin1Char('"') + AnsiToUnicode(name) + QLatin1Char('"');
    QString line
        = QStringLiteral("%1 double(s) left out: %2").arg(result.Doubles).arg(names.join(QStringLiteral(", ")));
    if (result.UnnamedDoubles > 0)
        line += QStringLiteral(" and %1 more").arg(result.UnnamedDoubles);
    return line + QLatin1Char('.');
}

QString NotDataFileLine(const TOpenResult& result)
{
    return QStringLiteral("The file does not look like a Hoardex data file (%1 of %2 items are damaged). Its items "
                          "were read as they are.")
        .arg(result.Damaged)
        .arg(result.Blocks);
}

QString UnmatchedTypeLine(const TImportNotes::TUnmatchedType& type)
{
    const QString kind = type.Kind < KindCount ? QString::fromLatin1(Kinds[type.Kind].Caption) : QString();
    return QStringLiteral("The type \"%1\" matched no kind (%2 item(s)): read as \"%3\".")
        .arg(AnsiToUnicode(type.Type))
        .arg(type.Count)
        .arg(kind);
}

QString ConvertedCoinsLine(int count)
{
    return QStringLiteral("%1 price(s) given in other coins were converted to GP.").arg(count);
}

QString NoNumberCellsLine(int count)
{
    return QStringLiteral("%1 value cell(s) held no number and were read as 0.").arg(count);
}

QString RoundedValuesLine(int count)
{
    return QStringLiteral("%1 value(s) were rounded to a whole number.").arg(count);
}

QString EmptyRowsLine(int count)
{
    return QStringLiteral("%1 empty row(s) without a name were skipped.").arg(count);
}

QStringList OpenReportLines(const TOpenResult& result)
{
    QStringList lines;
    if (result.NumberErrorLine > 0)
        lines << NumberErrorMessage(result.NumberErrorLine, result.Added);
    if (result.TakenAsItStands)
        lines << NotDataFileLine(result);
    if (result.CutItem)
        lines << CutItemMessage();
    for (const TImportNotes::TUnmatchedType& type : result.Notes.UnmatchedTypes)
        lines << UnmatchedTypeLine(type);
    if (result.Notes.ConvertedCoins > 0)
        lines << ConvertedCoinsLine(result.Notes.ConvertedCoins);
    if (result.Notes.NoNumberCells > 0)
        lines << NoNumberCellsLine(result.Notes.NoNumberCells);
    if (result.Notes.RoundedValues > 0)
        lines << RoundedValuesLine(result.Notes.RoundedValues);
    if (result.Notes.EmptyRowsSkipped > 0)
        lines << EmptyRowsLine(result.Notes.EmptyRowsSkipped);
    if (result.Replaced > 0)
        lines << ReplacedCharactersMessage(result.Replaced);
    if (result.CutDescriptions > 0)
        lines << (result.Format == TImportFormat::Text ? CutDescriptionsMessage(result.CutDescriptions)
                                                       : DescriptionsCutMessage(result.CutDescriptions));
    if (result.Doubles > 0)
        lines << DoublesMessage() << DoubleNamesLine(result);
    if (result.LeftOut > 0)
        lines << TableFullMessage(result.LeftOut);
    if (result.RestNotRead)
        lines << RestNotReadMessage();
    if (lines.isEmpty())
        return lines;
    // A number error's message says how many were read.
    if (result.NumberErrorLine == 0)
        lines.prepend(ItemsReadLine(result.Added + result.Doubles + result.LeftOut));
    return LimitedLines(lines);
}

bool ReportOpen(const TOpenResult& result)
{
    if (result.Declined)
        return false;
    if (result.Error) {
        Notify().FileErrorBox(result.Error.Message(), result.Path);
        return false;
    }
    if (!result.Refused.isEmpty()) {
        if (result.Format == TImportFormat::RecoveryCopy)
            Notify().ErrorBox(result.Refused); // its message names the copy
        else // in a box, the message and then the file on a line of its own
            Notify().FileErrorTextBox(result.Refused, result.Path);
        return false;
    }
    const QStringList lines = OpenReportLines(result);
    if (!lines.isEmpty())
        Notify().FileReport(result.Path, lines);
    return true;
}
