// hoardex-tool's commands (dump, convert, search, range, kind, export, roll, cards), their options and messages.
#include "ToolCommands.h"

#include "JsonLines.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Notify.h"
#include "files/DataFile.h"
#include "files/ItemExport.h"
#include "files/NativePath.h"
#include "files/OpenFile.h"
#include "files/SafeFile.h"
#include "files/TextExport.h"
#include "files/TextFile.h"
#include "output/CardsLibrary.h"
#include "output/ItemText.h"
#include "output/TextOutFile.h"
#include "search/Filters.h"
#include "search/HoardRoll.h"
#include "search/TextSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QString>

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr const char* Usage
    = "usage: hoardex-tool dump [--format dat|txt|csv|json] FILE\n"
      "       hoardex-tool convert [--format dat|txt|csv|json] IN OUT\n"
      "       hoardex-tool search --names|--descriptions|--both [--whole-words] TEXT\n"
      "                           [--format dat|txt|csv|json] FILE\n"
      "       hoardex-tool range --xp|--gp MIN MAX [--format dat|txt|csv|json] FILE\n"
      "       hoardex-tool kind CODE [--format dat|txt|csv|json] FILE\n"
      "       hoardex-tool export [--to ind|txt|csv|json|jsonl|md] [--lines N] [--append]\n"
      "                           [--format dat|txt|csv|json] IN OUT\n"
      "       hoardex-tool roll --gp|--xp BUDGET [--count N] [--seed S] [--kind CODE] [--include-zero]\n"
      "                         [--format dat|txt|csv|json] FILE\n"
      "       hoardex-tool cards [--size poker|tarot|index] [--page a4|letter] [--values gp,xp|none]\n"
      "                          [--source] [--backs] [--back-text TEXT] [--format dat|txt|csv|json] FILE OUT.pdf\n"
      "       hoardex-tool -h|--help\n"
      "A FILE or IN of - is read from standard input. Exit status: 0 done, 1 a file could not\n"
      "be read or written, 2 a usage error, 3 search, range or kind found nothing (cards: no items).\n"
      "cards writes a PDF file of cards to print and cut, nine poker cards to a page.\n";

// The file the messages of the running step are about, as it was named.
std::string g_messageFile;
// What was wrong with the arguments, for the usage error.
std::string g_usageProblem;

int UsageError(std::string problem)
{
    g_usageProblem = std::move(problem);
    return 2;
}

// Messages given while it lives name this file.
class MessagesAbout
{
public:
    explicit MessagesAbout(const std::string& file)
        : m_previous(std::exchange(g_messageFile, file == "-" ? std::string("standard input") : file))
    {
    }
    ~MessagesAbout() { g_messageFile = m_previous; }
    MessagesAbout(const MessagesAbout&) = delete;
    MessagesAbout& operator=(const MessagesAbout&) = delete;

private:
    std::string m_previous;
};

class StreamNotifier final : public Notifier
{
public:
    explicit StreamNotifier(std::FILE* err)
        : m_err(err)
    {
    }
    void ErrorBox(const QString& text) override
    {
        std::fprintf(m_err, "%s%s\n", Prefix().c_str(), text.toUtf8().constData());
    }
    void IoErrorBox(const QString& message) override
    {
        std::fprintf(m_err, "%s%s.\n", Prefix().c_str(), message.toUtf8().constData());
    }
    // A report is its lines, each naming the file as every message does.
    void FileReport(const QString&, const QStringList& lines) override
    {
        for (const QString& line : lines)
            ErrorBox(line);
    }

private:
    static std::string Prefix() { return g_messageFile.empty() ? std::string() : g_messageFile + ": "; }

    std::FILE* m_err;
};

// Installs a notifier for the length of one command.
class ScopedNotifier
{
public:
    explicit ScopedNotifier(Notifier* n) { SetNotifier(n); }
    ~ScopedNotifier() { SetNotifier(nullptr); }
    ScopedNotifier(const ScopedNotifier&) = delete;
    ScopedNotifier& operator=(const ScopedNotifier&) = delete;
};

