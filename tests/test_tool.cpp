// Tests of hoardex-tool dump and convert end to end: their JSON, messages and exit codes.
// Also the built program itself, run as a process.
#include "TestFiles.h"
#include "ToolCommands.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "files/DataFile.h"

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The dumps of the fixtures, written out by hand.
const QByteArray WarmthDump
    = R"({"name": "Ring of Warmth", "kind": 10, "xp": 1000, "gp": 5000, "source": "Tome of Examples p. 12", )"
      R"("desc": ["The wearer feels no cold.", "", "It also resists fire."]})"
      "\n"
      R"({"name": "Wand of Sparks", "kind": 14, "xp": 300, "gp": 1500, "source": "p. 7", "desc": ["Sparks fly."]})"
      "\n";

// Its first item is the one in WarmthDump, but the wand has a second description line here, so the
// two dumps are not interchangeable. The last item pins the empty cases: no source gives "" and no
// description gives [], with both keys still present.
const QByteArray ThreeItemsDump
    = R"({"name": "Ring of Warmth", "kind": 10, "xp": 1000, "gp": 5000, "source": "Tome of Examples p. 12", )"
      R"("desc": ["The wearer feels no cold.", "", "It also resists fire."]})"
      "\n"
      R"({"name": "Wand of Sparks", "kind": 14, "xp": 300, "gp": 1500, "source": "p. 7", )"
      R"("desc": ["Sparks fly.", "Charges: 20"]})"
      "\n"
      R"({"name": "Plain Stone", "kind": 6, "xp": 0, "gp": 1, "source": "", "desc": []})"
      "\n";

// A JSON string as the dump must write it, one byte at a time: quote,
// backslash and the control bytes escaped, every other Windows-1252 byte as
// the UTF-8 of its character.
QByteArray ReferenceJsonString(const AnsiString& ansi)
{
    QByteArray out = "\"";
    for (const char c : ansi) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control bytes below. The unsigned copy keeps 0xE9 at 233.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20)
                out += "\\u00" + QByteArray::number(b, 16).rightJustified(2, '0');
            else
                out += AnsiToUnicode(std::string_view(&c, 1)).toUtf8();
        }
    }
    return out + "\"";
}

// Builds the expected line without the tool's JSON code, so that a mistake there cannot hide in
// both sides of a comparison. Key order and spacing matter because the results are compared as
// bytes. The description still goes through the catalogue's own unpacking and joining, so those
// two are not checked independently here.
QByteArray ReferenceJsonLine(const TItemRec& item)
{
    QByteArray out = "{\"name\": " + ReferenceJsonString(item.Name) + ", \"kind\": " + QByteArray::number(item.Kind)
        + ", \"xp\": " + QByteArray::number(item.XPValue) + ", \"gp\": " + QByteArray::number(item.GPValue)
        + ", \"source\": " + ReferenceJsonString(item.Source) + ", \"desc\": [";
    // The description's paragraphs: stored lines that end in a blank go on in the next.
    const std::vector<AnsiString> lines = JoinStoredLines(UnpackDescriptionBlock(item.Desc, false));
    // The separator goes before every line but the first, so an empty description leaves "desc":
    // [].
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i > 0 ? ", " : "") + ReferenceJsonString(lines[i]);
    // The closing newline belongs to the line, so the lines of several items can simply be
    // appended to each other.
    return out + "]}\n";
}

// The report of reading tests/data/doubles.dat, each line naming the file.
const QByteArray DoublesReport = "@DATA/doubles.dat: 4 item(s) read.\n"
                                 "@DATA/doubles.dat: Some of the items already exist, Doubles were not added to the "
                                 "list\n"
                                 "@DATA/doubles.dat: 1 double(s) left out: \"Ring\".\n";

} // namespace

// Qt Test runs the private slots as tests, calling init() before and cleanup() after each one, and
// again for each row of a data-driven test. A slot whose name ends in _data only supplies the rows
// for the slot of the same name. The Expand() helpers stand outside the slots section so that they
// are not run as tests.
class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dumpJson();
    void notADataFile();
    void refusedImportIsOneLine();
    void dumpFixtures_data();
    void dumpFixtures();
    void dumpEveryByteEverywhere();
    void exitCodes_data();
    void exitCodes();
    void formatChoice_data();
    void formatChoice();
    void convertTextToData();
    void convertDataIsByteExact();
    void convertKeepsOldFileOnFailure();
    void pipeClosedByItsReader_data();
    void pipeClosedByItsReader();
    void realProcess_data();
    void realProcess();
    void help_data();
    void help();
    void usageErrorNamesArgument_data();
    void usageErrorNamesArgument();
    void standardInput_data();
    void standardInput();
    void cutDescriptionReported();
    void nonUtf8FileName();
    void fifoByNameRefused();

private:
    QString Expand(QString arg) const;
    QStringList Expand(const QStringList& args) const;

    // Set only between init() and cleanup(). The _data slots run before init(), when this is null,
    // which is why their rows write @TMP and leave the real path to Expand().
    std::unique_ptr<QTemporaryDir> m_tmp;
};

