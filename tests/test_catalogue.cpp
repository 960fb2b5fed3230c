// Tests of the item store: description blocks, the shared text routines, Windows-1252 at the edge, the item table.
#include "TestCatalogue.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/ItemTable.h"
#include "catalogue/ListOrder.h"
#include "search/Filters.h"
#include "search/TextSearch.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

// The address checker's build: the checks below ask it what it knows.
#if defined(__SANITIZE_ADDRESS__)
#define TEST_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the checker with __SANITIZE_ADDRESS__, Clang answers through __has_feature. The
// question is nested in an #if of its own because a compiler without __has_feature could not parse
// the call, even behind a defined() test on the same line.
#define TEST_ADDRESS_CHECKED 1
#endif
#endif
#if defined(TEST_ADDRESS_CHECKED)
#include <sanitizer/asan_interface.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<AnsiString>;
// QTest::addColumn and QFETCH carry their values as meta types, so the column types of the tables
// below have to be declared before they are used there.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(AnsiString)
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Takes ints so that a list can mix lengths, characters and values above 127, and can hold a char
// variable, as in tableDelete, without a narrowing error. B({2, 'a', 'b'}) gives the bytes 2, 97,
// 98.
Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The same for text. A hex escape in a string literal would swallow a following letter from a to
// f; a list of numbers has no such trap.
AnsiString S(std::initializer_list<int> values)
{
    AnsiString out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Puts each line in brackets as hex, so that empty lines and blanks at line ends show up in a
// failure message: "ab" and an empty line give [61 62][].
QByteArray Show(const Lines& lines)
{
    QByteArray out;
    for (const AnsiString& line : lines)
        out += '[' + QByteArray::fromStdString(line).toHex(' ') + ']';
    return out;
}

// A table of shown records named after `names`, in that order.
TItemTable NamedTable(const QStringList& names)
{
    TItemTable table;
    for (const QString& name : names) {
        TItemRec r;
        r.SetName(UnicodeToAnsi(name));
        // ListOrder leaves out records that are not shown, so the order tests need this set.
        r.Shown = true;
        table.Append(r);
    }
    return table;
}

// A block of entries with the given line lengths, each line of one repeated letter.
Lines LinesOfLengths(const std::vector<int>& lengths)
{
    // The letter follows the line's index and starts over after 26 lines. Neighbouring lines
    // therefore differ, and a line lost or moved by one shows up when the lines are compared.
    Lines lines;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        lines.emplace_back(static_cast<std::size_t>(lengths[i]), static_cast<char>('A' + i % 26));
    return lines;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds. Some tests
// work on the shared Catalogue(), which they clear or replace themselves before they fill it; the
// others build tables or catalogues of their own.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void unpack_data();
    void unpack();
    void displayMapping();
    void pack_data();
    void pack();
    void packLimit_data();
    void packLimit();
    void splitParagraph_data();
    void splitParagraph();
    void joinStoredLines_data();
    void joinStoredLines();
    void paragraphsReadBackAsStored_data();
    void paragraphsReadBackAsStored();
    void paragraphsReadBackAsStoredForAnyLines();
    void paragraphsCutAtTheLimit();
    void upperCaseStr_data();
    void upperCaseStr();
    void upperCaseEveryByte();
    void replaceChar_data();
    void replaceChar();
    void cp1252Bytes_data();
    void cp1252Bytes();
    void cp1252RoundTrip();
    void cp1252Unencodable_data();
    void cp1252Unencodable();
    void namesAndSourcesCut();
    void tableLimit();
    void tableDelete_data();
    void tableDelete();
    void freeAllItems();
    void descBlockCopiesShare();
    void descChunksKeepEveryBlock();
    void checkerSeesChunkedBlocks_data();
    void checkerSeesChunkedBlocks();
    void checkerCatchesMisuse_data();
    void checkerCatchesMisuse();
    void listOrder_data();
    void listOrder();
    void listOrderLeavesHiddenOut();
    void listOrderKeptBetweenCalls();
    void findItemByName_data();
    void findItemByName();
    void newCatalogueStartsEmpty();
    void changedSignal_data();
    void changedSignal();
    void catalogueHistoryEditsItsOwnTable();
};

// A block is a run of entries, each a length byte followed by that many bytes of text. So 2 'a'
// 'b' 0 1 'c' holds the lines "ab", "" and "c", and a block of no bytes holds no lines, unlike the
// single byte 0, which is one empty line.
void TestCatalogue::unpack_data()
{
    QTest::addColumn<Bytes>("block");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<bool>("sound"); // the entries add up to DescLen

    QTest::newRow("DescLen 0: no lines") << Bytes {} << Lines {} << true;
    QTest::newRow("single zero: one empty line") << B({0}) << Lines {""} << true;
    QTest::newRow("ab, empty, c") << B({2, 'a', 'b', 0, 1, 'c'}) << Lines {"ab", "", "c"} << true;
    QTest::newRow("trailing empty entries") << B({1, 'x', 0, 0}) << Lines {"x", "", ""} << true;
    // The entry claims 10 bytes where two remain, so it is read as "xy". Packing that line writes
    // the length 2, not 10, and for this reason the block does not come back the same and is
    // marked as not sound.
    QTest::newRow("last entry cut to what remains") << B({2, 'a', 'b', 10, 'x', 'y'}) << Lines {"ab", "xy"} << false;
    // A length byte with nothing after it still counts as a line, an empty one, and would be
    // packed again as 0 instead of 200.
    QTest::newRow("last length byte alone") << B({2, 'a', 'b', 200}) << Lines {"ab", ""} << false;
    QTest::newRow("first entry longer than the block") << B({255, 'q'}) << Lines {"q"} << false;
    Bytes full(256, 'z');
    full[0] = 255;
    QTest::newRow("one 255-byte entry") << full << Lines {AnsiString(255, 'z')} << true;
    QTest::newRow("bytes kept as stored") << B({3, 0xE9, 0x81, 0x0A}) << Lines {S({0xE9, 0x81, 0x0A})} << true;
}

void TestCatalogue::unpack()
{
    QFETCH(Bytes, block);
    QFETCH(Lines, lines);
    QFETCH(bool, sound);
    TItemRec item;
    item.Desc = block;
    const Lines got = UnpackDescription(item);
    QVERIFY2(got == lines, Show(got).constData());
    // Reading with and without the display mapping must agree here, because none of the rows
    // contains a byte that the mapping changes (171, 174 or 248).
    QVERIFY(UnpackDescriptionBlock(block, false) == lines);
    // Packing what a sound block unpacks to gives the block back.
    QCOMPARE(PackDescription(lines).Block == block, sound);
}

void TestCatalogue::displayMapping()
{
    TItemRec item;
    // Holds the three bytes that change for display: 171 and 174 both become 189, and 248 becomes
    // 176. The bytes 189 and 176 stay as they are, so the mapping cannot be undone from its
    // result.
    item.Desc = B({5, 171, 174, 248, 189, 176, 3, 'a', 171, 'b'});
    // A copy taken before unpacking, to show that the mapping works on the lines handed out and
    // leaves the record's own bytes alone.
    const Bytes stored(item.Desc.begin(), item.Desc.end());

    QVERIFY(UnpackDescription(item) == (Lines {S({189, 189, 176, 189, 176}), S({'a', 189, 'b'})}));
    QVERIFY(item.Desc == stored);
    // Without the mapping (the tool's dump) the stored bytes come out as they are.
    QVERIFY(UnpackDescriptionBlock(item.Desc, false) == (Lines {S({171, 174, 248, 189, 176}), S({'a', 171, 'b'})}));
    // Nothing applies the reverse when text is stored.
    QVERIFY(PackDescription({S({189, 176, 171})}).Block == B({3, 189, 176, 171}));
}

void TestCatalogue::pack_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Bytes>("block");

    QTest::newRow("no lines") << Lines {} << Bytes {};
    QTest::newRow("one empty line") << Lines {""} << B({0});
    QTest::newRow("ab, empty, c: six bytes") << Lines {"ab", "", "c"} << B({2, 'a', 'b', 0, 1, 'c'});
    // The expected block for the 300-character line below: the length 255, then the digits 0 to 9
    // over and over. Position 1 holds '0' and position 255 holds '4', the same characters as the
    // line's first 255.
    Bytes cut(256);
    cut[0] = 255;
    for (std::size_t i = 1; i < cut.size(); ++i)
        cut[i] = static_cast<std::uint8_t>('0' + (i - 1) % 10);
    AnsiString line300;
    for (int i = 0; i < 300; ++i)
        line300.push_back(static_cast<char>('0' + i % 10));
    QTest::newRow("300 characters: first 255") << Lines {line300} << cut;
    Bytes exact(256, 'k');
    exact[0] = 255;
    QTest::newRow("255 characters kept whole") << Lines {AnsiString(255, 'k')} << exact;
}