enum class Format { Auto, Dat, Txt, Csv, Json };

struct Options
{
    Format format = Format::Auto;
    std::map<std::string, std::string> values; // options with a value
    std::map<std::string, bool> flags; // options without one
    std::vector<std::string> positional;
};

struct CommandSpec
{
    std::vector<std::string> flags; // e.g. --append
    std::vector<std::string> withValue; // e.g. --lines
    std::size_t positionalCount;
};

bool Contains(const std::vector<std::string>& list, const std::string& s)
{
    for (const auto& x : list)
        if (x == s)
            return true;
    return false;
}

// Parses the arguments after the command word.
std::optional<Options> Parse(const std::vector<std::string>& args, const CommandSpec& syntax)
{
    Options o;
    const auto wrong = [](std::string problem) {
        UsageError(std::move(problem));
        return std::nullopt;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--format") {
            if (i + 1 >= args.size())
                return wrong("--format needs a value (dat, txt, csv or json)");
            const std::string& f = args[++i];
            if (f == "dat")
                o.format = Format::Dat;
            else if (f == "txt")
                o.format = Format::Txt;
            else if (f == "csv")
                o.format = Format::Csv;
            else if (f == "json")
                o.format = Format::Json;
            else
                return wrong("unknown format '" + f + "' (dat, txt, csv or json)");
        } else if (Contains(syntax.flags, a)) {
            o.flags[a] = true;
        } else if (Contains(syntax.withValue, a)) {
            if (i + 1 >= args.size())
                return wrong(a + " needs a value");
            o.values[a] = args[++i];
        } else if (a.size() > 2 && a.starts_with("--")) {
            return wrong("unknown option '" + a + "' for " + args[0]);
        } else {
            o.positional.push_back(a);
        }
    }
    if (o.positional.size() > syntax.positionalCount)
        return wrong("one argument too many for " + args[0] + ": '" + o.positional[syntax.positionalCount] + "'");
    if (o.positional.size() < syntax.positionalCount)
        return wrong(args[0] + " needs " + std::to_string(syntax.positionalCount) + " file or value argument(s), got "
                     + std::to_string(o.positional.size()));
    return o;
}

// A file name from the command line, byte for byte.
QString PathArg(const std::string& arg)
{
    return PathFromNative(arg);
}

// Loads FILE into a fresh table exactly as the program would. False when the
// file could not be read (the message has been given).
bool LoadTable(const std::string& file, Format format, TItemTable& table)
{
    const MessagesAbout about(file);
    const QString path = PathArg(file);
    TImportFormat input = ImportFormatForName(path);
    if (format != Format::Auto) {
        const TImportFormat chosen[]
            = {TImportFormat::Data, TImportFormat::Data, TImportFormat::Text, TImportFormat::Csv, TImportFormat::Json};
        input = chosen[static_cast<int>(format)];
    }
    // "-" is standard input, which may be a pipe; a named file must be a
    // regular one. Either way the reading stops at the format's largest size.
    TFileReader in;
    if (file == "-")
        in.OpenStandardInput(MaxFileSizeOf(input));
    else
        in.Open(path, MaxFileSizeOf(input));
    // Nobody is asked: a file that does not look like a catalogue is read
    // as it is, and the report says so.
    return ReportOpen(ReadItemFile(in, path, input, table));
}

void PrintItems(const TItemTable& table, std::FILE* out, bool shownOnly)
{
    TJsonLines lines(out);
    for (int i = 0; i < table.Count(); ++i)
        if (!shownOnly || table[i].Shown)
            lines.Write(table[i]);
}

int Dump(const Options& o, std::FILE* out)
{
    TItemTable table;
    if (!LoadTable(o.positional[0], o.format, table))
        return 1;
    PrintItems(table, out, false);
    return 0;
}