// Gives every test and every row its own empty directory. The checks that nothing was left behind
// list the whole directory, so files from an earlier row would make them fail.
void TestTool::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test body, so the tests can use m_tmp without checking
    // it.
    QVERIFY(m_tmp->isValid());
}

void TestTool::cleanup()
{
    // Destroying the object deletes the directory with all that the test wrote. This happens after
    // a failed test too.
    m_tmp.reset();
}

// Turns the placeholders of a row into real paths, so "@TMP/none.dat" becomes none.dat in this
// row's scratch directory. Expected messages pass through here as well as arguments, so both sides
// of a comparison name the same path. It needs m_tmp, so call it from a test body and not from a
// _data slot.
QString TestTool::Expand(QString arg) const
{
    arg.replace(QStringLiteral("@DATA"), QStringLiteral(HOARDEX_TEST_DATA));
    arg.replace(QStringLiteral("@TMP"), m_tmp->path());
    return arg;
}

// Expands each argument by itself, keeping number and order. An empty list stays empty, which the
// rows without arguments rely on.
QStringList TestTool::Expand(const QStringList& args) const
{
    QStringList out;
    for (const QString& arg : args)
        out << Expand(arg);
    return out;
}

// Checks the escaping twice: first byte for byte against text written by hand, then by parsing the
// lines with Qt's JSON reader, so that the output is shown to be valid JSON and to give back the
// intended characters.
void TestTool::dumpJson()
{
    const ToolRun run = RunTool({QStringLiteral("dump"), Fixture("escapes.dat")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QByteArray());
    const QByteArray expected
        = R"({"name": "Say \"hi\" \\ now\t\u0001", "kind": 6, "xp": 0, "gp": 0, "source": "", "desc": []})"
          "\n"
          // The five codes Windows-1252 leaves undefined become the C1 controls of the same value.
          "{\"name\": \"\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d\", \"kind\": 0, \"xp\": 1, \"gp\": 2, "
          "\"source\": \"/\", \"desc\": []}\n"
          // Stored bytes, no display mapping: 171, 248 and 174 stay what Windows-1252 makes of them.
          R"({"name": "€‚ƒ éÿ", "kind": 16, "xp": -50, "gp": 2147483647, "source": "½ p. °", )"
          "\"desc\": [\"«ø®\", \"\", \"cr\\rlf\\n\x7f\"]}\n"
          R"({"name": "", "kind": 200, "xp": -2147483648, "gp": 0, "source": "Nameless", "desc": []})"
          "\n";
    QCOMPARE(run.out, expected);

    // Each line is one valid JSON object.
    const QList<QByteArray> lines = run.out.split('\n');
    // Four items end in four newlines, and splitting there gives a fifth, empty piece. The next
    // check, that this piece is empty, proves that the last line is ended too.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last(), QByteArray());
    for (int i = 0; i < 4; ++i) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(doc.isObject());
        // Six keys: name, kind, xp, gp, source and desc. Empty fields are written as well, so the
        // count is the same for each item.
        QCOMPARE(doc.object().keys().size(), 6);
    }
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    // The two-byte sequences c2 81 to c2 9d must come back as single characters, U+0081 to U+009D.
    QCOMPARE(second.value(QStringLiteral("name")).toString(), QStringLiteral("\u0081\u008d\u008f\u0090\u009d"));
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("Say \"hi\" \\ now\t\u0001"));
    const QJsonArray desc = QJsonDocument::fromJson(lines[2]).object().value(QStringLiteral("desc")).toArray();
    // Index 2 is the third entry because the empty second one is kept. Its carriage return and
    // newline were escaped in the output and the 0x7f was not, yet all three must parse back to
    // one character each.
    QCOMPARE(desc.at(2).toString(), QStringLiteral("cr\rlf\n\u007f"));
}

void TestTool::dumpFixtures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("data file") << QStringList {QStringLiteral("dump"), Fixture("three_items.dat")} << ThreeItemsDump;
    QTest::newRow("text file") << QStringList {QStringLiteral("dump"), Fixture("ring_of_warmth.txt")} << WarmthDump;
    // The 80 letters are the most that is taken of a text whose stored length claims more. Kind
    // 200 is outside the codes 0..17 and is still printed as stored. The item "After" shows that
    // reading goes on at the right place behind the damaged one.
    QTest::newRow("damaged lengths") << QStringList {QStringLiteral("dump"), Fixture("oversized_lengths.dat")}
                                     << "{\"name\": \"" + QByteArray(80, 'N')
            + "\", \"kind\": 200, \"xp\": 11, \"gp\": 22, \"source\": \"" + QByteArray(80, 'S')
            + "\", \"desc\": [\"one\", \"two\"]}\n"
              R"({"name": "After", "kind": 3, "xp": 7, "gp": 8, "source": "p. 9", "desc": ["still read"]})"
              "\n";
    // The second entry is expected as the short "xy", and the item behind it must still be read
    // whole.
    QTest::newRow("cut last entry") << QStringList {QStringLiteral("dump"), Fixture("cut_last_entry.dat")}
                                    << QByteArray(R"({"name": "Cut Entry", "kind": 2, "xp": 1, "gp": 1, "source": "", )"
                                                  R"("desc": ["abc", "xy"]})"
                                                  "\n"
                                                  R"({"name": "After", "kind": 3, "xp": 7, "gp": 8, )"
                                                  R"("source": "p. 9", "desc": ["still read"]})"
                                                  "\n");
}

