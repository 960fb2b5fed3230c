// Tests of hoardex-tool export: every item of a file saved, with its blank lines, replacing or appending, exit codes.
#include "TestFiles.h"
#include "ToolCommands.h"
#include "catalogue/Description.h"
#include "catalogue/ItemTable.h"
#include "files/DataFile.h"
#include "files/ItemExport.h"
#include "output/ItemText.h"

#include "ToolRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two items: one with a description holding an empty entry, one without.
TItemTable Fixture()
{
    // The shared sample for the whole class. The empty middle entry of the description and the
    // negative GP value are there because both are easy to lose in a conversion, and the second
    // item leaves Source and Desc unset to exercise the empty cases. Changing a value here also
    // means changing the literal text in Expected().
    TItemTable table;
    TItemRec a;
    a.Name = "Ring of Warmth";
    a.Kind = 10;
    a.XPValue = 1500;
    a.GPValue = -20;
    a.Source = "DMG 129";
    a.Desc = PackDescription({"Keeps the wearer warm.", "", "Up to -20 F."}).Block;
    table.Append(a);
    TItemRec b;
    b.Name = "Plain Bag";
    b.Kind = 3;
    b.XPValue = 0;
    b.GPValue = 5;
    table.Append(b);
    return table;
}

// Builds the item layout by hand, without calling the exporter, so it can serve as an independent
// check on it. The blank lines follow each item, the last one included: with lines = 1 the text
// ends with the empty line after "Page/Source:", which stays even without a description, and then
// one more CR LF.
QByteArray Expected(int lines)
{
    const QByteArray blank = QByteArray("\r\n").repeated(lines);
    return QByteArray("Ring of Warmth\r\nRing\r\nXP Value:  1500\r\nGP Value:  -20\r\nPage/Source:  DMG 129\r\n\r\n"
                      "Keeps the wearer warm.\r\n\r\nUp to -20 F.\r\n")
        + blank + "Plain Bag\r\nContainer\r\nXP Value:  0\r\nGP Value:  5\r\nPage/Source:  \r\n\r\n" + blank;
}

} // namespace

// Qt Test runs initTestCase() first and calls a slot named with _data before its partner to fill
// the rows, so the two names must stay in step. The rows of a table all work in the same temporary
// directory, and a test must therefore clear or overwrite the output left by the row before.
class TestToolExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exported_data();
    void exported();
    void fromTextFile();
    void formats_data();
    void formats();
    void readByExtension_data();
    void readByExtension();
    void convertRefusesTextOutputs_data();
    void convertRefusesTextOutputs();
    void usageErrors_data();
    void usageErrors();
    void fileErrors_data();
    void fileErrors();
    void appendToUnopenableFileKeepsIt();

private:
    // Declared as a member so that the directory lives as long as the test object; it is deleted
    // with its contents when the object goes.
    QTemporaryDir m_dir;
    // The data file written once by initTestCase() and then used as input throughout. Tests must
    // leave its bytes alone, because later ones compare against them.
    QString m_in;
};

void TestToolExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_in = m_dir.filePath(QStringLiteral("items.dat"));
    // WriteDataFileFrom() gives a value that tests false on success, hence the negation. The file
    // name matters too: fileErrors_data() uses "items.dat/x.IND" as a path that runs through a
    // regular file.
    QVERIFY(!WriteDataFileFrom(Fixture(), m_in));
}