int Convert(const Options& o, std::FILE*)
{
    // A text output is an export: the data file writer would give it a misleading name.
    const QString target = PathArg(o.positional[1]);
    for (const char* extension : {".txt", ".ind", ".csv", ".json", ".jsonl", ".md"})
        if (target.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) {
            Notify().ErrorBox(
                QStringLiteral("convert writes a data file; to write %1, use: hoardex-tool export IN OUT").arg(target));
            return 2;
        }
    TItemTable table;
    if (!LoadTable(o.positional[0], o.format, table))
        return 1;
    const MessagesAbout about(o.positional[1]);
    if (TIoError error = WriteDataFileFrom(table, PathArg(o.positional[1]))) {
        Notify().IoErrorBox(error.Message());
        return 1;
    }
    return 0;
}

// A whole signed 32-bit number, nothing else.
std::optional<std::int32_t> ParseInt32(const std::string& text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// search --names|--descriptions|--both [--whole-words] TEXT FILE: TEXT as if
// typed into the search dialog and accepted with OK ("Whole words only"
// ticked with --whole-words), then the no-result restore.
int Search(const Options& o, std::FILE* out)
{
    std::optional<TSearchField> field;
    int chosen = 0;
    for (const auto& [flag, search] :
         {std::pair {"--names", TSearchField::Names}, std::pair {"--descriptions", TSearchField::Descriptions},
          std::pair {"--both", TSearchField::NamesAndDescriptions}})
        if (o.flags.contains(flag)) {
            field = search;
            ++chosen;
        }
    if (chosen != 1)
        return UsageError("search needs exactly one of --names, --descriptions and --both");
    TCatalogue catalogue;
    if (!LoadTable(o.positional[1], o.format, catalogue.Items))
        return 1;
    AcceptSearchText(catalogue, UnicodeToAnsi(QString::fromLocal8Bit(o.positional[0])),
                     o.flags.contains("--whole-words"));
    if (catalogue.SearchAccepted)
        RunTextSearch(catalogue.Items, *field, catalogue.SearchText, catalogue.SearchWholeWords);
    const bool none = RestoreIfNoneShown(catalogue.Items);
    PrintItems(catalogue.Items, out, true);
    return none ? 3 : 0;
}

// range --xp|--gp MIN MAX FILE: the value range search, bounds included.
int Range(const Options& o, std::FILE* out)
{
    const bool xp = o.flags.contains("--xp");
    const bool gp = o.flags.contains("--gp");
    const std::optional<std::int32_t> min = ParseInt32(o.positional[0]);
    const std::optional<std::int32_t> max = ParseInt32(o.positional[1]);
    if (xp == gp)
        return UsageError("range needs exactly one of --xp and --gp");
    if (!min || !max)
        return UsageError("not a whole signed 32-bit number: '" + o.positional[min ? 1 : 0] + "'");
    TItemTable table;
    if (!LoadTable(o.positional[2], o.format, table))
        return 1;
    SearchValueRange(table, xp, *min, *max);
    const bool none = RestoreIfNoneShown(table);
    PrintItems(table, out, true);
    return none ? 3 : 0;
}

// kind CODE FILE: the Show Only filter; 17 is "All Items".
int Kind(const Options& o, std::FILE* out)
{
    const std::optional<std::int32_t> code = ParseInt32(o.positional[0]);
    if (!code || *code < 0 || *code > KindCount)
        return UsageError("not a kind code (0.." + std::to_string(KindCount) + "): '" + o.positional[0] + "'");
    TItemTable table;
    if (!LoadTable(o.positional[1], o.format, table))
        return 1;
    bool none = false;
    if (*code == KindCount) {
        ShowAllItems(table);
    } else {
        ShowOnlyKind(table, *code);
        none = true;
        for (int i = 0; i < table.Count() && none; ++i)
            none = table[i].Kind != *code;
    }
    PrintItems(table, out, true);
    return none && table.Count() > 0 ? 3 : 0;
}

// export [--to FORMAT] [--lines N] [--append] IN OUT: every item of IN saved
// to OUT in the format that --to or OUT's extension names ("-": standard
// output). The printed layout takes N blank lines (1..66, 2 unless told)
// after each item and replaces OUT or appends to it as the print/save dialog
// does; the other formats take neither option.
int Export(const Options& o, std::FILE* out)
{
    const std::string& target = o.positional[1];
    const QString path = PathArg(target);
    TExportFormat format = ExportFormatForName(path);
    if (const auto it = o.values.find("--to"); it != o.values.end()) {
        const std::optional<TExportFormat> chosen = ExportFormatFromWord(it->second);
        if (!chosen)
            return UsageError("--to takes ind, txt, csv, json, jsonl or md, not '" + it->second + "'");
        format = *chosen;
    }
    const bool printed = format == TExportFormat::ItemText;
    const bool append = o.flags.contains("--append");
    if (!printed && (append || o.values.contains("--lines")))
        return UsageError("--lines and --append are for the printed layout only");
    int lines = DefaultExtraLines;
    if (const auto it = o.values.find("--lines"); it != o.values.end()) {
        const std::optional<std::int32_t> n = ParseInt32(it->second);
        if (!n || *n < MinExtraLines || *n > MaxExtraLines)
            return UsageError("--lines takes " + std::to_string(MinExtraLines) + ".." + std::to_string(MaxExtraLines)
                              + ", not '" + it->second + "'");
        lines = *n;
    }
    TItemTable table;
    if (!LoadTable(o.positional[0], o.format, table))
        return 1;
    if (target == "-" || !printed) {
        std::vector<const TItemRec*> items;
        for (int i = 0; i < table.Count(); ++i)
            items.push_back(&table[i]);
        QStringList problems;
        const std::string bytes = ExportBytes(format, items, lines, problems);
        if (!problems.isEmpty())
            Notify().ErrorBox(TextExportProblemsMessage(problems));
        if (target == "-") {
            if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
                Notify().ErrorBox(QStringLiteral("The items could not be written to standard output."));
                return 1;
            }
            return 0;
        }
        const MessagesAbout about(target);
        if (TIoError error = WriteExportFile(path, bytes)) {
            Notify().IoErrorBox(error.Message());
            return 1;
        }
        return 0;
    }
    const MessagesAbout about(target);
    TTextOutFile file;
    bool creating = false;
    if (const TIoError error = OpenTextOutput(file, path, append, &creating)) {
        if (creating)
            Notify().ErrorBox(QStringLiteral("ERROR: Could not Create File."));
        else
            Notify().IoErrorBox(error.Message());
        return 1;
    }
    TIoError error;
    for (int i = 0; i < table.Count() && !error; ++i)
        error = WriteItemText(file, table[i], lines);
    const TIoError closed = file.Close();
    if (!error)
        error = closed;
    if (error) {
        Notify().IoErrorBox(error.Message());
        return 1;
    }
    return 0;
}