void TestTool::dumpFixtures()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    const ToolRun run = RunTool(args);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, out);
    // These fixtures must be read without a word. Not even the count of items read is reported
    // when there is nothing to warn about.
    QCOMPARE(run.err, QByteArray());
}

void TestTool::dumpEveryByteEverywhere()
{
    // Strings of 1 to 70 bytes holding one byte of every value at the start,
    // in the middle and at the end, amid plain text, so that every byte falls
    // at every place of the dump's wider steps; as sources and as description
    // lines.
    std::vector<AnsiString> strings;
    // Lengths divisible by 5 try all 256 byte values and the others every 17th, which is 16 values
    // from 0 to 255. That makes 14 * 256 * 3 + 56 * 16 * 3 = 13440 strings, enough to cover the
    // places without making the test slow. At length 1 the three places coincide and the string is
    // simply made three times.
    for (std::size_t length = 1; length <= 70; ++length)
        for (int b = 0; b < 256; b += (length % 5 == 0 ? 1 : 17))
            for (const std::size_t at : {std::size_t(0), length / 2, length - 1}) {
                AnsiString s;
                // The filler is lower-case letters, which need no escaping, so only the planted
                // byte can. Adding the length shifts the alphabet, so strings of neighbouring
                // lengths do not start alike.
                for (std::size_t i = 0; i < length; ++i)
                    s += static_cast<char>('a' + (i + length) % 26);
                s[at] = static_cast<char>(b);
                strings.push_back(s);
            }
    TItemTable table;
    // Each item uses up six strings, so the 13440 fill at most 2240 items, fewer if MaxItems is
    // reached first.
    for (std::size_t next = 0; next < strings.size() && table.Count() < MaxItems; next += 6) {
        TItemRec item;
        item.SetName("Item " + std::to_string(table.Count()));
        // The first string of the six becomes the source, cut to what the field can hold.
        item.SetSource(strings[next].substr(0, MaxTextLen));
        // The other five become description lines. std::min keeps the end inside the vector if
        // fewer than six strings are left.
        std::vector<AnsiString> lines(strings.begin() + std::ptrdiff_t(next + 1),
                                      strings.begin() + std::ptrdiff_t(std::min(next + 6, strings.size())));
        item.Desc = PackDescription(lines).Block;
        item.Kind = static_cast<TItemKind>(table.Count() % KindCount);
        // Count() is the number of items before this one is appended, so item 3 gets xp -3 and gp
        // 3000. The dump thereby has to write negative numbers as well as positive ones.
        item.XPValue = -table.Count();
        item.GPValue = table.Count() * 1000;
        table.Append(item);
    }
    // Guards the test itself: if a smaller limit or a change to the loops left few items, the
    // comparison below would pass while covering little.
    QVERIFY(table.Count() > 500);
    const QString file = m_tmp->filePath(QStringLiteral("bytes.dat"));
    QVERIFY(!WriteDataFileFrom(table, file));

    QByteArray expected;
    // The expectation comes from the table in memory and not from the file, so a byte lost in
    // writing or reading the data file fails the test as well.
    for (int i = 0; i < table.Count(); ++i)
        expected += ReferenceJsonLine(table[i]);
    const ToolRun run = RunTool({QStringLiteral("dump"), file});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QByteArray());
    if (run.out != expected) {
        // Name the first line that differs rather than printing megabytes.
        const QList<QByteArray> got = run.out.split('\n');
        const QList<QByteArray> want = expected.split('\n');
        for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
            QCOMPARE(got[i], want[i]);
        // Reached only when one output is the beginning of the other. Different texts split into
        // either a differing line or a different number of lines, so this block cannot end without
        // a failure.
        QCOMPARE(got.size(), want.size());
    }
}