void TestToolExport::exported_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("before"); // "<none>": no output file yet
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("default two lines, new file") << QStringList {} << QByteArray("<none>") << Expected(2);
    QTest::newRow("one line") << QStringList {QStringLiteral("--lines"), QStringLiteral("1")} << QByteArray("<none>")
                              << Expected(1);
    // 66 is the largest count accepted and 1 the smallest; usageErrors_data() holds the neighbours
    // 67 and 0, which are refused.
    QTest::newRow("sixty-six lines") << QStringList {QStringLiteral("--lines"), QStringLiteral("66")}
                                     << QByteArray("<none>") << Expected(66);
    QTest::newRow("replace") << QStringList {} << QByteArray("old contents\r\n") << Expected(2);
    QTest::newRow("append") << QStringList {QStringLiteral("--append")} << QByteArray("old\r\n")
                            << QByteArray("old\r\n") + Expected(2);
    // Both end-of-file bytes at the tail must go before the new text is added, while the CR LF in
    // front of them stays. Left in place, they would sit in the middle of the file.
    QTest::newRow("append after a Ctrl-Z")
        << QStringList {QStringLiteral("--append"), QStringLiteral("--lines"), QStringLiteral("1")}
        << QByteArray("old\r\n\x1A\x1A") << QByteArray("old\r\n") + Expected(1);
    // Appending without an existing file is no error: the result is the same as a plain export
    // with the default two lines.
    QTest::newRow("append to a missing file")
        << QStringList {QStringLiteral("--append")} << QByteArray("<none>") << Expected(2);
}

void TestToolExport::exported()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const QString out = m_dir.filePath(QStringLiteral("Items.IND"));
    QFile::remove(out);
    if (before != "<none>")
        QVERIFY(WriteBytes(out, before));
    const ToolRun r = RunTool(QStringList {QStringLiteral("export")} + options + QStringList {m_in, out});
    QCOMPARE(r.code, 0);
    // A successful export to a file is silent on both streams, so that scripts can take anything
    // printed as a sign of trouble.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(FileBytes(out), after);
}

void TestToolExport::fromTextFile()
{
    // The text format gives GP before XP, while the exported layout prints XP first. The values 30
    // and 400 differ so that a swap would show: 30 is read as GP and comes out on the second value
    // line.
    const QString in = m_dir.filePath(QStringLiteral("list.txt"));
    // Name, kind letter, GP, XP, source, description, two empty lines.
    QVERIFY(WriteBytes(in, "Wand of Sparks\r\nW\r\n30\r\n400\r\np. 7\r\nCrackles.\r\n\r\n\r\n"));
    const QString out = m_dir.filePath(QStringLiteral("wand.IND"));
    const ToolRun r = RunTool({QStringLiteral("export"), QStringLiteral("--lines"), QStringLiteral("1"), in, out});
    QCOMPARE(r.code, 0);
    QCOMPARE(FileBytes(out),
             QByteArray("Wand of Sparks\r\nWand\r\nXP Value:  400\r\nGP Value:  30\r\nPage/Source:  p. 7\r\n\r\n"
                        "Crackles.\r\n\r\n"));
}

void TestToolExport::formats_data()
{
    // A row gives the options and the output name and states which format must result. The option
    // wins over the extension, and the extension is matched in any case.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out"); // "-": standard output
    QTest::addColumn<int>("format");

    const QStringList none;
    QTest::newRow("csv by name") << none << QStringLiteral("items.csv") << int(TExportFormat::Csv);
    QTest::newRow("json by name, any case") << none << QStringLiteral("items.JSON") << int(TExportFormat::Json);
    QTest::newRow("jsonl by name") << none << QStringLiteral("items.jsonl") << int(TExportFormat::JsonLines);
    QTest::newRow("md by name") << none << QStringLiteral("notes.md") << int(TExportFormat::Markdown);
    QTest::newRow("txt by name: the text import format")
        << none << QStringLiteral("list.txt") << int(TExportFormat::TextImport);
    QTest::newRow("--to over the name") << QStringList {QStringLiteral("--to"), QStringLiteral("json")}
                                        << QStringLiteral("items.csv") << int(TExportFormat::Json);
    // By its name items.txt would get the text import format, so this row fails if the extension
    // is consulted before --to.
    QTest::newRow("--to ind over the name") << QStringList {QStringLiteral("--to"), QStringLiteral("ind")}
                                            << QStringLiteral("items.txt") << int(TExportFormat::ItemText);
    // The expected format is looked up from the same word, so these rows check that the tool
    // honours --to on standard output. That a word means the right format is pinned by the rows
    // naming an enumerator, such as the json and ind ones above.
    for (const char* word : {"ind", "txt", "csv", "json", "jsonl", "md"})
        QTest::addRow("--to %s to standard output", word)
            << QStringList {QStringLiteral("--to"), QString::fromLatin1(word)} << QStringLiteral("-")
            << int(*ExportFormatFromWord(word));
    QTest::newRow("standard output without --to: the printed layout")
        << none << QStringLiteral("-") << int(TExportFormat::ItemText);
}