// Where a command's report goes (standard error), for the commands that
// report more than errors.
std::FILE* g_report = stderr;

// roll --gp|--xp BUDGET [--count N] [--seed S] [--kind CODE] [--include-zero]
// FILE: a hoard rolled from the file's items (or those of kind CODE, 17 for
// all), printed in the order drawn; the count, total and seed on standard
// error, so that the same roll can be made again. Items worth 0 are drawn
// only with --include-zero.
int Roll(const Options& o, std::FILE* out)
{
    const bool xp = o.flags.contains("--xp");
    const bool gp = o.flags.contains("--gp");
    if (xp && gp)
        return UsageError("roll takes one of --gp and --xp, not both");
    if (!xp && !gp)
        return UsageError("roll needs one of --gp and --xp");
    const std::optional<std::int32_t> budget = ParseInt32(o.positional[0]);
    if (!budget)
        return UsageError(std::string(xp ? "--xp" : "--gp") + " takes a budget, a whole signed 32-bit number, not '"
                          + o.positional[0] + "'");
    THoardRequest request;
    request.Field = xp ? TValueField::XP : TValueField::GP;
    request.Budget = *budget;
    request.IncludeZero = o.flags.contains("--include-zero");
    if (const auto it = o.values.find("--count"); it != o.values.end()) {
        const std::optional<std::int32_t> count = ParseInt32(it->second);
        if (!count || *count < 0)
            return UsageError("--count takes a whole number from 0 (any) up, not '" + it->second + "'");
        request.Count = *count;
    }
    if (const auto it = o.values.find("--seed"); it != o.values.end()) {
        const std::string& text = it->second;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, request.Seed);
        if (text.empty() || ec != std::errc() || ptr != end)
            return UsageError("--seed takes a whole number from 0 to 18446744073709551615, not '" + text + "'");
    } else {
        request.Seed = FreshHoardSeed();
    }
    std::optional<std::int32_t> kind;
    if (const auto it = o.values.find("--kind"); it != o.values.end()) {
        kind = ParseInt32(it->second);
        if (!kind || *kind < 0 || *kind > KindCount)
            return UsageError("--kind takes a kind code (0.." + std::to_string(KindCount) + "), not '" + it->second
                              + "'");
    }
    TItemTable table;
    if (!LoadTable(o.positional[1], o.format, table))
        return 1;
    // Exactly the items of the kind: no restore when there are none.
    if (kind && *kind < KindCount)
        for (int i = 0; i < table.Count(); ++i)
            table[i].Shown = table[i].Kind == *kind;
    const THoard hoard = RollHoard(table, request);
    {
        TJsonLines lines(out); // written out before the summary
        for (const int i : hoard.Picks)
            lines.Write(table[i]);
    }
    std::fprintf(g_report, "%s\n", HoardSummary(hoard, request).c_str());
    return 0;
}