// The rows fix the meaning of the exit codes: 2 for a command line that cannot be understood, 1
// for work that could not be done, 0 for work done, even with warnings. An expected message that
// is neither "usage" nor marked with "~" must match standard error completely.
void TestTool::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("err"); // "usage" for the usage line, "~text" for a piece of it
    QTest::addColumn<int>("lines"); // on standard output

    const QString dump = QStringLiteral("dump");
    const QString convert = QStringLiteral("convert");
    const QString three = QStringLiteral("@DATA/three_items.dat");
    QTest::newRow("no arguments") << QStringList {} << 2 << QByteArray("usage") << 0;
    QTest::newRow("unknown command") << QStringList {QStringLiteral("frobnicate")} << 2 << QByteArray("usage") << 0;
    QTest::newRow("dump without a file") << QStringList {dump} << 2 << QByteArray("usage") << 0;
    QTest::newRow("dump with two files") << QStringList {dump, three, three} << 2 << QByteArray("usage") << 0;
    QTest::newRow("convert with one file") << QStringList {convert, three} << 2 << QByteArray("usage") << 0;
    QTest::newRow("unknown format") << QStringList {dump, QStringLiteral("--format"), QStringLiteral("xml"), three} << 2
                                    << QByteArray("usage") << 0;
    // The value of --format is case-sensitive, unlike a file's extension, which
    // formatChoice_data() accepts in any case.
    QTest::newRow("format in capitals") << QStringList {dump, QStringLiteral("--format"), QStringLiteral("TXT"), three}
                                        << 2 << QByteArray("usage") << 0;
    QTest::newRow("format without its value")
        << QStringList {dump, three, QStringLiteral("--format")} << 2 << QByteArray("usage") << 0;
    QTest::newRow("unknown option") << QStringList {dump, QStringLiteral("--verbose"), three} << 2
                                    << QByteArray("usage") << 0;

    QTest::newRow("missing data file") << QStringList {dump, QStringLiteral("@TMP/none.dat")} << 1
                                       << QByteArray("@TMP/none.dat: File not found.\n") << 0;
    QTest::newRow("missing text file") << QStringList {dump, QStringLiteral("@TMP/none.TXT")} << 1
                                       << QByteArray("@TMP/none.TXT: File not found.\n") << 0;
    QTest::newRow("missing directory") << QStringList {dump, QStringLiteral("@TMP/gone/x.dat")} << 1
                                       << QByteArray("@TMP/gone/x.dat: Invalid filename.\n") << 0;
    QTest::newRow("a directory") << QStringList {dump, QStringLiteral("@TMP")} << 1
                                 << QByteArray("@TMP: File access denied.\n") << 0;
    QTest::newRow("convert from a missing file")
        << QStringList {convert, QStringLiteral("@TMP/none.dat"), QStringLiteral("@TMP/out.dat")} << 1
        << QByteArray("@TMP/none.dat: File not found.\n") << 0;
    // The input is fine here, so the message has to name the output file.
    QTest::newRow("convert into a missing directory")
        << QStringList {convert, three, QStringLiteral("@TMP/gone/out.dat")} << 1
        << QByteArray("@TMP/gone/out.dat: Invalid filename.\n") << 0;

    // Four items are read and one is left out as a double, so three lines are printed.
    QTest::newRow("doubles are a warning")
        << QStringList {dump, QStringLiteral("@DATA/doubles.dat")} << 0 << DoublesReport << 3;
    QTest::newRow("a cut file is a warning") << QStringList {dump, QStringLiteral("@DATA/cut_header.dat")} << 0
                                             << QByteArray("~: The file ends in the middle of an item") << 3;
    // The piece starts at the slash because exitCodes() does not expand a text marked with "~", so
    // a placeholder would not match. All 5 items are printed, the 3 damaged ones included.
    QTest::newRow("not a data file is a warning")
        << QStringList {dump, QStringLiteral("@DATA/mostly_damaged.dat")} << 0
        << QByteArray("~/mostly_damaged.dat: The file does not look like a Hoardex data file (3 of 5 items are "
                      "damaged).")
        << 5;
    QTest::newRow("a number error is a warning")
        << QStringList {dump, QStringLiteral("@DATA/number_error.txt")} << 0 << QByteArray("~stopped at line 13,") << 2;
    // Convert reports the same warnings as dump but prints nothing on standard output.
    QTest::newRow("convert with doubles")
        << QStringList {convert, QStringLiteral("@DATA/doubles.dat"), QStringLiteral("@TMP/out.dat")} << 0
        << DoublesReport << 0;
}

// Every command that reads warns, reads the file as it is, and succeeds.
void TestTool::notADataFile()
{
    const QString picture = Fixture("picture.dat");
    const ToolRun run = RunTool({QStringLiteral("dump"), picture});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray());
    // Each message names its file once, first, as every message of the tool does.
    const QString named = picture + QStringLiteral(": ");
    // The whole of standard error is compared, so the order counts too: the number of items first,
    // then the doubt about the file, then the cut. The single item is counted as damaged but not
    // as read, hence "0 item(s)" beside "1 of 1".
    QCOMPARE(run.err,
             (named + QStringLiteral("0 item(s) read.\n") + named
              + QStringLiteral("The file does not look like a Hoardex data file (1 of 1 items are damaged). Its items "
                               "were read as they are.\n")
              + named
              + QStringLiteral("The file ends in the middle of an item. The items before it were loaded; the cut item "
                               "was left out.\n"))
                 .toUtf8());

    const QString out = m_tmp->filePath(QStringLiteral("out.dat"));
    const ToolRun converted = RunTool({QStringLiteral("convert"), Fixture("mostly_damaged.dat"), out});
    QCOMPARE(converted.code, 0);
    QVERIFY2(converted.err.contains("does not look like a Hoardex data file (3 of 5 items are damaged)."),
             converted.err.constData());
    // What was read is written as it was read: the odd kind and the entries
    // stay; the name length above 80 was read as 80.
    const ToolRun again = RunTool({QStringLiteral("dump"), out});
    QCOMPARE(again.out.count('\n'), 5);
    // One damaged item fewer than the 3 of 5 in the source: the length that was read as 80 is also
    // stored as 80, so that item no longer counts. The warning still has to appear at 2 of 5.
    QCOMPARE(again.err,
             (out + QStringLiteral(": 5 item(s) read.\n") + out
              + QStringLiteral(": The file does not look like a Hoardex data file (2 of 5 items are damaged). Its "
                               "items were read as they are.\n"))
                 .toUtf8());
}

