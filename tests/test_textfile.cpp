// Tests of the text import: line ends, the four reading steps, kinds, numbers, descriptions, incomplete items.
// Also number errors, the description work area and the table's limit.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "TestNotifier.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"
#include "files/LineEnds.h"
#include "files/OpenFile.h"
#include "files/SafeFile.h"
#include "files/TextFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Lines, each ended by CR LF.
QByteArray Crlf(const QByteArrayList& lines)
{
    // The CR LF follows every line, the last one too, so a list ending in "", "" gives the two
    // empty lines that close a description. An empty list gives an empty text.
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

// One item as the tests write it down: name|kind|gp|xp|source|[line][line]...
QByteArray E(const QByteArray& name, int kind, qint64 gp, qint64 xp, const QByteArray& source,
             const QByteArrayList& desc = {})
{
    // The parts are joined without escaping, so test data should hold no '|', bracket or LF inside
    // a value if the written form is to stay unambiguous. An item with one description line reads
    // "A|6|1|2|s|[d]".
    QByteArray out = name + '|' + QByteArray::number(kind) + '|' + QByteArray::number(gp) + '|' + QByteArray::number(xp)
        + '|' + source + '|';
    // An empty description line becomes "[]", while an item without a description has nothing
    // after its last '|'. The two cases therefore compare as different.
    for (const QByteArray& line : desc)
        out += '[' + line + ']';
    return out;
}

// Turns a whole table into one text in the notation of E, one item per text line, so that a single
// comparison checks the number of items, their order and their fields. An empty table gives an
// empty text, which is also what joining an empty list of expected items gives.
QByteArray Describe(const TItemTable& table)
{
    QByteArrayList items;
    for (int i = 0; i < table.Count(); ++i) {
        const TItemRec& item = table[i];
        QByteArrayList desc;
        // The description is unpacked from the stored block rather than taken from the input, so
        // the comparison also covers how the import packed and split the lines.
        for (const AnsiString& line : UnpackDescriptionBlock(item.Desc, false))
            desc << QByteArray::fromStdString(line);
        items << E(QByteArray::fromStdString(item.Name), item.Kind, item.GPValue, item.XPValue,
                   QByteArray::fromStdString(item.Source), desc);
    }
    return items.join('\n');
}

// Runs the import on bytes in memory, without a file or a message. The span only borrows the bytes
// of text, which stay alive for the whole call. The cast is needed because QByteArray holds char
// while the parser takes unsigned bytes.
TTextReadResult Parse(const QByteArray& text, TItemTable& table)
{
    return ParseTextFile(std::span(reinterpret_cast<const std::uint8_t*>(text.constData()), std::size_t(text.size())),
                         table);
}

// Opens the text as a file of its own, as every way of opening one does, and
// reports what the open did.
bool OpenAndReport(const QByteArray& text)
{
    // The directory and the file in it are removed when this function returns, so the table has to
    // be filled before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    // A bool is returned instead of using QVERIFY, because the QtTest macros leave a function with
    // a plain return. Callers wrap the call in QVERIFY themselves.
    if (!WriteBytes(path, text))
        return false;
    TItemTable table;
    // An import stopped by a bad number or by a full table still counts as opened: numberError and
    // tableLimit expect true here and then look at the recorded message.
    return ReportOpen(ReadItemFile(path, TImportFormat::Text, table));
}

// Every item the import makes is shown, fits its fields and has a block whose
// entries add up to DescLen.
void CheckRecords(const TItemTable& table)
{
    // A failing QVERIFY leaves only this helper. QtTest marks the running test as failed, but the
    // caller goes on with its next statement.
    QVERIFY(table.Count() <= MaxItems);
    for (int i = 0; i < table.Count(); ++i) {
        QVERIFY(table[i].Shown);
        QVERIFY(table[i].Name.size() <= 80 && table[i].Source.size() <= 80);
        QVERIFY(table[i].Desc.size() <= std::size_t(DescWorkArea));
        // Unpacking and packing again must give the same bytes, which shows that the length bytes
        // and the line texts in the block agree with each other.
        QVERIFY(PackDescription(UnpackDescriptionBlock(table[i].Desc, false)).Block == table[i].Desc);
    }
}

// Makes count lines of the same length, each filled with one letter that runs from A to Z and
// starts again after 26 lines. A lost or doubled line then shows as a wrong letter and not just as
// a wrong count. Lines(1, 164) is 164 times 'A' and a CR LF.
QByteArray Lines(int count, int length)
{
    QByteArrayList lines;
    for (int i = 0; i < count; ++i)
        lines << QByteArray(length, char('A' + i % 26));
    return Crlf(lines);
}

} // namespace

// QtTest runs the private slots as tests in the order they are declared. A slot ending in _data is
// not a test of its own: it fills the rows for the slot of the same name without the ending, which
// then runs once per row and gets its values with QFETCH under the column names.
class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void read_data();
    void read();
    void kinds_data();
    void kinds();
    void numbers_data();
    void numbers();
    void numberError_data();
    void numberError();
    void workArea_data();
    void workArea();
    void tableLimit_data();
    void tableLimit();
    void lineEndsAtEveryAlignment_data();
    void lineEndsAtEveryAlignment();
    void ctrlZAfterLineEnd_data();
    void ctrlZAfterLineEnd();
    void numberErrorLineAtEveryAlignment();
    void lineEndFinders_data();
    void lineEndFinders();
    void fileReadAcrossBufferEnds_data();
    void fileReadAcrossBufferEnds();
    void readFailsAfterOpening();
    void workedExampleFile();
    void readTextFileEmptiesTable();
    void missingFile();

private:
    // Collects the messages the code under test would show. The address is handed to SetNotifier,
    // so the object must outlive every test, which it does as a member.
    RecordingNotifier m_notes;
};

// QtTest calls this before each test and each data row, so messages left by one row can't be
// counted in the next.
void TestTextFile::init()
{
    m_notes.Clear();
    SetNotifier(&m_notes);
}

// Runs after each row, also after a failed one. The notifier is taken out again so that no pointer
// to m_notes outlives this object, and the shared catalogue is emptied for the next test.
void TestTextFile::cleanup()
{
    SetNotifier(nullptr);
    Catalogue().Items.Clear();
}

