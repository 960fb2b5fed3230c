// Reads the program's command line, letting Qt's window-system options through, and writes its help text.
#include "CommandLine.h"

#include "files/NativePath.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <memory>

namespace {

// The window-system options that QGuiApplication and QApplication take from
// the command line themselves; the parser must know them, or it would call
// them unknown. Those that take a value come first.
constexpr const char* QtValueOptions[]
    = {"platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
       "qwindowicon", "qwindowtitle",       "session",       "display",    "name",
       "title",       "geometry",           "style",         "stylesheet", "qmljsdebugger"};
constexpr const char* QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString HelpText(QCommandLineParser& parser)
{
    // The parser words its usage line from the application object's arguments.
    std::unique_ptr<QCoreApplication> console;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "hoardex";
        static char* argv[] = {name, nullptr};
        console = std::make_unique<QCoreApplication>(argc, argv);
    }
    return parser.helpText();
}

} // namespace

QStringList ArgumentList(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << PathFromNative(argv[i]); // a file's name as the bytes it is
    return list;
}

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // -platform is one option, as Qt writes it, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Hoardex, a catalogue of magic items for game masters."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows these options and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's name and version and ends."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : QtValueOptions) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : QtFlagOptions) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("An item file to open: a data file, a text import file (.txt), or a CSV or "
                       "JSON file (.csv, .json, .jsonl)."),
        QStringLiteral("[file]"));

    TCommandLine result;
    if (!parser.parse(arguments)) {
        result.ExitCode = 2;
        result.Error = QStringLiteral("hoardex: %1\nTry 'hoardex --help' for the options.\n").arg(parser.errorText());
        return result;
    }
    if (parser.isSet(help)) {
        result.ExitCode = 0;
        result.Output = HelpText(parser);
        return result;
    }
    if (parser.isSet(version)) {
        result.ExitCode = 0;
        result.Output = QStringLiteral("Hoardex 1.10\n");
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.ExitCode = 2;
        result.Error = QStringLiteral("hoardex: one file at a time: %1 given\nTry 'hoardex --help' for the options.\n")
                           .arg(files.size());
        return result;
    }
    result.FileName = files.value(0);
    return result;
}