// A refused CSV or JSON file: one line that names the file, exit status 1,
// nothing printed.
void TestTool::refusedImportIsOneLine()
{
    const QString csv = m_tmp->filePath(QStringLiteral("prices.csv"));
    QVERIFY(WriteBytes(csv, "name,gp\r\nOrb,99999999999\r\n"));
    const ToolRun run = RunTool({QStringLiteral("dump"), csv});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QByteArray());
    // The header counts as row 1, so the first item stands in row 2. The value 99999999999 is
    // above 2147483647, and the message must quote it as the file has it, not cut to a 32-bit
    // number.
    QCOMPARE(run.err,
             (csv
              + QStringLiteral(": The file was not read: row 2, column \"gp\" holds \"99999999999\", a number outside "
                               "the values an item can hold (-2147483648 to 2147483647). No item was added.\n"))
                 .toUtf8());
}

void TestTool::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, err);
    QFETCH(int, lines);

    const ToolRun run = RunTool(Expand(args));
    QCOMPARE(run.code, code);
    if (err == "usage") {
        // Only the start of the usage text and its convert line are checked here. Which argument
        // was at fault is left to usageErrorNamesArgument().
        QVERIFY2(run.err.startsWith("usage: hoardex-tool dump [--format dat|txt|csv|json] FILE\n"),
                 run.err.constData());
        QVERIFY(run.err.contains("hoardex-tool convert [--format dat|txt|csv|json] IN OUT\n"));
    } else if (err.startsWith('~')) {
        QVERIFY2(run.err.contains(err.mid(1)), run.err.constData());
        QVERIFY(run.err.endsWith('\n'));
        // Each line names the file read, once, first.
        const QByteArray file = QFile::encodeName(Expand(args).constLast());
        // Without cutting off the final newline, the split would yield an empty last piece, which
        // cannot start with the file name.
        for (const QByteArray& line : run.err.chopped(1).split('\n')) {
            QVERIFY2(line.startsWith(file + ": "), line.constData());
            QCOMPARE(line.count(file), 1);
        }
    } else {
        // The expected text is expanded as a string and then encoded like a file name, so the path
        // inside it has the same bytes as the one the tool prints.
        QCOMPARE(run.err, QFile::encodeName(Expand(QString::fromUtf8(err))));
    }
    // The dump writes one line for each item, so counting newlines counts items.
    QCOMPARE(run.out.count('\n'), lines);
    // Hidden entries are listed too, so a half-written file with a leading dot would be noticed.
    // The directory was empty when the row started, because a row that fails puts nothing there
    // itself.
    if (code != 0) // nothing written when the work was not done
        QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList {});
}

// File name and content are chosen separately, so that a row can set them against each other.
// Reading the content in the wrong format could not give the expected dump, which shows which
// format was used.
void TestTool::formatChoice_data()
{
    QTest::addColumn<QString>("name"); // the copy's name in the scratch directory
    QTest::addColumn<QString>("content"); // the fixture copied there
    QTest::addColumn<QStringList>("args"); // @FILE is the copy
    QTest::addColumn<QByteArray>("out");

    const QString text = Fixture("ring_of_warmth.txt");
    const QString data = Fixture("three_items.dat");
    const QString dump = QStringLiteral("dump");
    const QString file = QStringLiteral("@FILE");
    const QString format = QStringLiteral("--format");
    QTest::newRow(".txt") << QStringLiteral("items.txt") << text << QStringList {dump, file} << WarmthDump;
    QTest::newRow(".TXT") << QStringLiteral("ITEMS.TXT") << text << QStringList {dump, file} << WarmthDump;
    QTest::newRow(".tXt") << QStringLiteral("items.tXt") << text << QStringList {dump, file} << WarmthDump;
    QTest::newRow(".dat holding a data file")
        << QStringLiteral("items.dat") << data << QStringList {dump, file} << ThreeItemsDump;
    QTest::newRow("no extension is a data file")
        << QStringLiteral("items") << data << QStringList {dump, file} << ThreeItemsDump;
    // Only the last extension decides, so ".txt" earlier in the name has no effect.
    QTest::newRow(".txt inside the name is a data file")
        << QStringLiteral("items.txt.dat") << data << QStringList {dump, file} << ThreeItemsDump;
    // A given --format wins over the extension. The last row shows the same in the other
    // direction, with a data file under a .TXT name.
    QTest::newRow("--format txt on a .dat name")
        << QStringLiteral("items.dat") << text << QStringList {dump, format, QStringLiteral("txt"), file} << WarmthDump;
    QTest::newRow("--format after the file")
        << QStringLiteral("items.dat") << text << QStringList {dump, file, format, QStringLiteral("txt")} << WarmthDump;
    QTest::newRow("--format dat on a .TXT name")
        << QStringLiteral("ITEMS.TXT") << data << QStringList {dump, format, QStringLiteral("dat"), file}
        << ThreeItemsDump;
}

void TestTool::formatChoice()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);

    const QString copy = m_tmp->filePath(name);
    QVERIFY(WriteBytes(copy, FileBytes(content)));
    // @FILE is replaced here and not in Expand() because the copy's path depends on the row's name
    // column. The fetched list is a local copy, so the row itself stays unchanged.
    args.replaceInStrings(QStringLiteral("@FILE"), copy);
    const ToolRun run = RunTool(args);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, QByteArray());
}