void TestToolExport::formats()
{
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    QFETCH(int, format);
    const QString path = out == QStringLiteral("-") ? out : m_dir.filePath(out);
    // Starting from other contents proves that the export replaces the file; leftover bytes would
    // make the comparison below fail. Standard output has no file to prepare.
    if (path != QStringLiteral("-"))
        QVERIFY(WriteBytes(path, "old contents that must go\r\n"));
    const ToolRun r = RunTool(QStringList {QStringLiteral("export")} + options + QStringList {m_in, path});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    const TItemTable table = Fixture();
    // The pointers refer to records inside table, so table must stay alive and unchanged until
    // ExportBytes() has run.
    std::vector<const TItemRec*> items = {&table[0], &table[1]};
    QStringList problems;
    // The expected bytes come from the library's own exporter, which makes this a test of the
    // format chosen and the way the bytes are delivered, not of the layouts themselves. The two
    // checks that follow tie two of the formats to something outside that function.
    const QByteArray expected = QByteArray::fromStdString(
        ExportBytes(static_cast<TExportFormat>(format), items, DefaultExtraLines, problems));
    QCOMPARE(path == QStringLiteral("-") ? r.out : FileBytes(path), expected);
    if (format == int(TExportFormat::ItemText))
        QCOMPARE(expected, Expected(DefaultExtraLines));
    // The JSON Lines are what dump prints.
    if (format == int(TExportFormat::JsonLines))
        QCOMPARE(expected, RunTool({QStringLiteral("dump"), m_in}).out);
}

void TestToolExport::readByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("written"); // the format the file holds

    QTest::newRow("csv") << QStringLiteral("in.CSV") << QStringList() << int(TExportFormat::Csv);
    QTest::newRow("json") << QStringLiteral("in.json") << QStringList() << int(TExportFormat::Json);
    QTest::newRow("jsonl") << QStringLiteral("in.jsonl") << QStringList() << int(TExportFormat::JsonLines);
    QTest::newRow("txt") << QStringLiteral("in.txt") << QStringList() << int(TExportFormat::TextImport);
    // The .dat extension would normally mean a data file; the option has to override it.
    QTest::newRow("--format csv over any name")
        << QStringLiteral("in.dat") << QStringList {QStringLiteral("--format"), QStringLiteral("csv")}
        << int(TExportFormat::Csv);
    // The file holds one object per line although the option says json, so the JSON reader must
    // accept both shapes.
    QTest::newRow("--format json reads JSON Lines")
        << QStringLiteral("in.data") << QStringList {QStringLiteral("--format"), QStringLiteral("json")}
        << int(TExportFormat::JsonLines);
}

// Every command reads each format by its name or --format; convert writes
// the same data file from each.
void TestToolExport::readByExtension()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(int, written);
    const TItemTable table = Fixture();
    std::vector<const TItemRec*> items = {&table[0], &table[1]};
    QStringList problems;
    const QString in = m_dir.filePath(name);
    // The input is produced by the exporter, so the test covers a full round trip: export, read
    // back, and compare with the original data file.
    QVERIFY(WriteBytes(
        in, QByteArray::fromStdString(ExportBytes(static_cast<TExportFormat>(written), items, 2, problems))));
    const ToolRun dump = RunTool(QStringList {QStringLiteral("dump")} + options + QStringList {in});
    QCOMPARE(dump.code, 0);
    // Comparing two dumps shows that the items read are equal whatever file they came from,
    // including the empty description entry and the value -20.
    QCOMPARE(dump.out, RunTool({QStringLiteral("dump"), m_in}).out);
    const QString dat = m_dir.filePath(QStringLiteral("converted.dat"));
    QCOMPARE(RunTool(QStringList {QStringLiteral("convert")} + options + QStringList {in, dat}).code, 0);
    // A byte comparison is stricter than the dump: it also catches differences in the stored file
    // that the printed items would not show.
    QCOMPARE(FileBytes(dat), FileBytes(m_in));
}