void TestTextFile::read_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("items");

    // The item ends at the two empty lines. "Next item's name" after them starts an item of which
    // nothing but the name exists, so the rows built from this list expect one item.
    const QByteArrayList example = {"Ring of Warmth",
                                    "R",
                                    "5000",
                                    "1000",
                                    "Tome of Examples p. 12",
                                    "The wearer feels no cold.",
                                    "",
                                    "It also resists fire.",
                                    "",
                                    "",
                                    "Next item's name"};
    // Kind 10 is what the letter R stands for. The single empty line belongs to the description,
    // the two closing ones don't.
    const QByteArray warmth = E("Ring of Warmth", 10, 5000, 1000, "Tome of Examples p. 12",
                                {"The wearer feels no cold.", "", "It also resists fire."});
    const QByteArray itemA = Crlf({"A", "M", "1", "2", "s", "d", "", ""});
    const QByteArray expectA = E("A", 6, 1, 2, "s", {"d"});

    // Line ends.
    QTest::newRow("worked example, CR LF") << Crlf(example) << QByteArrayList {warmth};
    // The join puts a CR between the lines and none after the last, so one is added to end that
    // line as well.
    QTest::newRow("worked example, CR only") << example.join('\r') + '\r' << QByteArrayList {warmth};
    // The two empty lines at the end are written as a CR and a CR LF. They must still count as
    // two, so CR, CR, LF is two line ends and not three.
    QTest::newRow("CR and CR LF mixed") << QByteArray("A\rM\r\n1\r2\r\ns\rd\r\n\r\r\n") << QByteArrayList {expectA};
    // The LF inside the source line ends the source early: "src" is the source and "with LF" moves
    // into the description.
    QTest::newRow("a lone LF ends a line") << Crlf({"Name", "M", "1", "2", "src\nwith LF", "line\none", "", ""})
                                           << QByteArrayList {E("Name", 6, 1, 2, "src", {"with LF", "line", "one"})};
    QTest::newRow("worked example, LF only") << example.join('\n') + '\n' << QByteArrayList {warmth};
    QTest::newRow("LF, CR LF and CR mixed") << QByteArray("A\nM\r\n1\r2\ns\rd\n\r\n\n") << QByteArrayList {expectA};
    // Only CR followed by LF is one line end. Here LF ends "d" and the CR after it ends an empty
    // line, which stays in the description before "next".
    QTest::newRow("LF CR is two line ends")
        << QByteArray("A\nM\n1\n2\ns\nd\n\rnext\n\n\n") << QByteArrayList {E("A", 6, 1, 2, "s", {"d", "", "next"})};
    // With an empty kind line the kind is 0 and the line after it is passed over unread. So 1 is
    // dropped, 2 becomes the GP value and 3 the XP value.
    QTest::newRow("empty kind line, LF only: the GP line is skipped")
        << QByteArray("A\n\n1\n2\n3\ns\nd\n\n\n") << QByteArrayList {E("A", 0, 2, 3, "s", {"d"})};

    // The end of the text.
    QTest::newRow("empty text") << QByteArray() << QByteArrayList {};
    QTest::newRow("only empty lines") << QByteArray("\r\n\r\n\r\r\n") << QByteArrayList {};
    // Ctrl-Z ends the text, so the complete item B behind it is not read.
    QTest::newRow("Ctrl-Z after an item")
        << itemA + '\x1a' + Crlf({"B", "M", "1", "2", "s", "", ""}) << QByteArrayList {expectA};
    QTest::newRow("Ctrl-Z inside a description line")
        << QByteArray("A\r\nM\r\n1\r\n2\r\ns\r\nd\x1a"
                      "ignored\r\n\r\n\r\nB\r\nM\r\n1\r\n2\r\ns\r\n\r\n\r\n")
        << QByteArrayList {expectA};
    // Values the text ends before are 0 and an absent source is empty. Running out of text is not
    // a number error, which read() checks through NumberErrorLine.
    QTest::newRow("Ctrl-Z inside the kind line")
        << QByteArray("A\r\nR\x1a\r\n5\r\n6\r\ns\r\n") << QByteArrayList {E("A", 10, 0, 0, "")};
    // A name with no further text makes no item, unlike the row before, where a kind was read.
    QTest::newRow("Ctrl-Z right after a name line") << QByteArray("A\r\n\x1a"
                                                                  "R\r\n5\r\n6\r\ns\r\n\r\n\r\n")
                                                    << QByteArrayList {};

    // Fields shifted by empty lines.
    QTest::newRow("empty kind line swallows the GP line") << Crlf({"Item", "", "100", "200", "300", "src", "d", "", ""})
                                                          << QByteArrayList {E("Item", 0, 200, 300, "src", {"d"})};
    // In front of a number, empty lines are passed over and not read as 0. The GP value is 100 and
    // the later fields each move down by one line.
    QTest::newRow("empty GP line shifts the fields") << Crlf({"Gap", "R", "", "100", "200", "src", "d", "", ""})
                                                     << QByteArrayList {E("Gap", 10, 100, 200, "src", {"d"})};
    // Lines of blanks or tabs count as empty before a number, and blanks in front of the digits
    // are passed over too.
    QTest::newRow("blank and tab lines before a number") << Crlf({"Gap", "R", "  ", "\t", "100", " 200", "src", "", ""})
                                                         << QByteArrayList {E("Gap", 10, 100, 200, "src")};
    // The kind comes from the first character alone, and a number ends at the first blank after
    // its digits.
    QTest::newRow("rest of kind and number lines ignored")
        << Crlf({"A", "Ring of kinds", "500 gp each", "7 xp", "s", "", ""}) << QByteArrayList {E("A", 10, 500, 7, "s")};

    // The description.
    QTest::newRow("one empty line stays in the description")
        << Crlf({"P", "M", "1", "1", "src", "one", "", "two", "three", "", ""})
        << QByteArrayList {E("P", 6, 1, 1, "src", {"one", "", "two", "three"})};
    // The first description line may be empty. It is kept as an empty entry, because one empty
    // line doesn't close a description.
    QTest::newRow("empty line before the first description line")
        << Crlf({"P", "M", "1", "1", "src", "", "one", "", ""}) << QByteArrayList {E("P", 6, 1, 1, "src", {"", "one"})};
    // The two empty lines right after the source close the item at once, and B is read as the next
    // name rather than as description.
    QTest::newRow("source then two empty lines: no description")
        << Crlf({"A", "M", "1", "2", "s", "", "", "B", "M", "3", "4", "t", "", ""})
        << QByteArrayList {E("A", 6, 1, 2, "s"), E("B", 6, 3, 4, "t")};
    // Two empty lines always end the item, so text behind them is taken as a name and the lines
    // after it as that item's fields.
    QTest::newRow("a third paragraph becomes a new item")
        << Crlf({"A", "M", "1", "2", "s", "one", "", "", "third paragraph", "M", "3", "4", "s2", "", ""})
        << QByteArrayList {E("A", 6, 1, 2, "s", {"one"}), E("third paragraph", 6, 3, 4, "s2")};
    // Any run of empty lines is passed over while a name is looked for, so three of them before an
    // item and four more after its closing pair add no item.
    QTest::newRow("empty lines before and between items") << "\r\n\r\n\r\n" + itemA + "\r\n\r\n\r\n\r\n"
            + Crlf({"B", "W", "3", "4", "t", "", ""}) << QByteArrayList {expectA, E("B", 14, 3, 4, "t")};

    // Incomplete items.
    QTest::newRow("only a kind after the name") << QByteArray("A\r\nR") << QByteArrayList {E("A", 10, 0, 0, "")};
    QTest::newRow("up to the GP value") << QByteArray("A\r\nR\r\n12") << QByteArrayList {E("A", 10, 12, 0, "")};
    // The last line counts although no line end follows it. Each of these rows stops one step
    // later in the item and expects 0 or an empty text for what is still to come.
    QTest::newRow("up to a source without line end")
        << QByteArray("A\r\nR\r\n12\r\n34\r\nsrc") << QByteArrayList {E("A", 10, 12, 34, "src")};
    QTest::newRow("description without its two empty lines")
        << QByteArray("A\r\nR\r\n1\r\n2\r\ns\r\nd1\r\n\r\nd2")
        << QByteArrayList {E("A", 10, 1, 2, "s", {"d1", "", "d2"})};
    // The lone name adds nothing, and the finished item before it must stay as it was.
    QTest::newRow("name as the very last line") << itemA + "B\r\n" << QByteArrayList {expectA};
    QTest::newRow("name as the very last line, no line end") << itemA + "B" << QByteArrayList {expectA};
    QTest::newRow("a lone name line") << QByteArray("\r\nLonely\r\n") << QByteArrayList {};

    // Names, sources and lengths.
    QTest::newRow("blanks-only name") << Crlf({"   ", "M", "1", "2", "s", "", ""})
                                      << QByteArrayList {E("   ", 6, 1, 2, "s")};
    // The 300 L hold no blank to split at, so they are cut at 255 and the other 45 become a line
    // of their own. The 255 M just fit and stay whole.
    QTest::newRow("name and source cut to 80, a line without blanks at 255")
        << Crlf({QByteArray(100, 'N'), "B", "1", "2", QByteArray(100, 'S'), QByteArray(300, 'L'), "",
                 QByteArray(255, 'M'), "", ""})
        << QByteArrayList {E(QByteArray(80, 'N'), 1, 1, 2, QByteArray(80, 'S'),
                             {QByteArray(255, 'L'), QByteArray(45, 'L'), "", QByteArray(255, 'M')})};
    // A line is a paragraph: over 255 bytes it is stored as several lines,
    // each but the last ending in the blank it was split after.
    QByteArray words;
    // A word and its blank take 8 bytes, so the loop ends at exactly 600 bytes or 75 words.
    // Without the last blank 599 remain.
    while (words.size() < 600)
        words += "lantern ";
    words.chop(1);
    // The first 255 bytes hold 31 whole words with their blanks, 31 * 8 = 248 bytes; a 32nd would
    // need 256. The parts are therefore 248, 248 and the last 103 bytes.
    QTest::newRow("a long paragraph split after its last blank that fits")
        << Crlf({"Lamp", "H", "1", "2", "s", "Before.", "", words, "After.", "", ""})
        << QByteArrayList {E("Lamp", 4, 1, 2, "s",
                             {"Before.", "", words.left(248), words.mid(248, 248), words.mid(496), "After."})};
    // A line of nothing but blanks is trimmed to an empty line and kept. The long line is there so
    // that trimming is tried on a line of more than 128 bytes as well.
    QTest::newRow("blanks at a line's end go, short or long")
        << Crlf({"Lamp", "H", "1", "2", "s", "Glows.   ", "   ", "Hums " + QByteArray(150, 'h') + "   ", "", ""})
        << QByteArrayList {E("Lamp", 4, 1, 2, "s", {"Glows.", "", "Hums " + QByteArray(150, 'h')})};
    // The blanks-only line is stored as an empty entry but doesn't count as the second of two
    // closing empty lines. If it did, "Hums." would become the name of a new item.
    QTest::newRow("a blanks-only line after an empty one")
        << Crlf({"Lamp", "H", "1", "2", "s", "Glows.", "", "  ", "Hums.", "", ""})
        << QByteArrayList {E("Lamp", 4, 1, 2, "s", {"Glows.", "", "", "Hums."})};
    QTest::newRow("name line over 255 characters") << Crlf({QByteArray(300, 'n'), "M", "1", "2", "s", "", ""})
                                                   << QByteArrayList {E(QByteArray(80, 'n'), 6, 1, 2, "s")};
    // Names need not be unique: the import appends the second item and neither merges nor
    // replaces.
    QTest::newRow("two items of the same name") << itemA + itemA << QByteArrayList {expectA, expectA};
    // The e is written as \x65 because a hex escape takes in every hex digit that follows it, so
    // "\xe9e" would be one escape and not two characters. The bytes above 127 must come through
    // without conversion.
    QTest::newRow("bytes kept as they are")
        << Crlf({"\xe9p\xe9\x65 \x81", "M", "1", "2", "\xbd p.", "\xab\xf8\xae", "", ""})
        << QByteArrayList {E("\xe9p\xe9\x65 \x81", 6, 1, 2, "\xbd p.", {"\xab\xf8\xae"})};
}