void TestTool::convertTextToData()
{
    const QString out = m_tmp->filePath(QStringLiteral("out.dat"));
    QVERIFY(WriteBytes(out, "an older file in the way"));
    const ToolRun converted = RunTool({QStringLiteral("convert"), Fixture("ring_of_warmth.txt"), out});
    QCOMPARE(converted.code, 0);
    QCOMPARE(converted.out, QByteArray());
    QCOMPARE(converted.err, QByteArray());
    // Two blocks: 173 + 49 and 173 + 12 bytes.
    QCOMPARE(FileBytes(out).size(), 407);

    const ToolRun dumped = RunTool({QStringLiteral("dump"), out});
    QCOMPARE(dumped.code, 0);
    // Compared with the direct dump of the text file as well as with the fixed text, so that
    // converting is shown to lose nothing that dumping would show.
    QCOMPARE(dumped.out, RunTool({QStringLiteral("dump"), Fixture("ring_of_warmth.txt")}).out);
    QCOMPARE(dumped.out, WarmthDump);

    // A text file under another name needs --format.
    const QString renamed = m_tmp->filePath(QStringLiteral("list.import"));
    QVERIFY(WriteBytes(renamed, FileBytes(Fixture("ring_of_warmth.txt"))));
    const QString second = m_tmp->filePath(QStringLiteral("second.dat"));
    QCOMPARE(
        RunTool({QStringLiteral("convert"), QStringLiteral("--format"), QStringLiteral("txt"), renamed, second}).code,
        0);
    // The option speaks of the input only: second.dat is a data file just like the first output,
    // identical to the last byte.
    QCOMPARE(FileBytes(second), FileBytes(out));
}

void TestTool::convertDataIsByteExact()
{
    // The program writes zeros after the texts, so a file it wrote comes back byte for byte.
    const QString out = m_tmp->filePath(QStringLiteral("copy.dat"));
    // A demanding file for this: its dump shows a kind of 200, both ends of the 32-bit range,
    // control bytes and an empty name. None of them may be corrected on the way through.
    const ToolRun run = RunTool({QStringLiteral("convert"), Fixture("escapes.dat"), out});
    QCOMPARE(run.code, 0);
    QCOMPARE(FileBytes(out), FileBytes(Fixture("escapes.dat")));

    // A cut file converts to its complete items.
    const QString cut = m_tmp->filePath(QStringLiteral("cut.dat"));
    const ToolRun fromCut = RunTool({QStringLiteral("convert"), Fixture("cut_header.dat"), cut});
    QCOMPARE(fromCut.code, 0);
    QVERIFY(fromCut.err.contains("ends in the middle of an item"));
    // The cut item is gone from the new file for good, so only its three complete items can be
    // dumped.
    QCOMPARE(RunTool({QStringLiteral("dump"), cut}).out, ThreeItemsDump);
}

void TestTool::convertKeepsOldFileOnFailure()
{
    // The output path runs through a regular file: the save fails, nothing is harmed.
    const QString blocker = m_tmp->filePath(QStringLiteral("blocker"));
    QVERIFY(WriteBytes(blocker, "keep me"));
    const ToolRun run
        = RunTool({QStringLiteral("convert"), Fixture("three_items.dat"), blocker + QStringLiteral("/out.dat")});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.err, QFile::encodeName(blocker) + "/out.dat: Invalid filename.\n");
    QCOMPARE(FileBytes(blocker), QByteArray("keep me"));
    // The blocker must be the only entry, hidden ones included, so a failed save may not leave a
    // temporary file behind.
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("blocker")});
}

// A few rows are enough, one or more for each of the codes 0, 1 and 2. They check that arguments,
// both output streams and the exit status pass correctly through a real process. The details are
// covered by the tests that use RunTool().
void TestTool::realProcess_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("errStart");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("usage") << QStringList {} << 2 << QByteArray("usage: hoardex-tool") << QByteArray();
    QTest::newRow("missing file") << QStringList {QStringLiteral("dump"), QStringLiteral("@TMP/none.dat")} << 1
                                  << QByteArray("@TMP/none.dat: File not found.\n") << QByteArray();
    QTest::newRow("dump") << QStringList {QStringLiteral("dump"), QStringLiteral("@DATA/three_items.dat")} << 0
                          << QByteArray() << ThreeItemsDump;
    QTest::newRow("convert with doubles")
        << QStringList {QStringLiteral("convert"), QStringLiteral("@DATA/doubles.dat"), QStringLiteral("@TMP/o.dat")}
        << 0 << DoublesReport << QByteArray();
}

void TestTool::realProcess()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, errStart);
    QFETCH(QByteArray, out);

    QProcess tool;
    tool.start(QStringLiteral(HOARDEX_TOOL), Expand(args));
    QVERIFY2(tool.waitForStarted(), qPrintable(tool.errorString()));
    QVERIFY(tool.waitForFinished());
    // Checked before the exit code, which means nothing if the process crashed.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), code);
    const QByteArray err = tool.readAllStandardError();
    QVERIFY2(err.startsWith(QFile::encodeName(Expand(QString::fromUtf8(errStart)))), err.constData());
    // Every text starts with the empty one, so the check above proves nothing for a row that
    // expects silence. This one requires standard error to be really empty.
    if (errStart.isEmpty())
        QCOMPARE(err, QByteArray());
    QCOMPARE(tool.readAllStandardOutput(), out);
}