// The folder of the running tool, with or without an application object
// (the cards command runs before there is one).
QString ToolFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// The cards library: beside the tool in the build folder, in the program's
// folder when installed (bin/hoardex-tool, lib/hoardex/lib/).
TWriteCardsPdf LoadCardsLibrary()
{
    const QString folder = ToolFolder();
    const QString file = QString::fromLatin1(CardsLibraryFile);
    const QStringList places
        = {QDir(folder).filePath(file), QDir::cleanPath(folder + QStringLiteral("/../lib/hoardex/lib/") + file)};
    for (const QString& place : places) {
        if (!QFileInfo::exists(place))
            continue;
        QLibrary library(place);
        // Kept loaded to the end: the library's application object and fonts live in it.
        if (auto entry = reinterpret_cast<TWriteCardsPdf>(library.resolve(WriteCardsPdfSymbol)))
            return entry;
        Notify().ErrorBox(QStringLiteral("The cards library %1 could not be loaded: %2")
                              .arg(QDir::toNativeSeparators(place), library.errorString()));
        return nullptr;
    }
    Notify().ErrorBox(
        QStringLiteral("Cards need the cards library %1, which is found neither in %2 nor in %3; "
                       "it comes with the desktop program.")
            .arg(file, QDir::toNativeSeparators(folder),
                 QDir::toNativeSeparators(QDir::cleanPath(folder + QStringLiteral("/../lib/hoardex/lib")))));
    return nullptr;
}