void TestToolExport::convertRefusesTextOutputs_data()
{
    QTest::addColumn<QString>("out");
    // Mixed case is used on purpose, since a refusal that looked for lower case alone would let
    // a.IND and a.Json through.
    for (const char* name : {"a.txt", "a.IND", "a.csv", "a.Json", "a.jsonl", "a.md"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestToolExport::convertRefusesTextOutputs()
{
    QFETCH(QString, out);
    const QString path = m_dir.filePath(out);
    QFile::remove(path);
    const ToolRun r = RunTool({QStringLiteral("convert"), m_in, path});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("use: hoardex-tool export IN OUT"), r.err.constData());
    // The refusal has to come before the output is opened, or an empty file would be left behind.
    QVERIFY(!QFile::exists(path));
}

void TestToolExport::usageErrors_data()
{
    QTest::addColumn<QStringList>("args"); // %1 the input file, %2 an output file

    // The line is split at spaces while the placeholders are still in it. The paths are put in
    // afterwards by usageErrors(), so a temporary directory with a space in its name still makes
    // one argument.
    const auto args = [](const char* line) { return QString::fromLatin1(line).split(QLatin1Char(' ')); };
    QTest::newRow("lines 0") << args("export --lines 0 %1 %2");
    QTest::newRow("lines 67") << args("export --lines 67 %1 %2");
    QTest::newRow("lines not a number") << args("export --lines two %1 %2");
    QTest::newRow("lines with a sign and junk") << args("export --lines 3x %1 %2");
    // The option stands last so that nothing follows it that could be taken as its value.
    QTest::newRow("lines without a value") << args("export %1 %2 --lines");
    QTest::newRow("no output file") << args("export %1");
    QTest::newRow("three files") << args("export %1 %2 %2");
    QTest::newRow("unknown option") << args("export --replace %1 %2");
    QTest::newRow("unknown format") << args("export --to xls %1 %2");
    // The count 3 is valid in itself; what is refused here is the combination. --lines and
    // --append go with the printed item layout and are errors with csv, md or json, also on
    // standard output.
    QTest::newRow("lines with another format") << args("export --to csv --lines 3 %1 %2");
    QTest::newRow("append with another format") << args("export --to md --append %1 %2");
    QTest::newRow("lines to standard output as JSON") << args("export --to json --lines 2 %1 -");
}

void TestToolExport::usageErrors()
{
    QFETCH(QStringList, args);

    const QString out = m_dir.filePath(QStringLiteral("usage.IND"));
    QFile::remove(out);
    for (QString& a : args)
        a = a.replace(QLatin1String("%1"), m_in).replace(QLatin1String("%2"), out);
    const ToolRun r = RunTool(args);
    // Exit code 2 marks a wrong command line, as opposed to 1 for a file that cannot be read or
    // written, which fileErrors() expects.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("usage: hoardex-tool")
                 && r.err.contains("hoardex-tool export [--to ind|txt|csv|json|jsonl|md] [--lines N] [--append]"),
             r.err.constData());
    QVERIFY(!QFile::exists(out));
}

void TestToolExport::fileErrors_data()
{
    QTest::addColumn<QString>("in"); // relative to the test directory, "@" the fixture
    QTest::addColumn<QString>("out"); // relative to the test directory; "" an empty name
    QTest::addColumn<QByteArray>("message");

    // Plain literals work for the QString columns because Qt Test turns a streamed const char*
    // into a QString; the QByteArray column needs its type spelled out.
    QTest::newRow("missing input") << "missing.dat"
                                   << "x.IND" << QByteArray("@IN: File not found.\n");
    // There is no name to put before the message, so this is the one row whose expected text has
    // no path in front.
    QTest::newRow("empty output name") << "@"
                                       << "" << QByteArray("ERROR: Could not Create File.\n");
    QTest::newRow("output under a regular file")
        << "@"
        << "items.dat/x.IND" << QByteArray("@OUT: ERROR: Could not Create File.\n");
    QTest::newRow("output a directory") << "@"
                                        << "." << QByteArray("@OUT: ERROR: Could not Create File.\n");
    // On Linux this device can be opened but fails each write for lack of space, so the row
    // reaches the write error after a successful open. Where the device does not exist the row is
    // left out.
    if (QFile::exists(QStringLiteral("/dev/full")))
        QTest::newRow("full disk") << "@"
                                   << "/dev/full" << QByteArray("@OUT: Disk full.\n");
}

void TestToolExport::fileErrors()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QByteArray, message);

    // Taken before the run and compared at the end, to show that a failed export leaves its input
    // as it was, even in the row whose output path passes through that very file.
    const QByteArray fixture = FileBytes(m_in);
    const QString inPath = in == QLatin1String("@") ? m_in : m_dir.filePath(in);
    // The two special cases must bypass filePath(): with an empty name it would give the directory
    // itself, and it is meant for relative names, which /dev/full is not.
    const QString outPath = out.isEmpty() ? QString() : out.startsWith(QLatin1Char('/')) ? out : m_dir.filePath(out);
    const ToolRun r = RunTool({QStringLiteral("export"), inPath, outPath});
    QCOMPARE(r.code, 1);
    // Every message names the file it is about.
    QCOMPARE(r.err,
             QByteArray(message).replace("@IN", QFile::encodeName(inPath)).replace("@OUT", QFile::encodeName(outPath)));
    QCOMPARE(r.out, QByteArray()); // an empty name never means standard output
    QCOMPARE(FileBytes(m_in), fixture);
}