void TestCatalogue::pack()
{
    QFETCH(Lines, lines);
    QFETCH(Bytes, block);
    const TPackedDescription packed = PackDescription(lines);
    // Compared as hex text, so that a failure prints both blocks byte by byte.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(packed.Block.data()), qsizetype(packed.Block.size())).toHex(' '),
             QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())).toHex(' '));
    // Cut stays false even for the 300-character line. Shortening a line to 255 bytes is not
    // reported through it; packLimit shows it set when lines are left out.
    QVERIFY(!packed.Cut);
    TItemRec item;
    item.Desc = packed.Block;
    QCOMPARE(int(item.DescLen()), int(block.size()));
}

void TestCatalogue::packLimit_data()
{
    QTest::addColumn<std::vector<int>>("lengths");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("linesKept");
    QTest::addColumn<bool>("cut");

    // 117 lines of 254 characters take 29835 bytes; 165 bytes are left.
    std::vector<int> base(117, 254);
    // Copies the 117 base lines and adds more, leaving the base as it is for the next row.
    auto with = [&base](std::initializer_list<int> more) {
        std::vector<int> v = base;
        v.insert(v.end(), more);
        return v;
    };
    // A line of 164 characters takes 165 bytes with its length byte, exactly the room left: 29835
    // + 165 = 30000.
    QTest::newRow("exactly 30000 bytes") << with({164}) << 30000 << 118 << false;
    // One character more needs 166 bytes. The line is left out whole instead of being shortened,
    // so the block stays at 29835 bytes.
    QTest::newRow("one byte over") << with({165}) << 29835 << 117 << true;
    // The second extra line would need just two bytes and would fit, but packing stops at the
    // first line that does not. Otherwise the kept lines would no longer be the unbroken beginning
    // of the text.
    QTest::newRow("a short line after the cut stays out") << with({200, 1}) << 29835 << 117 << true;
    // Shortened to 255 characters, the line still takes 256 bytes, more than the 165 that are
    // left.
    QTest::newRow("long lines count as 255") << with({300}) << 29835 << 117 << true;
    // The line of 163 brings the block to 29999 bytes; an empty line costs its length byte alone
    // and takes the last one.
    QTest::newRow("empty line fills the last byte") << with({163, 0}) << 30000 << 119 << false;
}

void TestCatalogue::packLimit()
{
    QFETCH(std::vector<int>, lengths);
    QFETCH(int, size);
    QFETCH(int, linesKept);
    QFETCH(bool, cut);
    const Lines lines = LinesOfLengths(lengths);
    const TPackedDescription packed = PackDescription(lines);
    QCOMPARE(int(packed.Block.size()), size);
    QCOMPARE(packed.Cut, cut);
    // The block ends at the last whole line that fits.
    const Lines back = UnpackDescriptionBlock(packed.Block, false);
    QCOMPARE(int(back.size()), linesKept);
    for (int i = 0; i < linesKept; ++i)
        QCOMPARE(back[std::size_t(i)], lines[std::size_t(i)].substr(0, 255));
}