void TestTextFile::read()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, items);
    TItemTable table;
    table.Append(TItemRec {}); // the import empties the table first
    const TTextReadResult result = Parse(text, table);
    // Compares the whole table at once, so a wrong field, a missing item and an additional one all
    // fail here with both texts shown.
    QCOMPARE(Describe(table), items.join('\n'));
    // Added counts the items of this import. The empty record appended above must be gone from the
    // table for the two numbers to match.
    QCOMPARE(result.Added, table.Count());
    QCOMPARE(result.NumberErrorLine, 0);
    QVERIFY(!result.TableFull);
    CheckRecords(table);
    QVERIFY(m_notes.errors.isEmpty()); // the import itself never shows a message
}

void TestTextFile::kinds_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");

    // Both strings are indexed by kind: position k holds a character that selects kind k, so each
    // must have KindCount characters. For example '1' and 'A' give 0, '0' and 'P' give 9, '!' and
    // 'R' give 10. A new kind needs a character at the end of both.
    const QByteArray digits = "1234567890!@#$%^&";
    const QByteArray letters = "ABCTHJMUOPRDLVWNI";
    for (int k = 0; k < KindCount; ++k) {
        QTest::addRow("%c", digits[k]) << digits.mid(k, 1) << k;
        QTest::addRow("%c", letters[k]) << letters.mid(k, 1) << k;
    }
    // Letters are matched in upper case only. A character that selects nothing gives kind 0 and is
    // no error.
    QTest::newRow("lower-case r") << QByteArray("r") << 0;
    QTest::newRow("Ring gives Ring") << QByteArray("Ring") << 10;
    QTest::newRow("Wand gives Wand") << QByteArray("Wand") << 14;
    // W stands for kind 14, whatever word follows it, so a line reading "Weapon" gives 14. Kind 15
    // needs the letter N, as the next row shows.
    QTest::newRow("Weapon gives Wand") << QByteArray("Weapon") << 14;
    QTest::newRow("N gives Weapon") << QByteArray("N") << 15;
    // Blanks before the kind letter are not passed over, unlike those before a number.
    QTest::newRow("blank before the letter") << QByteArray(" R") << 0;
    QTest::newRow("other letter Z") << QByteArray("Z") << 0;
    QTest::newRow("punctuation *") << QByteArray("*") << 0;
    QTest::newRow("accented capital") << QByteArray("\xc1") << 0;
}