// A file the user may write but not read cannot be opened for appending; it
// must keep its contents rather than be made anew.
void TestToolExport::appendToUnopenableFileKeepsIt()
{
    // A separate directory open to everyone lets the other user create or delete files in it. The
    // sole obstacle is then the mode of the file itself, and a tool that fell back to making the
    // file anew would succeed and be caught.
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString out = dir.filePath(QStringLiteral("notes.IND"));
    const QByteArray old("Kept notes\r\n");
    QVERIFY(WriteBytes(out, old));
    QVERIFY(::chown(QFile::encodeName(out).constData(), UnprivilegedUid(), UnprivilegedUid()) == 0);
    // Mode 0200 lets the owner write but not read: opening for reading and writing fails, while a
    // plain open for writing would work and could empty the file.
    QVERIFY(::chmod(QFile::encodeName(out).constData(), 0200) == 0);
    // QTemporaryDir creates its directory for the owner alone. Without these two changes the other
    // user could not reach the input, and the export would fail for the wrong reason.
    QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_in).constData(), 0644) == 0);
    const QString in = m_in;
    // The tool names the file with its I/O error, not as a file it could not make.
    const QByteArray expected = QFile::encodeName(out) + ": File access denied.\n";
    // The outcome comes back as a plain number, 0 for a match, so the error text is also copied to
    // standard error; otherwise a failure would not show what the tool had said.
    const int code = AsUnprivilegedUser([&] {
        const ToolRun r = RunTool({QStringLiteral("export"), QStringLiteral("--append"), in, out});
        std::fputs(r.err.constData(), stderr);
        return r.code == 1 && r.err == expected ? 0 : 1;
    });
    QCOMPARE(code, 0);
    // Reading has to be allowed again before the contents can be compared, since mode 0200 bars
    // even the owner from it.
    QVERIFY(::chmod(QFile::encodeName(out).constData(), 0644) == 0);
    QCOMPARE(FileBytes(out), old);
}

// The tests need no window system, so the main function made here sets up a QCoreApplication. The
// .moc file must be included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestToolExport)
#include "test_toolexport.moc"