// Words of `word` and a blank each, to at least `size` bytes, ending in a word.
AnsiString Words(std::size_t size, std::string_view word = "word")
{
    // The size is tested before a word is added, so the text can run past it by part of a word:
    // Words(254) is exactly 254 bytes, Words(700, "lantern") is 703. The blank goes in front of a
    // word, never after the last.
    AnsiString text;
    while (text.size() < size) {
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

// The rows fix the rule for splitting: a paragraph longer than 255 bytes breaks after the last
// blank among its first 255, and that blank stays at the end of the line as the sign that the text
// goes on. Without such a blank it is cut at 255 bytes, the sign is missing, and the rest reads
// back as a separate paragraph.
void TestCatalogue::splitParagraph_data()
{
    QTest::addColumn<AnsiString>("paragraph");
    QTest::addColumn<Lines>("stored");
    QTest::addColumn<Lines>("readBack"); // the paragraphs the stored lines read back as

    QTest::newRow("empty: one empty line") << AnsiString() << Lines {""} << Lines {""};
    QTest::newRow("short") << AnsiString("Glows.") << Lines {"Glows."} << Lines {"Glows."};
    QTest::newRow("blanks at the end go") << AnsiString("Glows.  ") << Lines {"Glows."} << Lines {"Glows."};
    QTest::newRow("only blanks: an empty line") << AnsiString("   ") << Lines {""} << Lines {""};
    QTest::newRow("blanks at the start stay") << AnsiString("  Glows.") << Lines {"  Glows."} << Lines {"  Glows."};
    const AnsiString k255(255, 'k');
    QTest::newRow("255 bytes: one line") << k255 << Lines {k255} << Lines {k255};
    // 51 words of four letters and 50 blanks: 254 bytes, then " more".
    const AnsiString w254 = Words(254);
    // The rows below depend on this exact length: the blank before "more" must be byte 255, the
    // last that fits on the line.
    QCOMPARE(w254.size(), std::size_t(254));
    QTest::newRow("split after the last blank that fits")
        << w254 + " more" << Lines {w254 + " ", "more"} << Lines {w254 + " more"};
    // The first 250 bytes are fifty times "word " and end in a blank. "wordy" would end at byte
    // 255, but the blank after it would be byte 256, so the last blank that fits is still the one
    // at 250.
    QTest::newRow("a word that would pass 255 moves down whole")
        << w254.substr(0, 250) + "wordy tail" << Lines {w254.substr(0, 250), "wordy tail"}
        << Lines {w254.substr(0, 250) + "wordy tail"};
    QTest::newRow("a blank as the 255th byte ends the line")
        << AnsiString(254, 'x') + " yz" << Lines {AnsiString(254, 'x') + " ", "yz"}
        << Lines {AnsiString(254, 'x') + " yz"};
    // The line has room for 252 letters and three of the six blanks. The other three start the
    // next line, and joining the two gives all six back.
    QTest::newRow("blanks across the split stay, on both lines")
        << AnsiString(252, 'x') + "      yz" << Lines {AnsiString(252, 'x') + "   ", "   yz"}
        << Lines {AnsiString(252, 'x') + "      yz"};
    // The first line ends in a letter, so nothing tells the reader that the second belongs to it.
    // Text cut like this does not read back as one paragraph.
    QTest::newRow("no blank in 255 bytes: cut hard, the rest a paragraph of its own")
        << k255 + "kk and more" << Lines {k255, "kk and more"} << Lines {k255, "kk and more"};
    // The blanks a paragraph starts with are a place to split too, so that
    // the line goes on in the next; the 255 bytes without a blank after them
    // are cut hard.
    QTest::newRow("blanks at the start, then no blank in 255 bytes")
        << "  " + AnsiString(300, 'x') << Lines {"  ", AnsiString(255, 'x'), AnsiString(45, 'x')}
        << Lines {"  " + AnsiString(255, 'x'), AnsiString(45, 'x')};
    // The cut at 255 falls among blanks, so the first line ends in one and is joined again. The
    // second line holds the other 45 blanks and the x.
    QTest::newRow("a line of blanks only, cut hard, goes on in the next")
        << AnsiString(300, ' ') + "x" << Lines {AnsiString(255, ' '), AnsiString(45, ' ') + "x"}
        << Lines {AnsiString(300, ' ') + "x"};
    // The blank is byte 256 and does not count as a place to split. The line is cut hard, and the
    // blank moves to the start of the next paragraph.
    QTest::newRow("the first blank just past 255") << k255 + " more" << Lines {k255, " more"} << Lines {k255, " more"};
    // Byte A0 does not end a line: the cut falls 54 letters after it, at 200 + 1 + 54 = 255,
    // instead of right behind it.
    QTest::newRow("a no-break space is no blank")
        << AnsiString(200, 'x') + "\xA0" + AnsiString(100, 'y')
        << Lines {AnsiString(200, 'x') + "\xA0" + AnsiString(54, 'y'), AnsiString(46, 'y')}
        << Lines {AnsiString(200, 'x') + "\xA0" + AnsiString(54, 'y'), AnsiString(46, 'y')};
    const AnsiString long700 = Words(700, "lantern");
    Lines lines700;
    // Works out the expected lines independently of SplitParagraphs. Each "lantern " is 8 bytes,
    // so 31 of them make a line of 248, and the 703 bytes fall into 248, 248 and 207. The loop
    // needs a blank in any 255 bytes it looks at; without one, len would be 0 and it would not
    // end.
    for (std::string_view rest = long700; !rest.empty();) {
        const std::size_t len = rest.size() <= 255 ? rest.size() : rest.substr(0, 255).rfind(' ') + 1;
        lines700.emplace_back(rest.substr(0, len));
        rest.remove_prefix(len);
    }
    QCOMPARE(lines700.size(), std::size_t(3));
    // The two blanks added at the end are to vanish: they neither lengthen the last line nor come
    // back in the paragraph.
    QTest::newRow("700 bytes of words: three lines") << long700 + "  " << lines700 << Lines {long700};
}

void TestCatalogue::splitParagraph()
{
    QFETCH(AnsiString, paragraph);
    QFETCH(Lines, stored);
    QFETCH(Lines, readBack);

    // Checks three things in turn: the stored lines, the paragraphs they join to, and the same
    // through a packed block with neighbours.
    const Lines got = SplitParagraphs({paragraph});
    QVERIFY2(got == stored, Show(got).constData());
    for (std::size_t i = 0; i < got.size(); ++i) {
        QVERIFY(got[i].size() <= std::size_t(MaxLineLen));
        // Every line of a paragraph but the last ends in a blank, or was cut hard at 255.
        if (i + 1 < got.size() && readBack.size() == 1)
            QVERIFY(got[i].ends_with(' '));
    }
    const Lines joined = JoinStoredLines(got);
    QVERIFY2(joined == readBack, Show(joined).constData());
    // The same through a block, with the paragraphs around it kept apart.
    TPackedDescription packed = PackParagraphs({"Before.", paragraph, "", "After."});
    // The expected list takes in readBack, not the paragraph itself, because a hard cut turns one
    // paragraph into two or more when it is read.
    Lines expected {"Before."};
    expected.insert(expected.end(), readBack.begin(), readBack.end());
    expected.insert(expected.end(), {"", "After."});
    QVERIFY(UnpackParagraphs(packed.Block, false) == expected);
    QVERIFY(!packed.Cut);
}

// The rule for joining is the reverse of splitting: a line that ends in a blank goes on in the
// next, unless the next is empty or there is none. Blanks left at the end of a paragraph are
// dropped.
void TestCatalogue::joinStoredLines_data()
{
    QTest::addColumn<Lines>("stored");
    QTest::addColumn<Lines>("paragraphs");

    QTest::newRow("none") << Lines {} << Lines {};
    QTest::newRow("one empty line") << Lines {""} << Lines {""};
    QTest::newRow("lines without blanks at their ends stay lines")
        << Lines {"Keeps you warm.", "Even in snow."} << Lines {"Keeps you warm.", "Even in snow."};
    // As the editor of earlier versions stored what it showed: one line per
    // display line, each ending in the blank where it wrapped.
    QTest::newRow("display lines of an earlier version")
        << Lines {"The cloak keeps ", "its wearer warm ", "in any snow.", "", "It smells of pine."}
        << Lines {"The cloak keeps its wearer warm in any snow.", "", "It smells of pine."};
    // Blanks at the wrap are part of the text and are kept in full, so two of them stay two
    // between the words.
    QTest::newRow("several blanks where it wrapped") << Lines {"one  ", "two"} << Lines {"one  two"};
    // The empty line is a paragraph of its own and must not be swallowed, so "Glows. " ends there
    // and loses its blank.
    QTest::newRow("a blank before an empty line ends the paragraph")
        << Lines {"Glows. ", "", "Hums."} << Lines {"Glows.", "", "Hums."};
    QTest::newRow("a blank on the last line") << Lines {"Glows.", "Hums. "} << Lines {"Glows.", "Hums."};
    // A line of blanks ends in a blank like any other, so it becomes the indent of the line after
    // it.
    QTest::newRow("a line of blanks goes on in the next") << Lines {"   ", "Hums."} << Lines {"   Hums."};
    QTest::newRow("empty lines stay") << Lines {"", "", "x", "", ""} << Lines {"", "", "x", "", ""};
}

void TestCatalogue::joinStoredLines()
{
    QFETCH(Lines, stored);
    QFETCH(Lines, paragraphs);
    const Lines got = JoinStoredLines(stored);
    QVERIFY2(got == paragraphs, Show(got).constData());
    const TPackedDescription block = PackDescription(stored);
    // The same result is asked for along three ways: from lines, from a packed block, and from a
    // record. No row holds a byte the display mapping would change, so the three agree whether or
    // not it is applied.
    QVERIFY(UnpackParagraphs(block.Block, false) == paragraphs);
    TItemRec item;
    item.Desc = block.Block;
    QVERIFY(DescriptionParagraphs(item) == paragraphs);
}

void TestCatalogue::paragraphsReadBackAsStored_data()
{
    QTest::addColumn<Bytes>("block");

    QTest::newRow("empty") << Bytes {};
    QTest::newRow("one empty line") << B({0});
    QTest::newRow("display lines") << PackDescription({"one ", "two ", "three", "", "four "}).Block;
    // 600 bytes without a blank are stored as lines of 255, 255 and 90 and read back as three
    // paragraphs, which must then stay three.
    QTest::newRow("cut hard") << PackParagraphs({AnsiString(600, 'q')}).Block;
    // The damaged entry is read as "xy" and joins the line before it to "a xy". Stored again, the
    // block has correct lengths and differs from this one; it has to stay the same from there on.
    QTest::newRow("last line claims more than remains") << B({2, 'a', ' ', 10, 'x', 'y'});
    // The damaged entry gives an empty line, which ends the paragraph before it, so that one loses
    // its blank and becomes "a".
    QTest::newRow("a blank line then a damaged one") << B({2, 'a', ' ', 200});
    QTest::newRow("mapped bytes") << B({3, 171, ' ', 248, 2, 174, '.'});
    // Joined, these lines make a paragraph of 258 bytes whose first 255
    // hold no blank after a word: it splits after the blanks, where it did.
    QTest::newRow("blanks, then a line of 255 bytes without one")
        << PackDescription({"   ", AnsiString(255, 'x'), "y"}).Block;
    // Joined, these are 713 bytes. The first break now comes after the b's, at byte 203, so the
    // two opening lines become one, followed by two lines of 255. The block changes once, but its
    // paragraphs do not.
    QTest::newRow("lines ending in blanks, split again further on")
        << PackDescription({"a ", AnsiString(200, 'b') + " ", AnsiString(254, 'c') + " ", AnsiString(255, 'd')}).Block;
    Lines wrapped;
    for (int i = 0; i < 40; ++i)
        wrapped.push_back("line " + std::to_string(i) + (i % 7 == 6 ? "" : " "));
    QTest::newRow("many display lines") << PackDescription(wrapped).Block;
}

// A block's paragraphs, stored again, are stored lines that read back as the same paragraphs, and store again as
// the same block: what the editor or an import stores is stable from then on.
void TestCatalogue::paragraphsReadBackAsStored()
{
    QFETCH(Bytes, block);
    // The mapping is applied at most once, in the first reading. Later readings take the bytes as
    // stored, since the paragraphs packed in the second round already hold the mapped ones.
    for (const bool mapping : {false, true}) {
        const Lines paragraphs = UnpackParagraphs(block, mapping);
        // SIZE_MAX lifts the limit on the block's size, so that a difference can come from
        // splitting and joining alone and not from lines left out.
        const TPackedDescription once = PackParagraphs(paragraphs, SIZE_MAX);
        QVERIFY2(UnpackParagraphs(once.Block, false) == paragraphs, Show(paragraphs).constData());
        QVERIFY(PackParagraphs(UnpackParagraphs(once.Block, false), SIZE_MAX).Block == once.Block);
        for (const AnsiString& paragraph : paragraphs)
            QVERIFY(!paragraph.ends_with(' '));
    }
}

// The same for blocks of lines of blanks and letters of every length, from a fixed seed.
void TestCatalogue::paragraphsReadBackAsStoredForAnyLines()
{
    // The standard fixes the numbers this generator gives for a seed. Taking remainders instead of
    // the library's distributions, whose results are not fixed, keeps the rounds the same with any
    // standard library.
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        Lines lines(random() % 6);
        for (AnsiString& line : lines) {
            // About a third of the lines are 250 to 255 bytes long, close to the limit where
            // splitting is decided; the others have any length from 0 to 255.
            const std::size_t length = random() % 3 == 0 ? 250 + random() % 6 : random() % 256;
            // The value 0 to 3 is the number of quarters that are blank on average, so a line has
            // no blanks at all, or about a quarter, half or three quarters of them.
            const unsigned blanks = random() % 4; // from none to most bytes blank
            for (std::size_t i = 0; i < length; ++i)
                line.push_back(random() % 4 < blanks ? ' ' : 'x');
        }
        const Bytes block = PackDescription(lines).Block;
        const Lines paragraphs = UnpackParagraphs(block, false);
        const TPackedDescription again = PackParagraphs(paragraphs, SIZE_MAX);
        if (UnpackParagraphs(again.Block, false) != paragraphs)
            QFAIL(Show(lines).constData());
    }
}

void TestCatalogue::paragraphsCutAtTheLimit()
{
    // One paragraph of 40000 bytes of words fills the 30000-byte work area
    // up to the last whole stored line that fits, and is cut there.
    const AnsiString text = Words(40000);
    // Each full line is 51 times "word ", 255 bytes, and takes 256 with its length byte. 117 of
    // them make 29952 bytes; the 48 left are too few for another, so the rest and the second
    // paragraph are dropped.
    const TPackedDescription packed = PackParagraphs({text, "never reached"});
    QVERIFY(packed.Cut);
    QVERIFY(packed.Block.size() <= std::size_t(DescWorkArea));
    // A stored line takes at most MaxLineLen bytes and its length byte. If more room than that
    // were free, the next line would have fitted, and the cut would have come too early.
    QVERIFY(packed.Block.size() > std::size_t(DescWorkArea - 1 - MaxLineLen));
    const Lines paragraphs = UnpackParagraphs(packed.Block, false);
    QCOMPARE(paragraphs.size(), std::size_t(1));
    QVERIFY(text.starts_with(paragraphs[0]));
    // The paragraph is shorter than the block by the 117 length bytes and by the blank at its end,
    // which reading drops: 118 bytes, well within the 200 allowed.
    QVERIFY(paragraphs[0].size() + 200 > packed.Block.size());
    // Paragraphs that fit are not cut.
    const TPackedDescription small = PackParagraphs({Words(29000)});
    // The text is 29004 bytes and needs 114 lines, so with their length bytes it takes 29118 of
    // the 30000.
    QVERIFY(!small.Cut);
    QVERIFY(UnpackParagraphs(small.Block, false) == Lines {Words(29000)});
}

void TestCatalogue::upperCaseStr_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("words") << QByteArray("ring of Warmth +1") << QByteArray("RING OF WARMTH +1");
    QTest::newRow("neighbours of a-z") << QByteArray("`az{@AZ[") << QByteArray("`AZ{@AZ[");
    // The letter e is written as \x65 because a plain e after \xe9 would be read as one more hex
    // digit.
    QTest::newRow("accented small letters stay")
        << QByteArray("\xe9p\xe9\x65 \xfd\xe0\x9a") << QByteArray("\xe9P\xe9\x45 \xfd\xe0\x9a");
}