void TestTextFile::kinds()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    TItemTable table;
    Parse(Crlf({"Item", line, "1", "2", "s", "", ""}), table);
    QCOMPARE(Describe(table), E("Item", kind, 1, 2, "s"));
}

void TestTextFile::numbers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("0") << QByteArray("0") << true << 0;
    QTest::newRow("plus sign") << QByteArray("+12") << true << 12;
    QTest::newRow("minus sign") << QByteArray("-50") << true << -50;
    QTest::newRow("leading zeros") << QByteArray("0042") << true << 42;
    QTest::newRow("leading blanks") << QByteArray("   42") << true << 42;
    // A dollar sign marks a hex number: $1F4 is 1 * 256 + 15 * 16 + 4 = 500. A sign goes in front
    // of the dollar, never behind it.
    QTest::newRow("hex upper") << QByteArray("$1F4") << true << 500;
    QTest::newRow("hex lower") << QByteArray("$1f4") << true << 500;
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16;
    QTest::newRow("plus hex") << QByteArray("+$A") << true << 10;
    QTest::newRow("500 gp") << QByteArray("500 gp") << true << 500;
    QTest::newRow("500 tab gp") << QByteArray("500\tgp") << true << 500;
    QTest::newRow("largest") << QByteArray("2147483647") << true << INT32_MAX;
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << INT32_MIN;
    QTest::newRow("largest hex") << QByteArray("$7FFFFFFF") << true << INT32_MAX;
    // The range is checked on the signed result, so -$80000000 is the smallest 32-bit value while
    // $80000000 without the sign is one too large.
    QTest::newRow("smallest hex") << QByteArray("-$80000000") << true << INT32_MIN;
    // The 5 is character 33 and is cut off, which leaves 32 zeros and the value 0. Read in full,
    // the line would give 5.
    QTest::newRow("33 characters: the first 32 count") << QByteArray(32, '0') + '5' << true << 0;

    // Digits must be followed by a blank, a tab or the end of the line. A letter directly behind
    // them makes the whole number invalid instead of ending it.
    QTest::newRow("500gp") << QByteArray("500gp") << false << 0;
    QTest::newRow("12a") << QByteArray("12a") << false << 0;
    QTest::newRow("one over the largest") << QByteArray("2147483648") << false << 0;
    QTest::newRow("one under the smallest") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("hex over the largest") << QByteArray("$80000000") << false << 0;
    // Eight F digits are not wrapped round to -1; a value beyond the largest one is an error in
    // hex as in decimal.
    QTest::newRow("$FFFFFFFF") << QByteArray("$FFFFFFFF") << false << 0;
    QTest::newRow("far too many digits") << QByteArray("99999999999999999999") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("sign alone") << QByteArray("+") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-1") << false << 0;
    QTest::newRow("sign after dollar") << QByteArray("$-1") << false << 0;
    QTest::newRow("not a hex digit") << QByteArray("$G") << false << 0;
    QTest::newRow("0x prefix") << QByteArray("0x10") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.5") << false << 0;
    QTest::newRow("thousands comma") << QByteArray("1,000") << false << 0;
    QTest::newRow("word") << QByteArray("lots") << false << 0;
}

// Puts the line under test in the place of the GP value, with a complete second item behind it.
// For a valid number both items must appear, which shows that reading goes on in the right place.
// For a bad one the second item must be absent.
void TestTextFile::numbers()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    QFETCH(int, value);
    TItemTable table;
    const TTextReadResult result
        = Parse(Crlf({"Item", "M", line, "7", "src", "d", "", "", "Next", "M", "1", "2", "s", "", ""}), table);
    if (valid) {
        QCOMPARE(Describe(table), E("Item", 6, value, 7, "src", {"d"}) + '\n' + E("Next", 6, 1, 2, "s"));
        QCOMPARE(result.NumberErrorLine, 0);
    } else {
        // The item is kept with both values 0, no source, no description; nothing more is read.
        QCOMPARE(Describe(table), E("Item", 6, 0, 0, ""));
        QCOMPARE(result.NumberErrorLine, 3);
        QCOMPARE(result.Added, 1);
    }
}