void TestTool::pipeClosedByItsReader_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");

    QTest::newRow("export, printed layout") << QStringLiteral("export") << QStringLiteral("pipe.ind");
    QTest::newRow("export, CSV") << QStringLiteral("export") << QStringLiteral("pipe.csv");
    QTest::newRow("convert") << QStringLiteral("convert") << QStringLiteral("pipe.dat");
}

// Output into a pipe whose reader stops early is an error with words naming
// the file, never the end of the tool by SIGPIPE.
void TestTool::pipeClosedByItsReader()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    TItemTable table;
    // The descriptions alone come to 2000 * 400 = 800000 characters, meant to be far more than a
    // pipe buffers, so the tool is still writing when the reader goes. With a short list the
    // output could fit into the pipe and the tool would succeed.
    for (int i = 0; i < 2000; ++i) {
        TItemRec item;
        // The numbered names make the items differ, so none of them is a double that would be left
        // out on reading.
        item.Name = "Item " + std::to_string(i);
        item.Desc = PackDescription({AnsiString(200, 'd'), AnsiString(200, 'e')}).Block;
        table.Append(item);
    }
    const QString list = m_tmp->filePath(QStringLiteral("big.dat"));
    QVERIFY(!WriteDataFileFrom(table, list));
    const QString fifo = m_tmp->filePath(name);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened for reading first, so that the tool finds a reader.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    QProcess tool;
    tool.start(QStringLiteral(HOARDEX_TOOL), {command, list, fifo});
    QVERIFY(tool.waitForStarted());
    // A few bytes, then the reader goes.
    QByteArray got;
    // The read gives 0 while no writer has opened the pipe and -1 while it is open but empty. Both
    // mean trying again after 5 ms, for about 5 seconds at most.
    for (int i = 0; i < 1000 && got.size() < 10; ++i) {
        char bytes[10];
        const ssize_t n = ::read(reader, bytes, sizeof bytes);
        if (n > 0)
            got.append(bytes, n);
        else
            QTest::qWait(5);
    }
    ::close(reader);
    // Shows that the tool had really begun to write. Otherwise the reader might have gone before
    // the tool opened the pipe, which is a different case from the one tested.
    QVERIFY(got.size() >= 10);
    QVERIFY(tool.waitForFinished());
    // A process ended by SIGPIPE is reported as CrashExit, so this line is what tells an orderly
    // failure from a death by signal.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
             fifo + QStringLiteral(": The program reading the pipe closed it before everything was written.\n"));
}

void TestTool::help_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << QStringLiteral("--help");
    QTest::newRow("-h") << QStringLiteral("-h");
}

// Help that was asked for is a success: it goes to standard output with code 0. The same usage
// line after a wrong command goes to standard error with code 2.
void TestTool::help()
{
    QFETCH(QString, option);
    const ToolRun run = RunTool({option});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith("usage: hoardex-tool dump [--format dat|txt|csv|json] FILE\n"), run.out.constData());
    // The help text also has to explain exit code 3, which the rows in this file do not produce.
    QVERIFY(run.out.contains("3 search, range or kind found nothing"));
    QCOMPARE(run.err, QByteArray());
}

void TestTool::usageErrorNamesArgument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("problem"); // the last line of standard error

    const QString three = QStringLiteral("@DATA/three_items.dat");
    QTest::newRow("unknown command") << QStringList {QStringLiteral("frobnicate")}
                                     << QByteArray("hoardex-tool: unknown command 'frobnicate'");
    QTest::newRow("unknown option") << QStringList {QStringLiteral("dump"), QStringLiteral("--verbose"), three}
                                    << QByteArray("hoardex-tool: unknown option '--verbose' for dump");
    QTest::newRow("unknown format") << QStringList {QStringLiteral("dump"), QStringLiteral("--format"),
                                                    QStringLiteral("xml"), three}
                                    << QByteArray("hoardex-tool: unknown format 'xml' (dat, txt, csv or json)");
    // The first file is accepted, so the message must name the second one, the first argument that
    // is too many.
    QTest::newRow("one file too many") << QStringList {QStringLiteral("dump"), three, QStringLiteral("extra.dat")}
                                       << QByteArray("hoardex-tool: one argument too many for dump: 'extra.dat'");
    // The first bound, 1, is valid, so the message has to pick out the second. A number with
    // anything after it is refused as a whole and not read as 5.
    QTest::newRow("a bound that is no number") << QStringList {QStringLiteral("range"), QStringLiteral("--xp"),
                                                               QStringLiteral("1"), QStringLiteral("5k"), three}
                                               << QByteArray("hoardex-tool: not a whole signed 32-bit number: '5k'");
    // The codes end at 17, so 18 is the nearest value that must be refused. In the same way the
    // next row uses 67, one above the limit of 66.
    QTest::newRow("a kind out of range") << QStringList {QStringLiteral("kind"), QStringLiteral("18"), three}
                                         << QByteArray("hoardex-tool: not a kind code (0..17): '18'");
    QTest::newRow("blank lines out of range") << QStringList {QStringLiteral("export"), QStringLiteral("--lines"),
                                                              QStringLiteral("67"), three, QStringLiteral("@TMP/x.IND")}
                                              << QByteArray("hoardex-tool: --lines takes 1..66, not '67'");
}