void TestCatalogue::upperCaseStr()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    const AnsiString source = in.toStdString();
    QCOMPARE(QByteArray::fromStdString(UpperCaseStr(source)), out);
    // The source must be unchanged: UpperCaseStr returns a new string, while UpperCaseInPlace,
    // tested below, alters what it is given.
    QCOMPARE(QByteArray::fromStdString(source), in);
}

void TestCatalogue::upperCaseEveryByte()
{
    AnsiString all;
    Bytes bytes;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    // Both routines are held to the same rule over the full range of bytes. Only 97 to 122 move,
    // down by 32, so that 'a' becomes 'A'; bytes above 127 stay, whatever letter they stand for.
    const AnsiString upper = UpperCaseStr(all);
    UpperCaseInPlace(bytes);
    QCOMPARE(int(upper.size()), 256);
    for (int b = 0; b < 256; ++b) {
        const int expected = b >= 'a' && b <= 'z' ? b - 32 : b;
        QCOMPARE(int(static_cast<unsigned char>(upper[std::size_t(b)])), expected);
        QCOMPARE(int(bytes[std::size_t(b)]), expected);
    }
}

void TestCatalogue::replaceChar_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<char>("from");
    QTest::addColumn<char>("to");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("empty string") << QByteArray() << 'a' << 'b' << QByteArray();
    QTest::newRow("every match") << QByteArray("banana") << 'a' << 'o' << QByteArray("bonono");
    QTest::newRow("no match") << QByteArray("xyz") << 'a' << 'o' << QByteArray("xyz");
    QTest::newRow("high bytes") << QByteArray("\xab x \xab") << '\xab' << '\xbd' << QByteArray("\xbd x \xbd");
    // The length 3 has to be given, since a QByteArray made from the bare literal would stop at
    // the zero byte and hold just "a".
    QTest::newRow("zero bytes count") << QByteArray("a\0a", 3) << '\0' << '-' << QByteArray("a-a");
}

void TestCatalogue::replaceChar()
{
    QFETCH(QByteArray, in);
    QFETCH(char, from);
    QFETCH(char, to);
    QFETCH(QByteArray, out);
    AnsiString s = in.toStdString();
    ReplaceChar(s, from, to);
    QCOMPARE(QByteArray::fromStdString(s), out);
}