// cards [--size S] [--page P] [--values gp,xp|none] [--source] [--backs]
// [--back-text TEXT] FILE OUT: a card for every item of FILE (more for a long
// description), written as a PDF file; the count of cards and pages on
// standard error.
int Cards(const Options& o, std::FILE*)
{
    TCardsPdfRequest request;
    if (const auto it = o.values.find("--size"); it != o.values.end()) {
        if (it->second == "poker")
            request.Options.Size = TCardSize::Poker;
        else if (it->second == "tarot")
            request.Options.Size = TCardSize::Tarot;
        else if (it->second == "index")
            request.Options.Size = TCardSize::Index;
        else
            return UsageError("--size takes poker, tarot or index, not '" + it->second + "'");
    }
    if (const auto it = o.values.find("--page"); it != o.values.end()) {
        if (it->second == "a4")
            request.Paper = TCardPaper::A4;
        else if (it->second == "letter")
            request.Paper = TCardPaper::Letter;
        else
            return UsageError("--page takes a4 or letter, not '" + it->second + "'");
    }
    if (const auto it = o.values.find("--values"); it != o.values.end()) {
        request.Options.ShowGP = false;
        request.Options.ShowXP = false;
        if (it->second != "none") {
            const QStringList words = QString::fromStdString(it->second).split(QLatin1Char(','));
            for (const QString& word : words) {
                if (word == QLatin1String("gp"))
                    request.Options.ShowGP = true;
                else if (word == QLatin1String("xp"))
                    request.Options.ShowXP = true;
                else
                    return UsageError("--values takes gp, xp, gp,xp or none, not '" + it->second + "'");
            }
        }
    }
    request.Options.ShowSource = o.flags.contains("--source");
    request.Options.Backs = o.flags.contains("--backs");
    if (const auto it = o.values.find("--back-text"); it != o.values.end()) {
        request.Options.Backs = true;
        request.Options.BackText = CutTo(UnicodeToAnsi(QString::fromLocal8Bit(it->second)), MaxTextLen);
    }
    const std::string& target = o.positional[1];
    if (target == "-")
        return UsageError("cards writes a PDF file: name it instead of '-'");
    TItemTable table;
    if (!LoadTable(o.positional[0], o.format, table))
        return 1;
    const MessagesAbout about(target);
    if (table.Count() == 0) {
        Notify().ErrorBox(QStringLiteral("There are no items: no cards were written."));
        return 3;
    }
    for (int i = 0; i < table.Count(); ++i)
        request.Items.push_back(&table[i]);
    request.FileName = PathArg(target);
    const TWriteCardsPdf write = LoadCardsLibrary();
    if (!write)
        return 1;
    if (write(&request) != 0) {
        Notify().ErrorBox(request.Error);
        return 1;
    }
    std::fprintf(g_report, "%d cards on %d pages\n", request.Cards, request.Pages);
    return 0;
}

struct Command
{
    CommandSpec syntax;
    std::function<int(const Options&, std::FILE*)> run;
};

const std::map<std::string, Command>& Commands()
{
    static const std::map<std::string, Command> commands = {
        {"dump", {{{}, {}, 1}, Dump}},
        {"convert", {{{}, {}, 2}, Convert}},
        {"search", {{{"--names", "--descriptions", "--both", "--whole-words"}, {}, 2}, Search}},
        {"range", {{{"--xp", "--gp"}, {}, 3}, Range}},
        {"kind", {{{}, {}, 2}, Kind}},
        {"export", {{{"--append"}, {"--lines", "--to"}, 2}, Export}},
        {"roll", {{{"--gp", "--xp", "--include-zero"}, {"--count", "--seed", "--kind"}, 2}, Roll}},
        {"cards", {{{"--source", "--backs"}, {"--size", "--page", "--values", "--back-text"}, 2}, Cards}},
    };
    return commands;
}

} // namespace

int RunToolCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    StreamNotifier notifier(err);
    ScopedNotifier scoped(&notifier);
    g_report = err;
    g_messageFile.clear();
    g_usageProblem.clear();
    const auto usage = [err] {
        std::fputs(Usage, err);
        if (!g_usageProblem.empty())
            std::fprintf(err, "hoardex-tool: %s\n", g_usageProblem.c_str());
        return 2;
    };
    if (args.empty())
        return UsageError("no command given"), usage();
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(Usage, out);
        return 0;
    }
    const auto it = Commands().find(args[0]);
    if (it == Commands().end())
        return UsageError("unknown command '" + args[0] + "'"), usage();
    const std::optional<Options> options = Parse(args, it->second.syntax);
    if (!options)
        return usage();
    const int code = it->second.run(*options, out);
    if (code == 2)
        usage(); // the command itself found its arguments wrong
    return code;
}