void TestTextFile::numberError_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("items");
    QTest::addColumn<int>("line");

    QFile fixture(Fixture("number_error.txt"));
    // If the fixture can't be opened, the function returns here before it adds a row.
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QTest::newRow("bad GP of the second item")
        << fixture.readAll()
        << QByteArrayList {E("Ring of Warmth", 10, 5000, 1000, "Tome of Examples p. 12",
                             {"The wearer feels no cold.", "", "It also resists fire."}),
                           E("Bad Value", 14, 0, 0, "")}
        << 13;
    // Fields read before the error are kept, so the GP value is 500. The XP value stays 0, and the
    // source and everything after it are not read.
    QTest::newRow("bad XP: the GP value stands")
        << Crlf({"A", "R", "500", "lots", "src", "desc", "", "", "B", "R", "1", "2", "s", "", ""})
        << QByteArrayList {E("A", 10, 500, 0, "")} << 4;
    QTest::newRow("empty kind line, source read as the XP value")
        << Crlf({"No kind", "", "100", "200", "Source text", "d", "", ""})
        << QByteArrayList {E("No kind", 0, 200, 0, "")} << 5;
    QTest::newRow("bad number after empty lines")
        << Crlf({"A", "R", "", "", "x1", "2", "s", "", ""}) << QByteArrayList {E("A", 10, 0, 0, "")} << 5;
    // None of the 40 lines, nor the complete item B behind them, may turn up in the table: after a
    // number error the import stops and doesn't look for the next item.
    QTest::newRow("long text after the bad number")
        << Crlf(QByteArrayList {"A", "R", "bad", "2", "s"} + QByteArrayList(40, QByteArray(60, 'd'))
                + QByteArrayList {"", "", "B", "R", "1", "2", "s", "", ""})
        << QByteArrayList {E("A", 10, 0, 0, "")} << 3;
    QTest::newRow("CR-only line ends") << QByteArray("A\rR\r500\rbad\rs\r\r\r")
                                       << QByteArrayList {E("A", 10, 500, 0, "")} << 4;
    QTest::newRow("LF-only line ends") << QByteArray("A\nR\n500\nbad\ns\n\n\n")
                                       << QByteArrayList {E("A", 10, 500, 0, "")} << 4;
    QTest::newRow("empty lines ended by LF and CR LF before the bad number")
        << QByteArray("A\nR\n\n\r\n\nx1\r\n2\ns\n\n\n") << QByteArrayList {E("A", 10, 0, 0, "")} << 6;
}

void TestTextFile::numberError()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, items);
    QFETCH(int, line);
    TItemTable table;
    const TTextReadResult result = Parse(text, table);
    QCOMPARE(Describe(table), items.join('\n'));
    QCOMPARE(result.NumberErrorLine, line);
    // The item with the bad number counts as added, both here and in the message checked below.
    QCOMPARE(result.Added, int(items.size()));
    QVERIFY(m_notes.errors.isEmpty());

    // The same text is now opened from a file. Parsing alone gave no message, so the one expected
    // next comes from reporting the open.
    QVERIFY(OpenAndReport(text));
    QCOMPARE(m_notes.errors.size(), 1);
    const QString& message = m_notes.errors[0];
    QVERIFY2(message.contains(QStringLiteral("line %1,").arg(line)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("%1 item(s)").arg(items.size())), qPrintable(message));
}

void TestTextFile::workArea_data()
{
    QTest::addColumn<QByteArray>("more"); // lines after 117 lines of 254 characters (29835 bytes)
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("descLen");
    QTest::addColumn<bool>("cut");

    // A stored line takes its length plus one byte. The 117 lines take 117 * 255 = 29835 bytes,
    // and 164 + 1 more make exactly 30000.
    QTest::newRow("exactly 30000 bytes") << Lines(1, 164) << 118 << 30000 << false;
    QTest::newRow("one byte over") << Lines(1, 165) << 117 << 29835 << true;
    // After the first line that doesn't fit nothing more is added, even though the single
    // character would still have room in the remaining 165 bytes.
    QTest::newRow("a short line after the cut stays out") << Lines(1, 200) + Lines(1, 1) << 117 << 29835 << true;
    // The empty line takes one byte and the other 163 + 1, again 165 in total, which gives 119
    // entries.
    QTest::newRow("empty line and a line that fit") << "\r\n" + Lines(1, 163) << 119 << 30000 << false;
    // The empty line alone would fit, but the line after it doesn't: 1 + 165 is one byte too many.
    // The empty line is then left out as well, so a cut description doesn't end in one.
    QTest::newRow("empty line and a line that do not") << "\r\n" + Lines(1, 164) << 117 << 29835 << true;
    QTest::newRow("many more lines and paragraphs") << Lines(50, 250) + "\r\n" + Lines(50, 250) << 117 << 29835 << true;
}

void TestTextFile::workArea()
{
    QFETCH(QByteArray, more);
    QFETCH(int, entries);
    QFETCH(int, descLen);
    QFETCH(bool, cut);
    // The item behind the huge one shows that the rest of a cut description is read past up to its
    // two empty lines. Otherwise the leftover lines would be taken as names.
    const QByteArray text = Crlf({"Huge", "B", "1", "1", "src"}) + Lines(117, 254) + more + "\r\n\r\n"
        + Crlf({"Next", "M", "1", "2", "s", "d", "", ""});
    TItemTable table;
    const TTextReadResult result = Parse(text, table);
    QCOMPARE(table.Count(), 2);
    QCOMPARE(int(table[0].DescLen()), descLen);
    QCOMPARE(int(UnpackDescriptionBlock(table[0].Desc, false).size()), entries);
    // Counts descriptions that were cut, not lines left out. The row with about a hundred lines
    // too many also gives 1.
    QCOMPARE(result.CutDescriptions, cut ? 1 : 0);
    // The description is cut at a whole line; reading goes on after its two empty lines.
    const std::vector<AnsiString> lines = UnpackDescriptionBlock(table[0].Desc, false);
    for (int i = 0; i < 117; ++i)
        QCOMPARE(lines[std::size_t(i)], AnsiString(254, char('A' + i % 26)));
    QCOMPARE(Describe(table).split('\n').at(1), E("Next", 6, 1, 2, "s", {"d"}));
    CheckRecords(table);
}

void TestTextFile::tableLimit_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<bool>("full");

    QTest::newRow("as many items as a list holds") << MaxItems << QByteArray() << false;
    // The limit is reported when an item has no room. A last name line makes no item, so the full
    // table alone isn't an error.
    QTest::newRow("a full list's items and a last name line") << MaxItems << QByteArray("Lonely\r\n") << false;
    QTest::newRow("one item more") << MaxItems + 1 << QByteArray() << true;
    QTest::newRow("500 items more") << MaxItems + 500 << QByteArray() << true;
}