// Windows-1252 leaves five bytes undefined: 81, 8D, 8F, 90 and 9D. They become the code points of
// the same number, so that stored text containing them can be read and written back without loss.
void TestCatalogue::cp1252Bytes_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");

    QTest::newRow("A") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("undefined 81") << 0x81 << 0x81;
    QTest::newRow("undefined 8D") << 0x8D << 0x8D;
    QTest::newRow("undefined 8F") << 0x8F << 0x8F;
    QTest::newRow("undefined 90") << 0x90 << 0x90;
    QTest::newRow("undefined 9D") << 0x9D << 0x9D;
    QTest::newRow("left double quote") << 0x93 << 0x201C;
    QTest::newRow("Y diaeresis 9F") << 0x9F << 0x0178;
    QTest::newRow("guillemet") << 0xAB << 0xAB;
    QTest::newRow("e acute") << 0xE9 << 0xE9;
    QTest::newRow("y diaeresis FF") << 0xFF << 0xFF;
}

void TestCatalogue::cp1252Bytes()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    const AnsiString one(1, static_cast<char>(byte));
    const QString text = AnsiToUnicode(one);
    QCOMPARE(text.size(), 1);
    QCOMPARE(int(text.at(0).unicode()), codePoint);
    // Back again must give the same byte, for the undefined ones too.
    QCOMPARE(UnicodeToAnsi(text), one);
}

void TestCatalogue::cp1252RoundTrip()
{
    AnsiString all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // The 256 bytes are converted in one string, so a byte turned into two characters or dropped
    // would change the size checked next.
    const QString text = AnsiToUnicode(all);
    QCOMPARE(text.size(), 256);
    // 256 bytes, 256 different characters: nothing is merged on the way in.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    QCOMPARE(UnicodeToAnsi(text), all);
}

void TestCatalogue::cp1252Unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Greek omega") << QStringLiteral("a\u03A9b") << QByteArray("a?b");
    QTest::newRow("two CJK characters") << QStringLiteral("\u65E5\u672C") << QByteArray("??");
    // Byte 80 is the euro, so U+0080 has no byte left to stand for it and becomes a question mark.
    // U+0081 is different: its byte is undefined and therefore free for it.
    QTest::newRow("C1 control 80 is not the euro") << QStringLiteral("\u0080") << QByteArray("?");
    // The character takes two UTF-16 units in a QString, and converting unit by unit would give
    // two question marks instead of one.
    QTest::newRow("outside the BMP: one character, one ?") << QStringLiteral("x\U0001F409y") << QByteArray("x?y");
    QTest::newRow("euro and dagger") << QStringLiteral("\u20AC\u2020") << QByteArray("\x80\x86");
}

void TestCatalogue::cp1252Unencodable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(UnicodeToAnsi(text)), bytes);
}

void TestCatalogue::namesAndSourcesCut()
{
    TItemRec item;
    // 82 characters are cut to 80: the 79 n's and the X stay, Y and Z go. The setter shortens a
    // long name without refusing it, and SetSource below does the same.
    item.SetName(AnsiString(79, 'n') + "XYZ");
    item.SetSource(AnsiString(100, 's'));
    QCOMPARE(item.Name, AnsiString(79, 'n') + "X");
    QCOMPARE(item.Source, AnsiString(80, 's'));
    item.SetName("");
    QVERIFY(item.Name.empty());
    QCOMPARE(int(NewItemKind), 6);
}

void TestCatalogue::tableLimit()
{
    TItemTable table;
    // Each record is named after its index, so a look at the last one shows whether a refused
    // addition disturbed the order.
    for (int i = 0; i < MaxItems; ++i) {
        auto item = std::make_unique<TItemRec>();
        item->Name = std::to_string(i);
        QVERIFY(table.Append(std::move(item)));
    }
    QCOMPARE(table.Count(), 100000);
    QVERIFY(table.IsFull());

    TItemRec extra;
    extra.Name = "100000";
    // The ways of adding are tried in turn on a full table. Each must refuse and leave the count
    // alone, and the copying Append reports this by a null pointer, which a caller has to check
    // before using the record.
    QVERIFY(!table.Append(std::make_unique<TItemRec>(extra)));
    QVERIFY(table.Append(extra) == nullptr);
    QVERIFY(!table.Insert(0, std::make_unique<TItemRec>(extra)));
    QCOMPARE(table.Count(), 100000);
    QCOMPARE(table[99999].Name, AnsiString("99999"));

    // Room again after a deletion.
    table.Delete(0);
    QVERIFY(!table.IsFull());
    TItemRec* added = table.Append(extra);
    QVERIFY(added != nullptr);
    QCOMPARE(table.Count(), 100000);
    // The pointer returned by Append is the address of the record in the table, not of the one
    // passed in.
    QCOMPARE(&table[99999], added);
}

void TestCatalogue::tableDelete_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("left");

    QTest::newRow("first") << 0 << QByteArray("BCDE");
    QTest::newRow("middle") << 2 << QByteArray("ABDE");
    QTest::newRow("last") << 4 << QByteArray("ABCD");
    QTest::newRow("past the end: nothing") << 5 << QByteArray("ABCDE");
    QTest::newRow("negative: nothing") << -1 << QByteArray("ABCDE");
}

void TestCatalogue::tableDelete()
{
    QFETCH(int, index);
    QFETCH(QByteArray, left);
    TItemTable table;
    // Append returns the address of the stored record, kept here to recognise the objects after
    // the deletion. With index 2 deleted, the record now at 2 must be the one at address
    // records[3]. With index 4 nothing follows, so there is nothing to compare.
    std::vector<const TItemRec*> records;
    for (char c : QByteArray("ABCDE")) {
        TItemRec item;
        item.Name = AnsiString(1, c);
        // The description repeats the name as a one-letter line, so a name that parted from its
        // description would be noticed.
        item.Desc = B({1, c});
        records.push_back(table.Append(item));
    }
    table.Delete(index);
    QByteArray names;
    for (int i = 0; i < table.Count(); ++i) {
        names += QByteArray::fromStdString(table[i].Name);
        QVERIFY(table[i].Desc == B({1, table[i].Name[0]}));
    }
    QCOMPARE(names, left);
    // The records move, they are not copied: the later ones are the same objects.
    if (index >= 0 && index < 5 && index < table.Count())
        QCOMPARE(&table[index], records[std::size_t(index) + 1]);
}

void TestCatalogue::freeAllItems()
{
    // The shared catalogue may still hold records of an earlier test, and the count of three below
    // needs an empty start.
    Catalogue().Items.Clear();
    for (int i = 0; i < 3; ++i)
        Catalogue().Items.Append(TItemRec {});
    QCOMPARE(Catalogue().ItemCount(), 3);
    Catalogue().FreeAllItems();
    QCOMPARE(Catalogue().ItemCount(), 0);
    // Freeing an empty table is allowed and changes nothing.
    Catalogue().FreeAllItems();
    QCOMPARE(Catalogue().ItemCount(), 0);
}

// A block's copies share its bytes, and keep them after the block itself and
// everything that made it are gone.
void TestCatalogue::descBlockCopiesShare()
{
    // Both stand outside the inner block so that they outlive the block they were copied from and
    // the chunks that made the other.
    TDescBlock copy;
    TDescBlock fromChunk;
    {
        const TDescBlock own(B({3, 'o', 'w', 'n'}));
        copy = own;
        // The same address shows that copying shares the bytes. Make, in contrast, puts a copy of
        // them into a chunk, at another address but with equal content.
        QCOMPARE(copy.data(), own.data());
        TDescChunks chunks;
        const TDescBlock made = chunks.Make(own.data(), own.size());
        QVERIFY(made.data() != own.data());
        QVERIFY(made == own);
        fromChunk = made;
    }
    QVERIFY(copy == B({3, 'o', 'w', 'n'}));
    QVERIFY(fromChunk == B({3, 'o', 'w', 'n'}));

    // Equal bytes are equal blocks wherever they lie; anything else is not.
    QVERIFY(TDescBlock() == Bytes {});
    QVERIFY(TDescBlock(Bytes {}).empty());
    QVERIFY(!(copy == B({3, 'o', 'w'})));
    // The same length with one byte different: equality goes by content, not by size alone.
    QVERIFY(!(copy == B({3, 'o', 'w', 'N'})));
    TDescBlock assigned;
    const Bytes bytes = B({1, 'x'});
    assigned.assign(bytes.data(), bytes.data() + bytes.size());
    QVERIFY(assigned == TDescBlock({1, 'x'}));
}