void TestTool::usageErrorNamesArgument()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, problem);
    const ToolRun run = RunTool(Expand(args));
    QCOMPARE(run.code, 2);
    QVERIFY(run.err.startsWith("usage: hoardex-tool"));
    // The problem comes last, after the usage text, so it is what remains in sight on a terminal.
    // The text is not expanded, so the rows cannot use placeholders in it.
    QVERIFY2(run.err.endsWith(problem + '\n'), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

// Standard input has no name whose extension could decide the format. It is therefore read as a
// data file unless --format says otherwise, as the second row does.
void TestTool::standardInput_data()
{
    QTest::addColumn<QStringList>("args"); // "-" is the input
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("a data file") << QStringList {QStringLiteral("dump"), QStringLiteral("-")}
                                 << Fixture("three_items.dat") << ThreeItemsDump;
    QTest::newRow("a text file") << QStringList {QStringLiteral("dump"), QStringLiteral("--format"),
                                                 QStringLiteral("txt"), QStringLiteral("-")}
                                 << Fixture("ring_of_warmth.txt") << WarmthDump;
}

// "-" reads standard input, here a pipe, as the file would be read.
void TestTool::standardInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(QByteArray, out);

    QProcess tool;
    tool.start(QStringLiteral(HOARDEX_TOOL), args);
    QVERIFY(tool.waitForStarted());
    tool.write(FileBytes(input));
    // Tells the tool that the input has ended. Without it the tool would go on waiting for more,
    // and waitForFinished() would run into its time limit.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(tool.readAllStandardError(), QByteArray());
    QCOMPARE(tool.readAllStandardOutput(), out);
}

// The 200 lines hold 40000 characters. An overlong description is a warning and no failure: the
// item is still printed with what fits, and the exit code stays 0.
void TestTool::cutDescriptionReported()
{
    // 200 lines of 200 characters: more than the 30000 bytes a description holds.
    QByteArray text = "Scroll of Endless Notes\r\nL\r\n10\r\n20\r\nSelf-made\r\n";
    for (int i = 0; i < 200; ++i)
        text += QByteArray(200, char('a' + i % 26)) + "\r\n";
    text += "\r\n\r\n";
    const QString path = m_tmp->filePath(QStringLiteral("long.txt"));
    QVERIFY(WriteBytes(path, text));
    const ToolRun run = RunTool({QStringLiteral("dump"), path});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out.count('\n'), 1);
    // Both messages name the file. The count of items read appears here because there is something
    // to warn about; a read without warnings leaves standard error empty.
    QCOMPARE(run.err,
             QFile::encodeName(path) + ": 1 item(s) read.\n" + QFile::encodeName(path)
                 + ": 1 description(s) were too long to store whole: each was cut after the last line that fits "
                   "in 30000 bytes.\n");
}

void TestTool::nonUtf8FileName()
{
    // The byte E9 followed by a dot is not valid UTF-8. The path is kept as plain bytes and handed
    // to RunToolBytes(), because a QString might not carry that byte through unchanged.
    const std::string raw = QFile::encodeName(m_tmp->path()).toStdString() + "/caf\xE9.dat";
    QVERIFY(WriteBytes(QStringLiteral("%1/plain.dat").arg(m_tmp->path()), FileBytes(Fixture("three_items.dat"))));
    const ToolRun converted
        = RunToolBytes({"convert", QFile::encodeName(m_tmp->path()).toStdString() + "/plain.dat", raw});
    QCOMPARE(converted.code, 0);
    QCOMPARE(converted.err, QByteArray());
    const ToolRun dumped = RunToolBytes({"dump", raw});
    QCOMPARE(dumped.code, 0);
    QCOMPARE(dumped.out, ThreeItemsDump);
    // The success of unlink proves that the file was created under exactly these bytes and not
    // under a converted name. It also removes the file before the scratch directory is cleared.
    QCOMPARE(::unlink(raw.c_str()), 0);
}

// A FIFO named as the input is refused at once instead of waiting for a writer.
void TestTool::fifoByNameRefused()
{
    // The .dat ending makes the name look like an ordinary data file, so only the kind of the file
    // can be the reason for refusing it. Nothing here ever opens the pipe for writing, so a tool
    // that waited for a writer would hang the test.
    const QString fifo = m_tmp->filePath(QStringLiteral("pipe.dat"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const ToolRun run = RunTool({QStringLiteral("dump"), fifo});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.err, QFile::encodeName(fifo) + ": Not a file of items (a device, a pipe or a socket).\n");
}

// Supplies a main() with a QCoreApplication, so the tests run without a display but still have the
// event handling that QProcess and qWait() use. The include below it is needed because a class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTool)
#include "test_tool.moc"