void TestTextFile::tableLimit()
{
    QFETCH(int, items);
    QFETCH(QByteArray, tail);
    QFETCH(bool, full);
    QByteArray text;
    // The number in the name and in the GP value tells which items were kept.
    for (int i = 0; i < items; ++i)
        text += Crlf({"Item " + QByteArray::number(i), "M", QByteArray::number(i), "1", "s", "", ""});
    text += tail;
    TItemTable table;
    const TTextReadResult result = Parse(text, table);
    QCOMPARE(table.Count(), MaxItems);
    QCOMPARE(result.Added, MaxItems);
    // The last place holds item MaxItems - 1, so the surplus is dropped from the end of the text
    // and earlier items are not overwritten.
    QCOMPARE(table[MaxItems - 1].Name, "Item " + std::to_string(MaxItems - 1));
    QCOMPARE(table[MaxItems - 1].GPValue, MaxItems - 1);
    QCOMPARE(result.TableFull, full);

    QVERIFY(OpenAndReport(text));
    if (full) {
        QCOMPARE(m_notes.errors.size(), 1);
        // The number is written out as the user would read it. It has to change together with
        // MaxItems.
        QVERIFY2(m_notes.errors[0].contains(QStringLiteral("(100000 items)")), qPrintable(m_notes.errors[0]));
    } else {
        QVERIFY(m_notes.errors.isEmpty());
    }
}

// The reader looks for line ends and copies description lines many bytes at a
// time: the same items must come out wherever the text's bytes fall relative
// to those blocks and to the end of the buffer. Leading CR-only empty lines
// shift the text by one byte each and change nothing else.
void TestTextFile::lineEndsAtEveryAlignment_data()
{
    QTest::addColumn<QByteArray>("tail");

    // The five endings all give the description "final line". Missing, single and double empty
    // lines at the end of the text must make no difference, also where the last byte is a CR with
    // nothing after it.
    QTest::newRow("last line without a line end") << QByteArray("final line");
    QTest::newRow("CR as the last byte") << QByteArray("final line\r");
    QTest::newRow("CR LF as the last bytes") << QByteArray("final line\r\n");
    QTest::newRow("one empty line at the end") << QByteArray("final line\r\n\r\n");
    QTest::newRow("two empty lines at the end") << QByteArray("final line\r\n\r\n\r\n");
}

void TestTextFile::lineEndsAtEveryAlignment()
{
    QFETCH(QByteArray, tail);
    // Lines around block sizes (16, 64, 128 bytes) and the 255-byte split, and
    // enough text to span many blocks.
    QByteArrayList longLines;
    // The lengths go round 120, 121 and 122, so with their CR LF the lines start at changing
    // offsets within a block, and they fill more than 8192 bytes.
    for (int i = 0; i < 70; ++i)
        longLines << QByteArray(120 + i % 3, char('A' + i % 26));
    const QByteArrayList lengths
        = {QByteArray(1, 'a'),   QByteArray(127, 'b'), QByteArray(128, 'c'), QByteArray(129, 'd'), "",
           QByteArray(254, 'e'), QByteArray(255, 'f'), QByteArray(256, 'g'), QByteArray(300, 'h')};
    // The three items cover CR LF lines, CR-only lines with one LF among them, and an item that
    // runs into the end of the text.
    const QByteArray text
        = Crlf(QByteArrayList {"Long lines", "W", "12", "34", "src"} + lengths + longLines + QByteArrayList {"", ""})
        + "CR only\rR\r5\r6\rs2\rline one\r\rline\ntwo\r\r\r" + "Last\r\nM\r\n7\r\n8\r\ns3\r\n" + tail;
    QVERIFY(text.size() > 2 * 4096);

    // Lines without blanks over 255 bytes are cut there, the rest a line of its own.
    const QByteArrayList cutLengths
        = {QByteArray(1, 'a'),   QByteArray(127, 'b'), QByteArray(128, 'c'), QByteArray(129, 'd'), "",
           QByteArray(254, 'e'), QByteArray(255, 'f'), QByteArray(255, 'g'), QByteArray(1, 'g'),   QByteArray(255, 'h'),
           QByteArray(45, 'h')};
    const QByteArray expected = QByteArrayList {E("Long lines", 14, 12, 34, "src", cutLengths + longLines),
                                                E("CR only", 10, 5, 6, "s2", {"line one", "", "line", "two"}),
                                                E("Last", 6, 7, 8, "s3", {"final line"})}
                                    .join('\n');
    // Shifts from 0 to 199 bytes move the text through more than one whole block of 128 bytes.
    for (int shift = 0; shift < 200; ++shift) {
        TItemTable table;
        const TTextReadResult result = Parse(QByteArray(shift, '\r') + text, table);
        const QByteArray got = Describe(table);
        // One plain comparison is used instead of several QCOMPAREs so that the failure message
        // can name the shift at which it happened.
        if (got != expected || result.Added != 3 || result.NumberErrorLine != 0 || result.CutDescriptions != 0)
            QFAIL(qPrintable(QStringLiteral("shifted by %1 bytes").arg(shift)));
    }
}

// A Ctrl-Z directly after a CR ends the text there, wherever it falls.
void TestTextFile::ctrlZAfterLineEnd_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("items");

    const QByteArray next = "\r\n\r\nB\r\nM\r\n1\r\n2\r\ns\r\n\r\n\r\n";
    QTest::newRow("after a description line")
        << "A\r\nM\r\n1\r\n2\r\ns\r\nd\r\x1a" + next << QByteArrayList {E("A", 6, 1, 2, "s", {"d"})};
    // The text ends after the first empty line and the second CR. Empty lines at the end of a
    // description are not kept, so "d" is its only entry.
    QTest::newRow("after the first empty line of the two")
        << "A\r\nM\r\n1\r\n2\r\ns\r\nd\r\n\r\x1a" + next << QByteArrayList {E("A", 6, 1, 2, "s", {"d"})};
    QTest::newRow("after the name line") << "A\r\x1aM\r\n1\r\n2\r\ns\r\n" + next << QByteArrayList {};
    // The literal is split behind \x1a because the digit 5 would otherwise be taken as part of the
    // hex escape.
    QTest::newRow("after the kind line") << "A\r\nM\r\x1a"
                                            "5\r\n6\r\ns\r\n"
            + next << QByteArrayList {E("A", 6, 0, 0, "")};
    QTest::newRow("after the XP line") << "A\r\nM\r\n1\r\n2\r\x1as\r\n" + next << QByteArrayList {E("A", 6, 1, 2, "")};
    // The Ctrl-Z ends the number as a blank would, so 2 is valid and not a number with a bad
    // character behind it.
    QTest::newRow("right after a number")
        << "A\r\nM\r\n1\r\n2\x1a\r\ns\r\n" + next << QByteArrayList {E("A", 6, 1, 2, "")};
    QTest::newRow("after a source without LF")
        << "A\r\nM\r\n1\r\n2\r\ns\r\x1a" + next << QByteArrayList {E("A", 6, 1, 2, "s")};
}