// Blocks made one after another, small and large, each hold their own bytes
// for as long as they live, in any order they go.
void TestCatalogue::descChunksKeepEveryBlock()
{
    std::vector<Bytes> wanted;
    std::vector<TDescBlock> blocks;
    {
        // The chunks go out of scope before anything is checked, so the blocks themselves must
        // keep the memory alive.
        TDescChunks chunks;
        for (int i = 0; i < 400; ++i) {
            // Eight blocks, at 7, 57 and so on up to 357, are larger than 20000 bytes; the others
            // run from 0 to 1499. The large ones have odd indexes and are therefore among those
            // that survive the clearing below.
            const std::size_t size = i % 50 == 7 ? 20000 + std::size_t(i) : std::size_t(i * 37 % 1500);
            Bytes bytes(size);
            // The value depends on the position and on the block, so bytes that were shifted or
            // taken from the neighbouring block do not match.
            for (std::size_t b = 0; b < size; ++b)
                bytes[b] = static_cast<std::uint8_t>(b * 31 + std::size_t(i));
            blocks.push_back(chunks.Make(bytes.data(), bytes.size()));
            wanted.push_back(std::move(bytes));
        }
    }
    // Let every other block go first: the rest must stay whole.
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        blocks[i] = TDescBlock();
    for (std::size_t i = 1; i < blocks.size(); i += 2) {
        QCOMPARE(blocks[i].size(), wanted[i].size());
        QVERIFY2(blocks[i] == wanted[i], qPrintable(QString::number(i)));
    }
}

#if defined(TEST_ADDRESS_CHECKED)
namespace {

// Asks byte by byte, because the checker's question about a region tells where the first poisoned
// byte is, not whether the whole region is poisoned.
bool AllPoisoned(const void* p, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(p);
    for (std::size_t i = 0; i < size; ++i)
        if (!__asan_address_is_poisoned(bytes + i))
            return false;
    return true;
}

// The checker returns the address of the first poisoned byte, or null when the region is open
// throughout.
bool NonePoisoned(const void* p, std::size_t size)
{
    return __asan_region_is_poisoned(const_cast<void*>(p), size) == nullptr;
}

// Runs `touch` in a child process. Returns what the address checker reported
// there, or an empty text when the child ended normally.
QByteArray CheckerReport(const std::function<void()>& touch)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    // The touch happens in a child because AddressSanitizer normally ends the process at the first
    // fault it reports; in the parent that would end the whole test run.
    const pid_t child = fork();
    if (child == 0) {
        // The checker writes its report to standard error, which is led into the pipe before the
        // touch.
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        touch();
        // _exit leaves without running the exit handlers and flushing the buffers that the child
        // took over from the test program.
        _exit(0);
    }
    // The parent has to close its own writing end: as long as one is open, the read loop would
    // wait for more instead of seeing the end.
    close(pipeEnds[1]);
    QByteArray report;
    char buffer[4096];
    // Everything is read before waitpid. A report too long for the pipe's buffer would otherwise
    // block the child while the parent waited for it to end.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // An empty result is kept for a normal end with code 0. A child that died silently gets a
    // fixed text, so that it cannot pass for one without a fault.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    return report.isEmpty() ? QByteArray("ended without a report") : report;
}

} // namespace
#endif

void TestCatalogue::checkerSeesChunkedBlocks_data()
{
    QTest::addColumn<std::vector<int>>("sizes");
    QTest::addColumn<bool>("inPlace"); // built in the room the chunks hand out, as the text import does
    // The checker keeps its marks for groups of 8 bytes, so sizes just below, at and just above
    // multiples of 8 are where a wrong mark at a block's end would show.
    const std::vector<int> mixed = {1, 7, 8, 9, 15, 16, 17, 255, 256, 1000, 8191, 8192, 8193, 20000, 3, 64};
    QTest::newRow("copied") << mixed << false;
    QTest::newRow("in place") << mixed << true;
    std::vector<int> many;
    // The sizes run from 1 to 700. The added 1 keeps out empty blocks, which would have no byte to
    // look at.
    for (int i = 0; i < 300; ++i)
        many.push_back(i * 37 % 700 + 1);
    QTest::newRow("many, past several chunks") << many << false;
    QTest::newRow("many in place, past several chunks") << many << true;
}

// Each block's bytes are open, the byte after it is poisoned, and so is the
// room that an in-place block did not use; blocks made later leave the
// earlier ones as they were.
void TestCatalogue::checkerSeesChunkedBlocks()
{
#if defined(TEST_ADDRESS_CHECKED)
    QFETCH(std::vector<int>, sizes);
    QFETCH(bool, inPlace);
    constexpr std::size_t Room = 4096;
    std::vector<TDescBlock> blocks;
    TDescChunks chunks;
    for (int size : sizes) {
        const auto n = std::size_t(size);
        const Bytes bytes(n, std::uint8_t(size));
        // Blocks larger than the room asked for cannot be built in place and go through Make in
        // both kinds of row: 8191, 8192, 8193 and 20000.
        if (inPlace && n <= Room) {
            std::uint8_t* at = chunks.Room(Room);
            QVERIFY(NonePoisoned(at, Room));
            std::copy(bytes.begin(), bytes.end(), at);
            // Take turns the first n bytes of the room into a block at the same address and closes
            // the rest. The bytes must be written between Room and Take, while the room is open.
            blocks.push_back(chunks.Take(n));
            QCOMPARE(blocks.back().data(), at);
            QVERIFY(AllPoisoned(at + n, Room - n));
        } else {
            blocks.push_back(chunks.Make(bytes.data(), n));
        }
        QVERIFY(blocks.back() == bytes);
        QVERIFY(__asan_address_is_poisoned(blocks.back().end()));
    }
    // A second pass once the last block is made: opening and closing room for later blocks must
    // not have changed the marks around earlier ones.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        QVERIFY2(NonePoisoned(blocks[i].data(), blocks[i].size()), qPrintable(QString::number(i)));
        QVERIFY2(__asan_address_is_poisoned(blocks[i].end()), qPrintable(QString::number(i)));
    }
    // Room asked for and never taken is given back.
    std::uint8_t* const unused = chunks.Room(100);
    QVERIFY(NonePoisoned(unused, 100));
    // Taking nothing gives an empty block and poisons the whole room again.
    QVERIFY(chunks.Take(0).empty());
    QVERIFY(AllPoisoned(unused, 100));
#else
    QSKIP("needs the address checker's build");
#endif
}