void TestTextFile::ctrlZAfterLineEnd()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, items);
    // The shifts 0 to 129 put the CR and the Ctrl-Z on both sides of a block's end, including the
    // case where they are in different blocks.
    for (int shift = 0; shift < 130; ++shift) {
        TItemTable table;
        const TTextReadResult result = Parse(QByteArray(shift, '\r') + text, table);
        if (Describe(table) != items.join('\n') || result.Added != int(items.size()) || result.NumberErrorLine != 0)
            QFAIL(qPrintable(
                QStringLiteral("shifted by %1 bytes: %2").arg(shift).arg(QString::fromLatin1(Describe(table)))));
    }
}

// The line a number error names counts every line end before it, however
// many empty lines come first and wherever they put the bad number.
void TestTextFile::numberErrorLineAtEveryAlignment()
{
    QByteArray before;
    // The description lines grow from 100 to 129 bytes, so the items don't repeat at a fixed
    // distance and their line ends fall at different places in a block.
    for (int i = 0; i < 30; ++i)
        before += Crlf({"Item " + QByteArray::number(i), "M", "1", "2", "s", QByteArray(100 + i, 'x'), "", ""});
    const QByteArray bad = Crlf({"Bad", "R", "500", "lots", "src", "", ""});
    // Each of the 30 items takes 8 lines: five fields, one description line and two empty ones.
    // The bad XP value is the fourth line of the next item, 30 * 8 + 4 = 244.
    const int lineOfBad = 30 * 8 + 4;
    for (int shift = 0; shift < 150; ++shift) {
        TItemTable table;
        const TTextReadResult result = Parse(QByteArray(shift, '\r') + before + bad, table);
        if (result.NumberErrorLine != lineOfBad + shift || result.Added != 31 || table[30].GPValue != 500)
            QFAIL(qPrintable(QStringLiteral("shifted by %1 bytes: line %2").arg(shift).arg(result.NumberErrorLine)));
    }
}

// Both ways of finding line ends give every CR and Ctrl-Z, in order, and
// nothing else, whatever the length and whatever else the bytes hold.
void TestTextFile::lineEndFinders_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("no line end in 200 bytes") << QByteArray(200, 'x');
    QTest::newRow("only CRs, 130 of them") << QByteArray(130, '\r');
    QTest::newRow("only Ctrl-Zs, 64 of them") << QByteArray(64, '\x1a');
    // Positions 63 and 64 are the two sides of the boundary between the first and the second 64
    // bytes.
    QTest::newRow("last byte of a block") << QByteArray(63, 'x') + '\r' + QByteArray(70, 'y');
    QTest::newRow("first byte of the second block") << QByteArray(64, 'x') + '\r';
    // 0x8d, 0x9a and 0x8a are CR, Ctrl-Z and LF with the top bit set, and several others are next
    // to them in value. A comparison that is signed, masked or by range would report them. Of the
    // 11 bytes only the LF and the CR are line ends.
    QTest::newRow("bytes above 127 and other controls are no line ends")
        << QByteArray("\n\x8d\x9a\xff\x0c\x0e\x19\x1b\r\x0b\x8a", 11).repeated(20);
    QTest::newRow("only LFs, 100 of them") << QByteArray(100, '\n');
    // The CR is byte 63 and its LF byte 64, so the LF must be recognised as part of a line end
    // from the block before. Searched from the start, the positions are 63, 125, 126 and 128.
    QTest::newRow("CR LF across a block's end") << QByteArray(63, 'x') + "\r\n" + QByteArray(60, 'y') + "\n\r\n\r";
    // The fixed seed makes the same rows on every run, so a failing row can be repeated.
    QRandomGenerator random(7);
    for (int size : {1, 15, 63, 64, 65, 127, 128, 129, 1000, 5000}) {
        for (int density : {2, 10, 60}) {
            QByteArray bytes(size, '\0');
            for (char& c : bytes) {
                const int r = int(random.bounded(density));
                // Two of the density values give a line end: one a CR, the other a Ctrl-Z or an
                // LF. With density 2 no other bytes occur, which tests long runs of line ends.
                // Other bytes are drawn from all 256 values and can happen to be a line end too.
                c = r == 0 ? '\r' : r == 1 ? (random.bounded(2) ? '\x1a' : '\n') : char(random.bounded(256));
            }
            QTest::addRow("random, %d bytes, one in %d a line end", size, density / 2) << bytes;
        }
    }
}

void TestTextFile::lineEndFinders()
{
    QFETCH(QByteArray, bytes);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    for (const bool portable : {false, true}) {
        // Every start, so that the bytes fall on every alignment.
        for (std::size_t from = 0; from < std::min<std::size_t>(size, 70) || from == 0; ++from) {
            // In the densest case each byte is a line end, so there is one entry for each, with
            // LineEndSlack more. The vector is cut to the returned count before it is compared.
            std::vector<std::uint32_t> found(size + LineEndSlack);
            const std::size_t count = portable ? FindLineEndsPortable(data + from, size - from, found.data())
                                               : FindLineEnds(data + from, size - from, found.data());
            found.resize(count);
            // An LF right after a CR belongs to its line end; the first byte follows nothing.
            std::vector<std::uint32_t> want;
            // Positions count from the start of the search and not from the start of the bytes.
            // When the search starts at an LF, that LF counts even if the byte before it is a CR,
            // because the finder isn't given that byte.
            for (std::size_t i = from; i < size; ++i)
                if (data[i] == '\r' || data[i] == '\x1a' || (data[i] == '\n' && (i == from || data[i - 1] != '\r')))
                    want.push_back(std::uint32_t(i - from));
            if (found != want)
                QFAIL(qPrintable(QStringLiteral("%1, from byte %2: %3 line ends, expected %4")
                                     .arg(portable ? QStringLiteral("portable") : QStringLiteral("chosen"))
                                     .arg(from)
                                     .arg(count)
                                     .arg(want.size())));
            if (size == 0)
                break;
        }
    }
}