void TestCatalogue::checkerCatchesMisuse_data()
{
#if !defined(TEST_ADDRESS_CHECKED)
    // A skip in the data function skips the test itself, so its body needs no skip of its own.
    QSKIP("needs the address checker's build");
#else
    QTest::addColumn<std::function<void()>>("touch");
    QTest::addColumn<QByteArray>("report"); // the kind of fault reported; empty: none

    QTest::newRow("a record in use") << std::function<void()>([] {
        auto item = std::make_unique<TItemRec>();
        item->XPValue = 5;
        // Read through a pointer to volatile, so that the access is really made although its value
        // is not used; without the access there would be nothing to report.
        const volatile std::int32_t* value = &item->XPValue;
        (void)*value;
    }) << QByteArray();
    QTest::newRow("a freed record") << std::function<void()>([] {
        auto item = std::make_unique<TItemRec>();
        const volatile std::int32_t* value = &item->XPValue;
        item.reset();
        (void)*value;
    }) << QByteArray("heap-use-after-free");
    QTest::newRow("past a record's end") << std::function<void()>([] {
        auto item = std::make_unique<TItemRec>();
        volatile char* bytes = reinterpret_cast<char*>(item.get());
        bytes[sizeof(TItemRec)] = 1;
    }) << QByteArray("heap-buffer-overflow");
    QTest::newRow("the last byte of a shared block") << std::function<void()>([] {
        TDescChunks chunks;
        const Bytes bytes(8, 1);
        const TDescBlock block = chunks.Make(bytes.data(), bytes.size());
        // The second block puts more data in use behind the first, so the row shows that the gap
        // between two live blocks is closed, not just the unused end of a chunk.
        const TDescBlock next = chunks.Make(bytes.data(), bytes.size());
        const volatile std::uint8_t* last = block.end() - 1;
        (void)*last;
    }) << QByteArray();
    QTest::newRow("past a shared block, before the next") << std::function<void()>([] {
        TDescChunks chunks;
        const Bytes bytes(8, 1);
        const TDescBlock block = chunks.Make(bytes.data(), bytes.size());
        const TDescBlock next = chunks.Make(bytes.data(), bytes.size());
        const volatile std::uint8_t* past = block.end();
        (void)*past;
    }) << QByteArray("use-after-poison");
    QTest::newRow("the room an in-place block left") << std::function<void()>([] {
        TDescChunks chunks;
        chunks.Room(4096)[0] = 1;
        const TDescBlock block = chunks.Take(1);
        volatile std::uint8_t* room = const_cast<std::uint8_t*>(block.data()) + 100;
        *room = 1;
    }) << QByteArray("use-after-poison");
    QTest::newRow("past a block of its own") << std::function<void()>([] {
        // A block made from bytes of its own lies outside the chunks. The checker's own guard
        // around the heap allocation catches the access, hence another kind of report than for a
        // chunk.
        const TDescBlock block(Bytes(9, 1));
        const volatile std::uint8_t* past = block.end();
        (void)*past;
    }) << QByteArray("heap-buffer-overflow");
    QTest::newRow("a chunk after its last block") << std::function<void()>([] {
        const volatile std::uint8_t* first = nullptr;
        {
            TDescChunks chunks;
            const Bytes bytes(8, 1);
            // The block is a temporary and is gone at the end of this statement, the chunks at the
            // closing brace. With both gone the memory is freed, and the pointer is left dangling
            // on purpose.
            first = chunks.Make(bytes.data(), bytes.size()).data();
        }
        (void)*first;
    }) << QByteArray("heap-use-after-free");
#endif
}

// What the address checker reports when a record or a block is misused.
void TestCatalogue::checkerCatchesMisuse()
{
#if defined(TEST_ADDRESS_CHECKED)
    QFETCH(std::function<void()>, touch);
    QFETCH(QByteArray, report);
    const QByteArray got = CheckerReport(touch);
    // A row without an expected report demands silence, which shows that proper use is not
    // flagged; the others demand the kind of fault in the checker's own wording.
    if (report.isEmpty())
        QVERIFY2(got.isEmpty(), got.constData());
    else
        QVERIFY2(got.contains("ERROR: AddressSanitizer: " + report), got.constData());
#endif
}

void TestCatalogue::listOrder_data()
{
    // The order lists table indexes in the sequence of the list: {1, 2, 0} puts record 1 on top
    // and record 0 last.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("empty table") << QStringList {} << QList<int> {};
    QTest::newRow("case twins keep their table order")
        << QStringList {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")}
        << QList<int> {0, 2, 1, 3};
    QTest::newRow("lower case first in the table stays first")
        << QStringList {QStringLiteral("ring"), QStringLiteral("Ring"), QStringLiteral("RING")} << QList<int> {0, 1, 2};
    QTest::newRow("an empty name sorts first")
        << QStringList {QStringLiteral("zed"), QString(), QStringLiteral("Alpha")} << QList<int> {1, 2, 0};
    QTest::newRow("a name sorts after its own beginning")
        << QStringList {QStringLiteral("Ring of Fire"), QStringLiteral("Ring"), QStringLiteral("Ring of")}
        << QList<int> {1, 2, 0};
    // The first eight characters agree: the rest of the names decide.
    QTest::newRow("names alike in their first eight characters")
        << QStringList {QStringLiteral("Scroll of Zeal"), QStringLiteral("SCROLL OF ash"),
                        QStringLiteral("scroll of Mist")}
        << QList<int> {1, 2, 0};
    // Folded to plain letters these are epee, ecu and dague. Dague comes first, and ecu goes
    // before epee because c comes before p.
    QTest::newRow("accented letters fold too")
        << QStringList {QStringLiteral("\u00C9p\u00E9e"), QStringLiteral("\u00E9cu"), QStringLiteral("Dague")}
        << QList<int> {2, 1, 0};
    QTest::newRow("accented letters among their plain letters")
        << QStringList {QStringLiteral("Fan"), QStringLiteral("\u00C9clair"), QStringLiteral("Eel"),
                        QStringLiteral("Dart")}
        << QList<int> {3, 1, 2, 0};
    // Read with ss for the sharp s, the second name is "strasse a" and goes before "strasse b";
    // "strast" follows because t comes after s in the sixth place.
    QTest::newRow("sharp s as ss, case set aside")
        << QStringList {QStringLiteral("Strasse b"), QStringLiteral("STRA\u00DFE a"), QStringLiteral("Strast")}
        << QList<int> {1, 0, 2};
    QTest::newRow("AE as two letters, within the first eight")
        << QStringList {QStringLiteral("Afar"), QStringLiteral("\u00C6gis"), QStringLiteral("Adze")}
        << QList<int> {2, 1, 0};
    // Accents decide only between names that are otherwise equal. Table order alone would have
    // left the accented name first.
    QTest::newRow("alike but for accents: the plain one first")
        << QStringList {QStringLiteral("\u00C9tui"), QStringLiteral("Etui")} << QList<int> {1, 0};
    QTest::newRow("digits and punctuation before letters")
        << QStringList {QStringLiteral("Wand"), QStringLiteral("+1 Sword"), QStringLiteral("10 Arrows")}
        << QList<int> {1, 2, 0};
}

void TestCatalogue::listOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, order);

    const TItemTable table = NamedTable(names);
    const std::vector<int> got = ListOrder(table);
    QCOMPARE(QList<int>(got.begin(), got.end()), order);
    // The order agrees with the name comparison it is made of.
    for (std::size_t k = 1; k < got.size(); ++k)
        QVERIFY(!ListNameLess(table[got[k]].Name, table[got[k - 1]].Name));
}

void TestCatalogue::listOrderLeavesHiddenOut()
{
    TItemTable table = NamedTable({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A")});
    // With "a" hidden, the others sort as A, b, c and give {3, 2, 0}. The numbers remain indexes
    // into the full table; they are not counted anew among the shown records.
    table[1].Shown = false;
    const std::vector<int> got = ListOrder(table);
    QCOMPARE(QList<int>(got.begin(), got.end()), (QList<int> {3, 2, 0}));
    for (int i = 0; i < table.Count(); ++i)
        table[i].Shown = false;
    QVERIFY(ListOrder(table).empty());
}

// The kept order is the order made anew, whatever changed in between.
void TestCatalogue::listOrderKeptBetweenCalls()
{
    TItemTable table
        = NamedTable({QStringLiteral("Ring of Fire 12"), QStringLiteral("ring of fire 3"), QStringLiteral("Amulet"),
                      QStringLiteral("Ring of Fire 12 b"), QStringLiteral("\u00C9p\u00E9e"), QStringLiteral("Epee")});
    TListOrderCache cache;
    // Compares the kept order with a fresh one after each change, with the step's name as the
    // message. A failure returns from the lambda alone, so the following steps still run.
    const auto check = [&](const char* step) { QVERIFY2(cache.Order(table) == ListOrder(table), step); };
    check("first");
    check("nothing changed");
    table[2].Shown = false;
    check("one hidden");
    table[0].SetName("Aardvark");
    check("renamed to the top");
    table[0].SetName("Ring of Fire 13"); // as long as the name it replaced
    check("renamed to the same length");
    TItemRec added;
    table.Append(added);
    check("an empty name added");
    // Deleting shifts the later records down by one, so indexes the cache had kept would now point
    // at the wrong records.
    table.Delete(1);
    check("a record deleted");
    TItemRec inserted;
    inserted.SetName("Boots");
    table.Insert(2, std::make_unique<TItemRec>(inserted));
    check("a record inserted");
    table.Delete(table.Count() - 1);
    check("the last record deleted");
    for (int k = 0; k < 3; ++k) {
        TItemRec more;
        more.SetName(k == 1 ? "Amulet" : "Wand");
        table.Append(more);
    }
    check("three appended, names doubled");
    // Two names change before the cache is asked again, so it cannot get by with finding a single
    // difference.
    table[1].SetName("Zither");
    table[3].SetName("Amulet");
    check("two renamed at once");
    for (int i = 0; i < table.Count(); ++i)
        table[i].Shown = false;
    check("nothing shown");
}

void TestCatalogue::findItemByName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    const QStringList rings {QStringLiteral("Ring"), QStringLiteral("Axe"), QStringLiteral("Ring"),
                             QStringLiteral("ring")};
    // Records 0 and 2 have the name and the later one is returned. "ring" at 3 is no match, since
    // this search, unlike the list order, does not fold case.
    QTest::newRow("of twins the last one") << rings << QStringLiteral("Ring") << 2;
    QTest::newRow("the case counts") << rings << QStringLiteral("ring") << 3;
    QTest::newRow("a single record") << rings << QStringLiteral("Axe") << 1;
    QTest::newRow("no record has the name") << rings << QStringLiteral("RING") << -1;
    QTest::newRow("empty table") << QStringList {} << QStringLiteral("Ring") << -1;
}

void TestCatalogue::findItemByName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(FindItemByName(NamedTable(names), UnicodeToAnsi(name)), index);
}

// The case's catalogue made afresh is the list the program has at start,
// whatever the last one held.
void TestCatalogue::newCatalogueStartsEmpty()
{
    // The old catalogue is filled through this pointer with values that differ from a fresh one's.
    // After NewCatalogue the pointer is compared but no longer followed.
    TCatalogue* old = &Catalogue();
    old->Items = NamedTable({QStringLiteral("Orb"), QStringLiteral("Rod")});
    old->CurrentItem = 1;
    old->SelectedLine = 1;
    old->EditorReady = true;
    old->CurrentFileName = QStringLiteral("/tmp/items.dat");
    old->SetTableChanged(true);
    AcceptSearchText(*old, "fire");
    old->RangeIsXP = true;
    old->ListFilter.Add(QStringLiteral("Weapon"), false);
    // Makes sure that the search really was accepted beforehand; otherwise the same check on the
    // fresh catalogue would prove nothing.
    QVERIFY(old->SearchAccepted);

    TCatalogue& fresh = NewCatalogue();
    QVERIFY(&fresh != old);
    // Catalogue() hands out the new object from now on, so a reference taken before the call does
    // not lead to the current list any more.
    QCOMPARE(&Catalogue(), &fresh);
    QCOMPARE(fresh.ItemCount(), 0);
    QCOMPARE(fresh.CurrentItem, 0);
    QCOMPARE(fresh.SelectedLine, 0);
    QVERIFY(!fresh.EditorReady);
    QVERIFY(fresh.CurrentFileName.isEmpty());
    QVERIFY(!fresh.TableChanged());
    QVERIFY(fresh.SearchText.empty());
    QVERIFY(!fresh.SearchAccepted);
    QVERIFY(!fresh.SearchWholeWords);
    QVERIFY(!fresh.RangeIsXP);
    QVERIFY(fresh.ListFilter.Parts().empty());
    QVERIFY(!fresh.FilterAmongListed());
    QVERIFY(!fresh.History().Stack().canUndo());
}

// ChangedChanged tells a window what TableChanged says after each change of
// the flag's parts: the flag set, an edit pending, a step of the history.
void TestCatalogue::changedSignal_data()
{
    // The number picks the case in changedSignal's switch; "changed" is what both the signal and
    // TableChanged() must say afterwards.
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("changed");
    QTest::newRow("set changed") << 0 << true;
    QTest::newRow("set unchanged") << 1 << false;
    QTest::newRow("edit pending") << 2 << true;
    QTest::newRow("edit no longer pending") << 3 << false;
    QTest::newRow("a step of the history, then told") << 4 << true;
    QTest::newRow("the step undone, then told") << 5 << false;
}

void TestCatalogue::changedSignal()
{
    QFETCH(int, action);
    QFETCH(bool, changed);
    TCatalogue& catalogue = NewCatalogue();
    catalogue.Items = NamedTable({QStringLiteral("Orb")});
    // The spy is attached after the table is filled, so signals from the preparation are not
    // counted.
    QSignalSpy spy(&catalogue, &TCatalogue::ChangedChanged);
    switch (action) {
    case 0:
        catalogue.SetTableChanged(true);
        break;
    case 1:
        catalogue.SetTableChanged(true);
        // Drops the signal of the first call, which merely sets the scene, so that the one counted
        // at the end belongs to the step under test. The edit-pending case does the same.
        spy.clear();
        catalogue.SetTableChanged(false);
        break;
    case 2:
        catalogue.SetEditPending(true);
        break;
    case 3:
        catalogue.SetEditPending(true);
        spy.clear();
        catalogue.SetEditPending(false);
        break;
    case 4:
        QVERIFY(catalogue.History().AddItem(NamedTable({QStringLiteral("Rod")})[0]));
        QCOMPARE(spy.count(), 0); // the history alone tells nobody
        catalogue.NotifyTableChanged();
        break;
    case 5:
        QVERIFY(catalogue.History().AddItem(NamedTable({QStringLiteral("Rod")})[0]));
        // Undoing the one step brings the history back to where it started, so the flag reads
        // unchanged although the stack has been used.
        catalogue.History().Stack().undo();
        catalogue.NotifyTableChanged();
        break;
    }
    // Exactly one signal is expected in each case, with the same value that TableChanged()
    // returns.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), changed);
    QCOMPARE(catalogue.TableChanged(), changed);
}

// Two catalogues are two lists: a step of one's history changes its own table only.
void TestCatalogue::catalogueHistoryEditsItsOwnTable()
{
    TCatalogue one;
    TCatalogue other;
    one.Items = NamedTable({QStringLiteral("Orb")});
    other.Items = NamedTable({QStringLiteral("Rod"), QStringLiteral("Wand")});
    // Adding "Cup" brings the first catalogue to two records, as many as the other had from the
    // start; the flags checked next tell which of them was edited.
    QVERIFY(one.History().AddItem(NamedTable({QStringLiteral("Cup")})[0]));
    QCOMPARE(one.ItemCount(), 2);
    QCOMPARE(other.ItemCount(), 2);
    QVERIFY(one.TableChanged());
    QVERIFY(!other.TableChanged());
    one.History().Stack().undo();
    QCOMPARE(one.ItemCount(), 1);
    QCOMPARE(other.ItemCount(), 2);
    QCOMPARE(QByteArray::fromStdString(other.Items[1].Name), QByteArray("Wand"));
}

// Starts without a GUI application, which is enough here since no test opens a window; the history
// and the signals need no more than a core application.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