// A file is read a buffer at a time. Whatever falls on the end of a buffer
// (a line, a CR with its LF after it, a number, a long line, a Ctrl-Z, a bad
// number), the items are those of the same bytes read in one piece.
void TestTextFile::fileReadAcrossBufferEnds_data()
{
    QTest::addColumn<QByteArray>("ending");

    QTest::newRow("items to the end") << QByteArray();
    // The error's line number has to count the lines of every buffer read so far, not just those
    // of the current one.
    QTest::newRow("a bad number after the first buffer") << Crlf({"Bad", "R", "12x", "1", "s", "d", "", ""});
    // The Ctrl-Z comes right after a CR, where the reader has to look at the next byte to see
    // whether an LF follows.
    QTest::newRow("a Ctrl-Z after the first buffer") << QByteArray("Cut\r\nM\r\n1\r\n2\r\ns\r\nd\r\x1aN\r\nM\r\n");
}

void TestTextFile::fileReadAcrossBufferEnds()
{
    QFETCH(QByteArray, ending);
    // A unit of about 500 bytes that holds every kind of line, repeated past
    // the first buffer; shifting it by up to its own length puts each of its
    // bytes on the buffer's end once.
    QByteArray unit = Crlf({"Name", "R", "-$1F", " 42 ", "src", "line one", "", "line\ntwo"}) + "short\r"
        + QByteArray(140, 'L') + "\r\n" + QByteArray(260, 'M') + "\r\n\r\n\r\n";
    QByteArray body;
    // The body stays up to 2000 bytes short of the capacity, and the leading CRs make up the rest.
    // That way the shifts move the end of the first buffer over the last unit and the ending.
    while (body.size() < int(TFileReader::Capacity) - 2000)
        body += unit;
    QByteArray after;
    for (int i = 0; i < 4; ++i)
        after += unit;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("items.txt"));
    // Steps of 97 bytes lead quickly to 1940, then single steps run up to 2461. These 522
    // neighbouring shifts are more than the 462 bytes of a unit.
    for (int shift = 0; shift < unit.size() + 2000; shift += shift < 1900 ? 97 : 1) {
        const QByteArray text = QByteArray(shift, '\r') + body + ending + after;
        QVERIFY(WriteBytes(path, text));
        TItemTable fromFile;
        const TTextReadResult read = ReadTextFileInto(path, fromFile);
        TItemTable inMemory;
        const TTextReadResult parsed = Parse(text, inMemory);
        QVERIFY(!read.Error);
        // Makes sure that the comparison below is about a real number of items and can't pass with
        // two nearly empty tables.
        QVERIFY(parsed.Added > 200);
        // The result from memory is the expected one here. Whether it is right in itself is the
        // business of the other tests.
        if (!(fromFile == inMemory) || read.Added != parsed.Added || read.NumberErrorLine != parsed.NumberErrorLine
            || read.CutDescriptions != parsed.CutDescriptions)
            QFAIL(qPrintable(
                QStringLiteral("shifted by %1 bytes: %2 items read, %3 expected; error line %4, %5; cut %6, %7")
                    .arg(shift)
                    .arg(read.Added)
                    .arg(parsed.Added)
                    .arg(read.NumberErrorLine)
                    .arg(parsed.NumberErrorLine)
                    .arg(read.CutDescriptions)
                    .arg(parsed.CutDescriptions)));
    }
}

// A file that opens but then cannot be read keeps nothing and says why.
void TestTextFile::readFailsAfterOpening()
{
    // Reading this process's memory from address 0 fails with an input/output error.
    const QString path = QStringLiteral("/proc/self/mem");
    // The path exists on Linux. Elsewhere the test is skipped and doesn't count as a failure.
    if (!QFile::exists(path))
        QSKIP("no /proc here");
    TItemTable table;
    table.Append(TItemRec {});
    const TTextReadResult result = ReadTextFileInto(path, table);
    QVERIFY(result.Error);
    QCOMPARE(result.Added, 0);
    // The record appended above must be gone too: a failed read leaves an empty table, not the
    // former contents.
    QCOMPARE(table.Count(), 0);
}

void TestTextFile::workedExampleFile()
{
    TItemTable table;
    const TTextReadResult result = ReadTextFileInto(Fixture("ring_of_warmth.txt"), table);
    QVERIFY(!result.Error);
    QCOMPARE(Describe(table),
             E("Ring of Warmth", 10, 5000, 1000, "Tome of Examples p. 12",
               {"The wearer feels no cold.", "", "It also resists fire."})
                 + '\n' + E("Wand of Sparks", 14, 1500, 300, "p. 7", {"Sparks fly."}));
    // Checked before the block is read, because the next line takes 49 bytes from it without a
    // look at its size.
    QCOMPARE(int(table[0].DescLen()), 49);
    const QByteArray block(reinterpret_cast<const char*>(table[0].Desc.data()), 49);
    // Each line is stored as a length byte and its text: 0x19 is 25, the zero byte is the empty
    // line and 0x15 is 21, so 26 + 1 + 22 = 49. The length is given explicitly because the literal
    // would otherwise end at the zero byte.
    QCOMPARE(block, QByteArray("\x19The wearer feels no cold.\x00\x15It also resists fire.", 49));
}

void TestTextFile::readTextFileEmptiesTable()
{
    // These records must be gone after the read. If the import appended, the count would be 7 and
    // not 2.
    for (int i = 0; i < 5; ++i)
        Catalogue().Items.Append(TItemRec {});
    // ReadTextFile gets no path of its own and takes the file name from the catalogue, so this has
    // to be set before the call.
    Catalogue().CurrentFileName = Fixture("ring_of_warmth.txt");
    const TTextReadResult result = ReadTextFile(Catalogue());
    QVERIFY(!result.Error);
    QCOMPARE(Catalogue().ItemCount(), 2);
    QCOMPARE(Catalogue().Items[1].Name, AnsiString("Wand of Sparks"));
    TItemTable again;
    // A second way of opening the same file, into a table of its own, must succeed without any
    // message.
    QVERIFY(ReportOpen(ReadItemFile(Catalogue().CurrentFileName, TImportFormat::Text, again)));
    QVERIFY(m_notes.errors.isEmpty());
}

void TestTextFile::missingFile()
{
    TItemTable table;
    table.Append(TItemRec {});
    const TTextReadResult result = ReadTextFileInto(Fixture("no_such_file.txt"), table);
    // The code and its text are checked separately: 2 is the code for a missing file, and the
    // message is what a user would be shown.
    QCOMPARE(result.Error.Code, 2);
    QCOMPARE(result.Error.Message(), QStringLiteral("File not found"));
    // Even when the file can't be opened, the table is emptied and the record appended above
    // doesn't stay.
    QCOMPARE(table.Count(), 0);
    QCOMPARE(result.Added, 0);
}

// Runs the tests with a QCoreApplication and no window system. The moc output is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTextFile)
#include "test_textfile.moc"
