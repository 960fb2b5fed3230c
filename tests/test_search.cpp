// Tests of the searches and filters on a table of their own, with the status texts and gauge steps they report.
// Terms, the three text searches, the no-result restore, the value range, the kind filter and the full-list
// restore.
#include "TestCatalogue.h"
#include "catalogue/Description.h"
#include "catalogue/ItemTable.h"
#include "catalogue/Notify.h"
#include "files/DataFile.h"
#include "search/BlockScanner.h"
#include "search/Filters.h"
#include "search/SearchFold.h"
#include "search/SearchTerms.h"
#include "search/TextSearch.h"

#include <QTest>

#include <climits>
#include <functional>
#include <random>

namespace {

using Bytes = QByteArray;

// The size is passed along with the pointer, so a zero byte inside the text is copied like the
// others instead of ending it. The scanner rows with "a\0b\0c" depend on that.
AnsiString Ansi(const QByteArray& bytes)
{
    return AnsiString(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A description block from its lines, as the editor packs them.
Bytes Block(const QList<QByteArray>& lines)
{
    // Each packed line is its length byte followed by its text, as the rows below rely on: {"ab"}
    // becomes the three bytes 02 61 62. A search runs over these length bytes as well as the text.
    std::vector<AnsiString> ansi;
    for (const QByteArray& line : lines)
        ansi.push_back(Ansi(line));
    // 65535 is the size limit given to the packer. The largest block built in these tests reaches
    // exactly that size, so a lower number here would cut its last word off.
    const std::vector<std::uint8_t> block = PackDescription(ansi, 65535).Block;
    return Bytes(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

// The plain data of one item, with defaults so that a test writes only what it needs. The tests
// fill it by position, as in {"Ring", 10, 0, 0, "", {}, false}, so the order of the fields is part
// of every such call. Swapping two fields of the same type, such as xp and gp, would still compile
// and quietly change what the tests build.
struct ItemShape
{
    QByteArray name;
    int kind = 6;
    int xp = 0;
    int gp = 0;
    QByteArray source;
    Bytes desc;
    // Last in the order, so a test that does not care can leave it off and get a listed item.
    bool shown = true;
};

// Turns an ItemShape into a record through the record's own setters for name and source, and
// copies the description bytes as they stand. Nothing is checked on the way, so a test can build a
// record with an odd kind or a hand-made block.
TItemRec Make(const ItemShape& s)
{
    TItemRec r;
    r.SetName(Ansi(s.name));
    // A plain cast with no range check. The kind filter test uses this to put kind 20 into a
    // table.
    r.Kind = static_cast<TItemKind>(s.kind);
    r.XPValue = s.xp;
    r.GPValue = s.gp;
    r.SetSource(Ansi(s.source));
    // Copies the range from the first byte to one past the last. For an empty description both
    // ends are equal, and the record gets an empty block.
    r.Desc.assign(reinterpret_cast<const std::uint8_t*>(s.desc.constData()),
                  reinterpret_cast<const std::uint8_t*>(s.desc.constData() + s.desc.size()));
    r.Shown = s.shown;
    return r;
}

// Collects the names in table order, so the expected lists in the tests must be in the order of
// the Append calls, not sorted.
QByteArrayList ShownNames(const TItemTable& table)
{
    QByteArrayList names;
    for (int i = 0; i < table.Count(); ++i)
        if (table[i].Shown)
            names.push_back(QByteArray::fromStdString(table[i].Name));
    return names;
}

// Records what the core tells the user and reports as progress, in order.
class Recorder final : public Notifier, public ProgressSink
{
public:
    // Makes this object the receiver of notices and progress for as long as it lives. A test
    // declares it before the calls whose events it wants to see, since nothing from earlier calls
    // is recorded.
    Recorder()
    {
        SetNotifier(this);
        SetProgressSink(this);
    }
    // Unregisters both pointers, because the object lives on a test's stack and later calls would
    // otherwise reach a destroyed one. It sets them to null and not to an earlier receiver, so two
    // Recorders must not overlap: when the inner one ends, the outer one no longer hears anything.
    ~Recorder() override
    {
        SetNotifier(nullptr);
        SetProgressSink(nullptr);
    }
    // Each kind of call gets its own prefix and all go into one list. That keeps the order between
    // different kinds, so a test can tell that the pointer came back before the notice was shown.
    void ErrorBox(const QString& text) override { events.push_back(QStringLiteral("error:") + text); }
    void IoErrorBox(const QString& message) override { events.push_back(QStringLiteral("io:") + message); }
    void ConfirmNotice(const QString& text) override { events.push_back(QStringLiteral("confirm:") + text); }
    void SetStatus(const QString& text) override { events.push_back(QStringLiteral("status:") + text); }
    void StepProgress(int pos, int total) override
    {
        events.push_back(QStringLiteral("step:%1/%2").arg(pos).arg(total));
    }
    void RestorePointer() override { events.push_back(QStringLiteral("pointer")); }

    // Picks out the notices and plain error boxes, for tests that do not care about status texts
    // and gauge steps. Entries starting with "io:", "status:", "step:" or "pointer" are left out,
    // so a test about those has to look at `events`.
    QStringList Messages() const
    {
        QStringList m;
        for (const QString& e : events)
            if (e.startsWith(QLatin1String("confirm:")) || e.startsWith(QLatin1String("error:")))
                m.push_back(e);
        return m;
    }

    QStringList events;
};

// Runs a text search as the program does after OK with `typed`.
void RunTyped(TItemTable& table, TSearchField field, const QByteArray& typed)
{
    // The accepted text is stored in the shared catalogue, while the table searched is the
    // caller's own. An empty `typed` is not accepted and fails the check below. That check returns
    // from this helper only, so the calling test records the failure and carries on.
    AcceptSearchText(Catalogue(), Ansi(typed));
    QVERIFY(Catalogue().SearchAccepted);
    // Searches for the stored text and not for `typed`, since accepting folds it to plain capitals
    // and cuts it to 255 bytes. The raw text would not match the folded blocks.
    RunTextSearch(table, field, Catalogue().SearchText);
}

// The scan exactly as described: the block copied and folded, then the term
// compared at every start position from 0 to size - length.
bool ReferenceFound(const QByteArray& block, const QByteArray& term)
{
    // Without the test for an empty term the loop below would report a match at position 0, as no
    // byte would be left to differ. The rule is that an empty term is found nowhere.
    if (term.isEmpty() || term.size() > block.size())
        return false;
    // Only the block is folded. The caller must hand in a term that is folded already: "fire" is
    // not found in the block "fire", because the block reads "FIRE" by then.
    const QByteArray upper = QByteArray::fromStdString(SearchFoldStr(Ansi(block)));
    // The last start position is size minus length. For "ICE" in the 12 bytes of "fire and ice"
    // that is 9, which is just where the match lies, so stopping one earlier would miss a word at
    // the end.
    for (qsizetype p = 0; p + term.size() <= upper.size(); ++p) {
        qsizetype j = 0;
        while (j < term.size() && upper[p + j] == term[j])
            ++j;
        if (j == term.size())
            return true;
    }
    return false;
}

// Runs the scanner the way a search uses it, through FoundIn and on the block's own bytes. The
// view borrows the bytes of `term`, which outlives the scanner here. As with the reference, the
// term must come in folded.
bool ScannerFound(const QByteArray& block, const QByteArray& term)
{
    const TBlockScanner scanner(std::string_view(term.constData(), static_cast<std::size_t>(term.size())));
    return scanner.FoundIn(
        std::span(reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size())));
}

// The block's bytes at `offset` in a buffer that ends where the block ends,
// so that the address checker catches any read past the block.
struct TPlacedBlock
{
    std::vector<std::uint8_t> buffer;
    // Kept as an index and not as a pointer, so it stays right when the struct is returned or
    // moved.
    std::size_t offset = 0;
    // The span points into `buffer`, so it holds only while this object lives and the buffer is
    // not changed. Callers keep the placed block in a named variable for that reason.
    std::span<const std::uint8_t> Span() const { return {buffer.data() + offset, buffer.size() - offset}; }
};

// Puts `offset` bytes of '#' in front of the block, which shifts its first byte to a chosen
// alignment. The filler lies outside the span, so it cannot take part in a match that is found by
// correct reading.
TPlacedBlock Place(const QByteArray& block, std::size_t offset)
{
    TPlacedBlock placed;
    placed.offset = offset;
    placed.buffer.assign(offset, std::uint8_t('#'));
    placed.buffer.insert(placed.buffer.end(), block.begin(), block.end());
    return placed;
}

// Checks both ways of scanning against the reference; false with a message
// when one of them differs.
bool BothAgree(const QByteArray& block, const QByteArray& term, std::size_t offset, bool expected, QString& why)
{
    // One scanner serves both scans, so a difference between them comes from the scanning and not
    // from two ways of preparing the term.
    const TBlockScanner scanner(std::string_view(term.constData(), static_cast<std::size_t>(term.size())));
    const TPlacedBlock placed = Place(block, offset);
    const bool wide = scanner.FoundIn(placed.Span());
    const bool portable = scanner.FoundInPortable(placed.Span());
    // Each result is compared with the expected one, not with the other. Two scans that make the
    // same mistake therefore still fail.
    if (wide == expected && portable == expected)
        return true;
    // `why` is written only on a mismatch. Block and term are given in hex, since they hold length
    // bytes and letters above 127 that would not print legibly.
    why = QStringLiteral("block %1, term %2, offset %3: expected %4, widest %5, portable %6")
              .arg(QString::fromLatin1(block.toHex()), QString::fromLatin1(term.toHex()))
              .arg(offset)
              .arg(expected)
              .arg(wide)
              .arg(portable);
    return false;
}

// Holds the "confirm:" prefix that Recorder adds, so comparing with it also checks that the text
// came as a notice and not as an error box.
const QString NoItems = QStringLiteral("confirm:No items found. Restoring full item list.");

} // namespace

// Lets a test table have a column of this type and QFETCH read it back. It has to stand at global
// scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(TSearchField)

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a
    // test itself: it fills the rows for the slot of the same name without the ending, which then
    // runs once for each row. A renamed test therefore needs its _data slot renamed with it, or
    // its QFETCH calls find no columns.
    void terms_data();
    void terms();
    void acceptText_data();
    void acceptText();
    void nameSearch_data();
    void nameSearch();
    void blockScanner_data();
    void blockScanner();
    void blockScannerAgainstReference_data();
    void blockScannerAgainstReference();
    void blockScannerEveryPlace_data();
    void blockScannerEveryPlace();
    void blockScannerLongBlocks_data();
    void blockScannerLongBlocks();
    void blockSearch_data();
    void blockSearch();
    void searchLeavesRecordsAlone();
    void wholeWords_data();
    void wholeWords();
    void foldTable_data();
    void foldTable();
    void quickMatches_data();
    void quickMatches();
    void secondSearchCoversWholeTable();
    void largestBlockFoundAtItsEnd_data();
    void largestBlockFoundAtItsEnd();
    void restoreIfNoneShown_data();
    void restoreIfNoneShown();
    void acceptedSearchEndsWithRestore_data();
    void acceptedSearchEndsWithRestore();
    void progressReports_data();
    void progressReports();
    void valueRange_data();
    void valueRange();
    void kindFilter_data();
    void kindFilter();
    void kindAfterSearchCoversTable();
    void fullListRestore();
    void filtersNarrowEachOther();
    void narrowingToNothingKeepsTheList();
    void listedText_data();
    void listedText();
    void listedKind_data();
    void listedKind();
    void emptyTable_data();
    void emptyTable();
};

// The rows fix how '&' cuts a text. An '&' at either end makes the whole text yield no terms, so
// "&fire&ice&" gives none at all. Two in the middle are allowed and leave an empty term between
// them: "a&&b" gives "a", "" and "b". Blanks are kept, and signs such as '*' stand for themselves.
void TestSearch::terms_data()
{
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArrayList>("terms");

    QTest::newRow("empty") << QByteArray() << QByteArrayList {};
    QTest::newRow("lone &") << QByteArray("&") << QByteArrayList {};
    QTest::newRow("&fire") << QByteArray("&fire") << QByteArrayList {};
    QTest::newRow("fire&") << QByteArray("fire&") << QByteArrayList {};
    QTest::newRow("&&") << QByteArray("&&") << QByteArrayList {};
    QTest::newRow("&fire&ice&") << QByteArray("&fire&ice&") << QByteArrayList {};
    QTest::newRow("one term") << QByteArray("fire") << QByteArrayList {"fire"};
    QTest::newRow("fire&ice") << QByteArray("fire&ice") << QByteArrayList {"fire", "ice"};
    QTest::newRow("blanks stay") << QByteArray("fire & ice") << QByteArrayList {"fire ", " ice"};
    QTest::newRow("a&&b") << QByteArray("a&&b") << QByteArrayList {"a", "", "b"};
    QTest::newRow("three") << QByteArray("x&yy&zzz") << QByteArrayList {"x", "yy", "zzz"};
    QTest::newRow("only blanks") << QByteArray(" & ") << QByteArrayList {" ", " "};
    QTest::newRow("no wildcards") << QByteArray("*?\"'") << QByteArrayList {"*?\"'"};
}

void TestSearch::terms()
{
    QFETCH(QByteArray, s);
    QFETCH(QByteArrayList, terms);

    const AnsiString text = Ansi(s);
    QCOMPARE(int(CountSearchTerms(text)), terms.size());
    // Terms are numbered from 1, and number 0 gives an empty string instead of a term. The loop
    // below therefore compares term k with entry k - 1 of the expected list.
    QCOMPARE(GetSearchTerm(text, 0), AnsiString());
    for (int k = 1; k <= terms.size(); ++k)
        QCOMPARE(QByteArray::fromStdString(GetSearchTerm(text, static_cast<std::uint16_t>(k))), terms.at(k - 1));
    // The list form must give the same terms in the same order as counting and fetching them one
    // by one, empty ones included.
    QByteArrayList all;
    for (const AnsiString& t : SearchTerms(text))
        all.push_back(QByteArray::fromStdString(t));
    QCOMPARE(all, terms);
}

void TestSearch::acceptText_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("searchText");

    // An empty entry is refused and leaves the stored text as it was, so "EARLIER", which the test
    // puts there first, is still expected.
    QTest::newRow("empty is not accepted") << QByteArray() << false << QByteArray("EARLIER");
    // The literal is split before "1" because a hex escape takes in every hex digit that follows,
    // and \xFF1 would be one escape. The plain e after \xE9 is written \x65 for the same reason.
    // Folding turns \xE9 into E, \xE6 into \xC6 and \xFF into Y, while \xDF stays as it is.
    QTest::newRow("letters folded to capitals without accents") << QByteArray("Fire & \xE9p\xE9\x65 \xE6\xDF\xFF"
                                                                              "1")
                                                                << true << QByteArray("FIRE & EPEE \xC6\xDFY1");
    // 300 letters come back as 255, the longest text a short string with a length byte can hold.
    QTest::newRow("cut to a short string") << QByteArray(300, 'q') << true << QByteArray(255, 'Q');
}

void TestSearch::acceptText()
{
    QFETCH(QByteArray, typed);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, searchText);

    // Sets a known earlier text, since the shared catalogue may still hold one from another test.
    Catalogue().SearchText = "EARLIER";
    // Starts the flag at the opposite of the expected value, so the check passes only when the
    // call really writes it.
    Catalogue().SearchAccepted = !accepted;
    AcceptSearchText(Catalogue(), Ansi(typed));
    QCOMPARE(Catalogue().SearchAccepted, accepted);
    QCOMPARE(QByteArray::fromStdString(Catalogue().SearchText), searchText);
    // Cancelling clears the flag and nothing else. The flag, not the text, tells whether a search
    // is to be run.
    CancelSearchText(Catalogue());
    QVERIFY(!Catalogue().SearchAccepted);
    QCOMPARE(QByteArray::fromStdString(Catalogue().SearchText), searchText); // kept for the next search
}

void TestSearch::nameSearch_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("sources");
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArrayList>("shown");

    const QByteArrayList names {"Ring of Fire",   "Wand of ICE", "Fireball Staff", "Rod of Rulership",
                                "Amulet of Life", "Ice Pick",    "Spice Jar",      "Bonfire"};
    // Only the rod has a source, and it holds "fire". If the name search looked at sources, "Rod
    // of Rulership" would turn up in the first row, where it is not expected.
    const QByteArrayList sources {"", "", "", "Book of fire", "", "", "", ""};
    const QList<bool> all(names.size(), true);
    // Lists items 0, 3, 4 and 6, a mixture that none of the searches below would produce. A row
    // that expects exactly these four names thus shows that no flag was written, neither set nor
    // cleared.
    const QList<bool> some {true, false, false, true, true, false, true, false};

    QTest::newRow("fire&ice: either term, any case")
        << names << sources << all << QByteArray("fire&ice")
        << QByteArrayList {"Ring of Fire", "Wand of ICE", "Fireball Staff", "Ice Pick", "Spice Jar", "Bonfire"};
    // The terms are "FIRE " and " ICE". "Wand of ICE" has a blank before the word and matches.
    // "Ring of Fire" has no blank after it and "Ice Pick" none before, so both stay out.
    QTest::newRow("fire & ice: the blanks belong to the terms")
        << names << sources << all << QByteArray("fire & ice") << QByteArrayList {"Wand of ICE"};
    QTest::newRow("&fire changes no flag")
        << names << sources << some << QByteArray("&fire")
        << QByteArrayList {"Ring of Fire", "Rod of Rulership", "Amulet of Life", "Spice Jar"};
    QTest::newRow("fire& changes no flag")
        << names << sources << some << QByteArray("fire&")
        << QByteArrayList {"Ring of Fire", "Rod of Rulership", "Amulet of Life", "Spice Jar"};
    QTest::newRow("lone & changes no flag")
        << names << sources << some << QByteArray("&")
        << QByteArrayList {"Ring of Fire", "Rod of Rulership", "Amulet of Life", "Spice Jar"};
    QTest::newRow("a&&b equals a&b: the empty term matches nothing")
        << names << sources << all << QByteArray("rod&&jar") << QByteArrayList {"Rod of Rulership", "Spice Jar"};
    QTest::newRow("the source is not looked at") << names << sources << all << QByteArray("book") << QByteArrayList {};
    // "Wand of ICE" starts hidden and is expected, while "Spice Jar" starts listed and is not. The
    // result comes from the names alone, whatever was listed before.
    QTest::newRow("the whole table, not the items shown")
        << names << sources << some << QByteArray("of")
        << QByteArrayList {"Ring of Fire", "Wand of ICE", "Rod of Rulership", "Amulet of Life"};

    // Names with accented letters, stored as single bytes. "R\xC9ing" folds to "REING", so a
    // search for "ring" must not find it although it looks close to the others.
    const QByteArrayList rings {"Ring A", "RING B", "ring c", "Bring D", "R\xC9ing", "\xC9p\xE9\x65", "\xE9p\xE9\x65"};
    const QByteArrayList none(rings.size());
    const QList<bool> allRings(rings.size(), true);
    QTest::newRow("ring in any case") << rings << none << allRings << QByteArray("ring")
                                      << QByteArrayList {"Ring A", "RING B", "ring c", "Bring D"};
    QTest::newRow("an accented capital matches its small letter")
        << rings << none << allRings << QByteArray("\xC9p") << QByteArrayList {"\xC9p\xE9\x65", "\xE9p\xE9\x65"};
    QTest::newRow("epee finds the letters with accents")
        << rings << none << allRings << QByteArray("epee") << QByteArrayList {"\xC9p\xE9\x65", "\xE9p\xE9\x65"};
    QTest::newRow("an accented word finds the plain one")
        << rings << none << allRings << QByteArray("r\xE9ing") << QByteArrayList {"R\xC9ing"};
    QTest::newRow("longer than any name")
        << rings << none << allRings << QByteArray("ring a and more") << QByteArrayList {};
}

void TestSearch::nameSearch()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, sources);
    QFETCH(QList<bool>, before);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArrayList, shown);

    Recorder rec;
    TItemTable table;
    // Each description holds "ring fire ice". If the name search read descriptions too, a search
    // for one of these words would list every item and the rows would fail.
    for (int i = 0; i < names.size(); ++i)
        table.Append(Make({names.at(i), 6, 0, 0, sources.at(i), Block({"ring fire ice"}), before.at(i)}));
    RunTyped(table, TSearchField::Names, typed);
    QCOMPARE(ShownNames(table), shown);
    QVERIFY(rec.Messages().isEmpty()); // the restore is not part of the search itself
}

void TestSearch::blockScanner_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("term"); // as the search hands it on: upper-cased
    QTest::addColumn<bool>("found");

    QTest::newRow("at the start") << QByteArray("fire and ice") << QByteArray("FIRE") << true;
    QTest::newRow("at the very end") << QByteArray("fire and ice") << QByteArray("ICE") << true;
    QTest::newRow("the last byte alone") << QByteArray("fire and ice") << QByteArray("E") << true;
    QTest::newRow("the whole block") << QByteArray("ice") << QByteArray("ICE") << true;
    QTest::newRow("one byte longer than the block") << QByteArray("ice") << QByteArray("ICE!") << false;
    QTest::newRow("cut off by the end") << QByteArray("fire and ic") << QByteArray("ICE") << false;
    // The first start fails on its third byte, and the match begins at position 1, inside the part
    // already compared. A scan that skipped past the bytes it had read would miss it.
    QTest::newRow("an overlapping start") << QByteArray("aaab") << QByteArray("AAB") << true;
    // Starts 0 and 2 agree for three bytes and fail on the fourth; the match is at 4. The scan has
    // to begin again close behind each near miss.
    QTest::newRow("a repeated near miss") << QByteArray("abababac") << QByteArray("ABAC") << true;
    QTest::newRow("a small term letter never matches the raised block")
        << QByteArray("fire") << QByteArray("fire") << false;
    QTest::newRow("empty term") << QByteArray("fire") << QByteArray() << false;
    QTest::newRow("empty block") << QByteArray() << QByteArray("A") << false;
    // Both literals carry their size, since without it they would end at the first zero byte. The
    // term matches at position 1, zero bytes included.
    QTest::newRow("zero bytes are bytes") << QByteArray("a\0b\0c", 5) << QByteArray("\0B\0", 3) << true;
    QTest::newRow("accented letters as their plain capitals")
        << QByteArray("\xE9\xC9\xFF") << QByteArray("EEY") << true;
    // \xE9 in the block folds to a plain E and no byte folds to \xC9, so this term can never
    // match. It shows that the scanner takes the term as given and does not fold it.
    QTest::newRow("an accented term letter is no byte's fold") << QByteArray("\xE9") << QByteArray("\xC9") << false;
    QTest::newRow("a letter without a plain form as its capital")
        << QByteArray("\xE6\xC6") << QByteArray("\xC6\xC6") << true;
    QTest::newRow("signs above 127 as stored") << QByteArray("\x80\xBD") << QByteArray("\x80\xBD") << true;
}

void TestSearch::blockScanner()
{
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, term);
    QFETCH(bool, found);

    QCOMPARE(ReferenceFound(block, term), found); // the table itself agrees with the description
    QCOMPARE(ScannerFound(block, term), found);
}

void TestSearch::blockScannerAgainstReference_data()
{
    QTest::addColumn<QByteArray>("alphabet");
    QTest::addColumn<int>("seed");

    QTest::newRow("two letters in both cases") << QByteArray("abAB") << 1;
    // The signs '`', '{', '@' and '[' stand directly beside the letter ranges. A fold whose range
    // is one too wide, or one that clears the case bit of any byte, would turn '`' into '@' or '{'
    // into '[' and report matches that the reference does not.
    QTest::newRow("letters and length-like bytes") << QByteArray("aAbB\x02\x03{`@[") << 2;
    QTest::newRow("one letter") << QByteArray("aA") << 3;
    QTest::newRow("high bytes") << QByteArray("\xE9\xC9zZ\xFF\x80") << 4;
}

void TestSearch::blockScannerAgainstReference()
{
    QFETCH(QByteArray, alphabet);
    QFETCH(int, seed);

    // Many small blocks and terms over a few bytes, so that near misses,
    // overlaps and matches at both ends all come up often.
    std::mt19937 rng(static_cast<unsigned>(seed));
    // Gives a number from 0 to n - 1, so n must be above zero. The remainder is taken from the
    // generator directly because its sequence is fixed by the standard, while the library's
    // distributions may differ between platforms. A failing round can thus be repeated from its
    // seed.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int matches = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray block;
        // Lengths run from 0 to 39, so empty blocks come up too. Terms have 1 to 6 bytes and are
        // often longer than the shortest blocks.
        const int n = pick(40);
        for (int i = 0; i < n; ++i)
            block.append(alphabet.at(pick(int(alphabet.size()))));
        // The term is not folded here. One with a small letter can match nothing, and the scanner
        // has to agree with the reference on that as well.
        QByteArray term;
        const int m = 1 + pick(6);
        for (int i = 0; i < m; ++i)
            term.append(alphabet.at(pick(int(alphabet.size()))));
        const bool expected = ReferenceFound(block, term);
        matches += expected;
        QVERIFY2(ScannerFound(block, term) == expected,
                 qPrintable(QStringLiteral("block %1, term %2")
                                .arg(QString::fromLatin1(block.toHex()), QString::fromLatin1(term.toHex()))));
    }
    // Guards the test itself: if the random terms hardly ever matched, a scanner that always said
    // no could pass.
    QVERIFY(matches > 200); // the cases did not all miss
}

// Each row gives a term in folded form, the same term as a block might store it, and filler that
// shares letters with the term or lies close to them. The filler makes single bytes match often,
// so a scan that looks at only part of the term is misled. `written` must have the length of
// `term` and fold to it.
void TestSearch::blockScannerEveryPlace_data()
{
    QTest::addColumn<QByteArray>("term"); // as the search hands it on
    QTest::addColumn<QByteArray>("written"); // the term as the block holds it
    QTest::addColumn<QByteArray>("filler"); // the bytes around it

    QTest::newRow("one letter") << QByteArray("Q") << QByteArray("q") << QByteArray("aAzZ@[`{ pP");
    QTest::newRow("one byte beside the letters") << QByteArray("@") << QByteArray("@") << QByteArray("`aA[{ ");
    QTest::newRow("one high byte") << QByteArray("\xC6") << QByteArray("\xE6") << QByteArray("\xE9\xC8\xCAiI\x80");
    QTest::newRow("a letter written with an accent")
        << QByteArray("E") << QByteArray("\xC9") << QByteArray("\xF1\xD1iI\x80 ");
    QTest::newRow("a word with accents") << QByteArray("EPEE") << QByteArray("\xC9p\xE9\x65")
                                         << QByteArray("\xF1pP\xD1 ");
    QTest::newRow("two letters") << QByteArray("AB") << QByteArray("aB") << QByteArray("aAcCdD  ");
    QTest::newRow("letters and signs") << QByteArray("RI@G") << QByteArray("ri@G") << QByteArray("rRiIgG`@ ");
    QTest::newRow("fifteen bytes") << QByteArray("QUIXOTIC ZEPHYR") << QByteArray("quixOTIC zephyr")
                                   << QByteArray("QUIXquixzephyr ");
    QTest::newRow("forty bytes with length-like bytes")
        << QByteArray("\x01LONGER TERM\x02 THAT CROSSES TWO BATCHES!")
        << QByteArray("\x01longer term\x02 that crosses TWO batches!") << QByteArray("lLoO\x01\x02 !");
}

void TestSearch::blockScannerEveryPlace()
{
    QFETCH(QByteArray, term);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, filler);
    // Folding works byte for byte, so the two forms must be equally long. If they were not,
    // putting `written` into the block would change its length and the loop bounds below would be
    // wrong.
    QCOMPARE(written.size(), term.size());

    // The term at every start position of blocks of every length up to past
    // three batches of the widest scan, at every alignment; beside it the
    // same with its first, middle or last byte spoiled, which only the
    // reference can tell apart from a match elsewhere in the filler.
    std::mt19937 rng(7);
    const qsizetype m = term.size();
    int found = 0;
    int missed = 0;
    QString why;
    // The length grows by one up to m + 40 and then by seven, ending at m + 96. That takes in
    // every length around the first batches, where the handling of the rest changes, without
    // running each of the longer ones.
    for (qsizetype n = m; n <= m + 100; n += (n < m + 40 ? 1 : 7)) {
        QByteArray base(n, ' ');
        // The filler is drawn anew for each length but stays the same for all start positions of
        // that length, as each position works on a copy of `base`.
        for (char& c : base)
            c = filler.at(static_cast<qsizetype>(rng() % static_cast<unsigned>(filler.size())));
        for (qsizetype p = 0; p + m <= n; ++p) {
            // Runs from 0 to 32 and moves with both position and length, so the pairings of start
            // position and alignment keep changing without a further loop.
            const std::size_t offset = static_cast<std::size_t>(p + n) % 33;
            QByteArray block = base;
            block.replace(p, m, written);
            // Checks the row before the scanner: if `written` did not fold to `term`, the failure
            // would show here and not as a fault of the scan.
            QVERIFY(ReferenceFound(block, term));
            QVERIFY2(BothAgree(block, term, offset, true, why), qPrintable(why));
            ++found;
            // For 15 bytes these are positions 0, 7 and 14. For a single byte all three are
            // position 0, which repeats the same case and does no harm.
            for (const qsizetype spoilt : {qsizetype(0), m / 2, m - 1}) {
                QByteArray near = block;
                near[p + spoilt] = '\x7F'; // in no term
                // Not simply false, because the filler may hold the term somewhere else. This
                // happens easily with one-letter terms, so the reference has to decide.
                const bool expected = ReferenceFound(near, term);
                missed += !expected;
                QVERIFY2(BothAgree(near, term, offset, expected, why), qPrintable(why));
            }
        }
    }
    // The count does not depend on the term. Lengths m to m + 40 give 1 to 41 positions, 861
    // together, and the eight longer ones add 580, which makes 1441. A change of the loop bounds
    // that drops many cases fails here.
    QVERIFY(found > 1000);
    QVERIFY(missed > 1000); // the spoilt terms did not all turn up again in the filler
}

void TestSearch::blockScannerLongBlocks_data()
{
    QTest::addColumn<QByteArray>("alphabet");
    QTest::addColumn<int>("seed");

    QTest::newRow("two letters in both cases") << QByteArray("abAB") << 11;
    QTest::newRow("letters, signs and length-like bytes") << QByteArray("aAbB\x02\x03{`@[") << 12;
    QTest::newRow("high bytes") << QByteArray("\xE9\xC9zZ\xFF\x80") << 13;
}

void TestSearch::blockScannerLongBlocks()
{
    QFETCH(QByteArray, alphabet);
    QFETCH(int, seed);

    // Blocks up to a few hundred bytes at any alignment, terms up to 40
    // bytes: half of them cut from the block itself, so that they are found
    // anywhere, the end included.
    std::mt19937 rng(static_cast<unsigned>(seed));
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int matches = 0;
    int misses = 0;
    QString why;
    for (int round = 0; round < 3000; ++round) {
        QByteArray block;
        const int n = pick(400);
        for (int i = 0; i < n; ++i)
            block.append(alphabet.at(pick(int(alphabet.size()))));
        QByteArray term;
        const int m = 1 + pick(40);
        // Only even rounds cut the term from the block, and only when it fits. An even round with
        // a term longer than the block falls through to the random term.
        if (round % 2 == 0 && m <= n) {
            // The start is drawn from 0 to n - m, both included. With n = 10 and m = 4 that is 0
            // to 6, and 6 gives the term that ends with the block. The cut piece is folded because
            // the scanner expects its term that way.
            term = QByteArray::fromStdString(SearchFoldStr(Ansi(block.mid(pick(n - m + 1), m))));
        } else {
            for (int i = 0; i < m; ++i)
                term.append(alphabet.at(pick(int(alphabet.size()))));
            // Folded here as well, so that a random term can match at all and a miss is due to its
            // letters and not to their case.
            term = QByteArray::fromStdString(SearchFoldStr(Ansi(term)));
        }
        const bool expected = ReferenceFound(block, term);
        matches += expected;
        misses += !expected;
        // Offsets run from 0 to 63, past the 0 to 32 of the test with every place.
        QVERIFY2(BothAgree(block, term, static_cast<std::size_t>(pick(64)), expected, why), qPrintable(why));
    }
    // Both outcomes must be frequent among the 3000 rounds. The cut terms supply most matches and
    // the long random ones the misses, so a scanner that always gives one answer cannot pass.
    QVERIFY(matches > 500);
    QVERIFY(misses > 500);
}

// Each row holds one item and the expected result of three searches. The description search looks
// for each term in the block and for the whole text in the source. The combined search does the
// same and also looks for the whole text in the name. The name search looks for each term in the
// name only. Many rows differ in just one of the three results to keep these rules apart.
void TestSearch::blockSearch_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<Bytes>("desc");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("inDescriptions");
    QTest::addColumn<bool>("inBoth");
    QTest::addColumn<bool>("inNames");

    const Bytes wand = Block({"A wand of oak", "that burns with FIRE"});
    QTest::newRow("a word ending the block")
        << QByteArray("Wand") << QByteArray() << wand << QByteArray("fire") << true << true << false;
    QTest::newRow("a word at the very start of the first line")
        << QByteArray("Wand") << QByteArray() << wand << QByteArray("a wand") << true << true << false;
    QTest::newRow("a phrase across two lines is not found")
        << QByteArray("Wand") << QByteArray() << wand << QByteArray("oak that") << false << false << false;
    // The second line, "that burns with FIRE", has 20 bytes, and its length byte 14 hex stands
    // between "oak" and "that". The lines are searched as one run of bytes, so the term has to
    // contain it.
    QTest::newRow("the next line's length byte stands between the lines")
        << QByteArray("Wand") << QByteArray() << wand << QByteArray("oak\x14that") << true << true << false;
    // The second line has 97 bytes, and 97 is the code of 'a'. Its length byte is folded to 'A'
    // like any letter, so the block reads "FIREAXYZ" across the line break.
    QTest::newRow("a length byte that reads as a letter is raised like one")
        << QByteArray("Staff") << QByteArray() << Block({"burns with fire", QByteArray(97, '.').replace(0, 3, "xyz")})
        << QByteArray("fireAXYZ") << true << true << false;
    // The line has 3 + 67 = 70 bytes, and 70 is the code of 'F'. Together with "ire" the length
    // byte makes the word "fire".
    QTest::newRow("the first length byte takes part as well")
        << QByteArray("Staff") << QByteArray() << Block({QByteArray("ire") + QByteArray(67, '.')}) << QByteArray("fire")
        << true << true << false;
    QTest::newRow("fire&ice: the second term")
        << QByteArray("Cup") << QByteArray() << Block({"ice cold"}) << QByteArray("fire&ice") << true << true << false;
    QTest::newRow("fire & ice: a term with its blank")
        << QByteArray("Cup") << QByteArray() << Block({"ice cold", "the fire"}) << QByteArray("fire & ice") << false
        << false << false;
    QTest::newRow("a&&b finds b") << QByteArray("Cup") << QByteArray() << Block({"bee"}) << QByteArray("zz&&bee")
                                  << true << true << false;
    QTest::newRow("a&&b: the empty term matches nothing")
        << QByteArray("Cup") << QByteArray() << Block({"hello"}) << QByteArray("zz&&yy") << false << false << false;
    QTest::newRow("source only") << QByteArray("Cup") << QByteArray("Tome of Fire, p. 3") << Block({"a cup"})
                                 << QByteArray("fire") << true << true << false;
    QTest::newRow("the source takes the whole string, & and all")
        << QByteArray("Cup") << QByteArray("Fire&Ice Book") << Block({"a cup"}) << QByteArray("fire&ice") << true
        << true << false;
    QTest::newRow("the source is not cut into terms")
        << QByteArray("Cup") << QByteArray("Fire Book") << Block({"a cup"}) << QByteArray("fire&ice") << false << false
        << false;
    // "&fire" yields no terms, so neither the name nor the block can match through one. The source
    // is compared with the whole text, '&' included, and "Notes &Fire" holds it.
    QTest::newRow("&fire: only a source holding &fire")
        << QByteArray("Cup of fire") << QByteArray("Notes &Fire") << Block({"fire"}) << QByteArray("&fire") << true
        << true << false;
    QTest::newRow("&fire: a description holding fire is not enough")
        << QByteArray("Cup") << QByteArray("Notes") << Block({"fire"}) << QByteArray("&fire") << false << false
        << false;
    QTest::newRow("the combined search takes the whole string in the name")
        << QByteArray("Fire&Ice Wand") << QByteArray() << Block({"a wand"}) << QByteArray("fire&ice") << false << true
        << true;
    QTest::newRow("the combined search does not cut the name into terms")
        << QByteArray("Fire Wand") << QByteArray() << Block({"a wand"}) << QByteArray("fire&ice") << false << false
        << true;
    // The text has no terms because of the '&' at its end. The combined search still finds it,
    // since the name holds "fire&" as a whole. The name search has nothing to look for and leaves
    // the flag alone, which the test treats separately.
    QTest::newRow("fire&: the combined search still tests name and source")
        << QByteArray("Wand of fire&") << QByteArray() << Block({"fire"}) << QByteArray("fire&") << false << true
        << false;
    QTest::newRow("no description: the name")
        << QByteArray("New fire item") << QByteArray() << Bytes() << QByteArray("fire") << false << true << true;
    QTest::newRow("no description: the source")
        << QByteArray() << QByteArray("fire") << Bytes() << QByteArray("fire") << true << true << false;
    QTest::newRow("a term longer than the block")
        << QByteArray("Cup") << QByteArray() << Block({"ab"}) << QByteArray("abcd") << false << false << false;
    // Block and term are the same three bytes. The typed literal is split after \x02 because 'a'
    // and 'b' are hex digits and would be drawn into the escape.
    QTest::newRow("a term exactly the block") << QByteArray("Cup") << QByteArray() << Bytes("\x02\x61\x62", 3)
                                              << QByteArray("\x02"
                                                            "ab")
                                              << true << true << false;
    QTest::newRow("an accented capital matches its small letter")
        << QByteArray("Cup") << QByteArray() << Block({"caf\xE9"}) << QByteArray("caf\xC9") << true << true << false;
    QTest::newRow("a plain letter finds the accented one")
        << QByteArray("Cup") << QByteArray() << Block({"caf\xE9"}) << QByteArray("cafe") << true << true << false;
    QTest::newRow("an accented letter matches itself")
        << QByteArray("Cup") << QByteArray() << Block({"caf\xE9"}) << QByteArray("CAF\xE9") << true << true << false;
    QTest::newRow("bytes above 127 are compared as stored")
        << QByteArray("Cup") << QByteArray() << Block({"\xFF\x80\xBD"}) << QByteArray("\x80\xBD") << true << true
        << false;
}

void TestSearch::blockSearch()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, source);
    QFETCH(Bytes, desc);
    QFETCH(QByteArray, typed);
    QFETCH(bool, inDescriptions);
    QFETCH(bool, inBoth);
    QFETCH(bool, inNames);

    const std::pair<TSearchField, bool> runs[] = {{TSearchField::Descriptions, inDescriptions},
                                                  {TSearchField::NamesAndDescriptions, inBoth},
                                                  {TSearchField::Names, inNames}};
    for (const auto& [field, expected] : runs) {
        TItemTable table;
        // A new table for each search, with the flag at the opposite of the expected result. A
        // search that did not write the flag would fail.
        table.Append(Make({name, 6, 0, 0, source, desc, !expected}));
        RunTyped(table, field, typed);
        // A name search without terms writes no flag, so the item keeps its starting value and the
        // column does not apply. The other two searches still compare the whole text with the
        // source, and so do write the flag.
        if (CountSearchTerms(Catalogue().SearchText) == 0 && field == TSearchField::Names)
            QCOMPARE(table[0].Shown, !expected); // left as it was
        else
            QVERIFY2(table[0].Shown == expected, qPrintable(QStringLiteral("search %1").arg(int(field))));
    }
}

// Each row is searched twice, once for the text anywhere and once for whole words. A match is
// whole when no letter or digit carries on beyond either end of it; accented letters count as
// letters.
void TestSearch::wholeWords_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<Bytes>("desc");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("field"); // TSearchField
    QTest::addColumn<bool>("anywhere"); // found without "whole words"
    QTest::addColumn<bool>("whole"); // found with it

    const int names = int(TSearchField::Names);
    const int descs = int(TSearchField::Descriptions);
    const int both = int(TSearchField::NamesAndDescriptions);
    QTest::newRow("a word inside another")
        << QByteArray("Dice of Luck") << QByteArray() << Bytes() << QByteArray("ice") << names << true << false;
    QTest::newRow("the word itself") << QByteArray("Wand of Ice") << QByteArray() << Bytes() << QByteArray("ice")
                                     << names << true << true;
    QTest::newRow("a word before a sign")
        << QByteArray("Ice, Frozen") << QByteArray() << Bytes() << QByteArray("ice") << names << true << true;
    QTest::newRow("a digit is part of a word")
        << QByteArray("Ring 12") << QByteArray() << Bytes() << QByteArray("1") << names << true << false;
    QTest::newRow("an accented letter is part of a word")
        << QByteArray("Nic\xE9") << QByteArray() << Bytes() << QByteArray("nic") << names << true << false;
    QTest::newRow("an accented word whole") << QByteArray("\xC9p\xE9\x65 of Caf\xE9 Nights") << QByteArray() << Bytes()
                                            << QByteArray("cafe") << names << true << true;
    // The first hit is at position 1, inside "Dice", and is no whole word. The search has to go on
    // to the one at position 9 instead of giving up after the first.
    QTest::newRow("a later place is whole")
        << QByteArray("Dice and ice") << QByteArray() << Bytes() << QByteArray("ice") << names << true << true;
    // "ice" occurs only inside "Noticed", but "fire" stands alone. One whole term is enough.
    QTest::newRow("one of two terms whole")
        << QByteArray("Noticed Fire") << QByteArray() << Bytes() << QByteArray("ice&fire") << names << true << true;
    QTest::newRow("a term that ends in a blank")
        << QByteArray("Rod of Icebolts") << QByteArray() << Bytes() << QByteArray("of ") << names << true << true;
    QTest::newRow("in a description line") << QByteArray("Cup") << QByteArray() << Block({"it noticed", "the ice"})
                                           << QByteArray("ice") << descs << true << true;
    QTest::newRow("only inside words of the description")
        << QByteArray("Cup") << QByteArray() << Block({"it noticed", "dice"}) << QByteArray("ice") << descs << true
        << false;
    // A line of 65 bytes has the length byte 'A' before it: still the start of a word.
    QTest::newRow("a line whose length byte is a letter")
        << QByteArray("Cup") << QByteArray() << Block({QByteArray("ice") + QByteArray(62, '.')}) << QByteArray("ice")
        << descs << true << true;
    // The length byte of "ice" is 3, so the plain search finds the term across the line break. The
    // whole-word search keeps within a line and does not.
    QTest::newRow("never across two lines") << QByteArray("Cup") << QByteArray() << Block({"fire", "ice"})
                                            << QByteArray("fire\x03ice") << descs << true << false;
    QTest::newRow("the source as whole words")
        << QByteArray("Cup") << QByteArray("Book of Dice") << Bytes() << QByteArray("dice") << descs << true << true;
    QTest::newRow("the source inside a word")
        << QByteArray("Cup") << QByteArray("Book of Dice") << Bytes() << QByteArray("ice") << descs << true << false;
    QTest::newRow("the name in the combined search")
        << QByteArray("Ice Wand") << QByteArray() << Block({"noticed"}) << QByteArray("ice") << both << true << true;
}

void TestSearch::wholeWords()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, source);
    QFETCH(Bytes, desc);
    QFETCH(QByteArray, typed);
    QFETCH(int, field);
    QFETCH(bool, anywhere);
    QFETCH(bool, whole);

    // Both passes use the same row, so a failure shows whether the word rule or the plain search
    // is at fault.
    for (const bool wholeWords : {false, true}) {
        TItemTable table;
        table.Append(Make({name, 6, 0, 0, source, desc, !(wholeWords ? whole : anywhere)}));
        AcceptSearchText(Catalogue(), Ansi(typed), wholeWords);
        // The choice is stored with the text in the catalogue, and the search below is given the
        // stored value, as it would be after the dialog.
        QCOMPARE(Catalogue().SearchWholeWords, wholeWords);
        RunTextSearch(table, static_cast<TSearchField>(field), Catalogue().SearchText, Catalogue().SearchWholeWords);
        QCOMPARE(table[0].Shown, wholeWords ? whole : anywhere);
    }
}

// Covers plain letters, accented letters with a plain form, letters such as \xE6 that only have a
// capital, and signs. `word` tells whether the byte counts as part of a word for the whole-word
// search; the number sign \xBD does, while the length byte 5 does not.
void TestSearch::foldTable_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("folded");
    QTest::addColumn<bool>("word");

    QTest::newRow("a") << int('a') << int('A') << true;
    QTest::newRow("Z") << int('Z') << int('Z') << true;
    QTest::newRow("7") << int('7') << int('7') << true;
    QTest::newRow("blank") << int(' ') << int(' ') << false;
    QTest::newRow("&") << int('&') << int('&') << false;
    QTest::newRow("e acute") << 0xE9 << int('E') << true;
    QTest::newRow("E acute") << 0xC9 << int('E') << true;
    QTest::newRow("n tilde") << 0xF1 << int('N') << true;
    QTest::newRow("c cedilla") << 0xE7 << int('C') << true;
    QTest::newRow("y diaeresis") << 0xFF << int('Y') << true;
    QTest::newRow("S caron") << 0x8A << int('S') << true;
    QTest::newRow("o stroke") << 0xF8 << int('O') << true;
    QTest::newRow("ae as its capital") << 0xE6 << 0xC6 << true;
    QTest::newRow("oe as its capital") << 0x9C << 0x8C << true;
    QTest::newRow("sharp s as itself") << 0xDF << 0xDF << true;
    QTest::newRow("thorn as its capital") << 0xFE << 0xDE << true;
    QTest::newRow("euro sign") << 0x80 << 0x80 << false;
    QTest::newRow("one half, a number") << 0xBD << 0xBD << true;
    QTest::newRow("a length byte") << 0x05 << 0x05 << false;
}

void TestSearch::foldTable()
{
    QFETCH(int, byte);
    QFETCH(int, folded);
    QFETCH(bool, word);
    // Widened to int to match the column, so that a failure is printed as a number and not as a
    // character.
    QCOMPARE(int(SearchFoldByte(std::uint8_t(byte))), folded);
    QCOMPARE(IsWordByte(std::uint8_t(byte)), word);
    // Folding twice changes nothing more.
    QCOMPARE(SearchFoldByte(SearchFoldByte(std::uint8_t(byte))), SearchFoldByte(std::uint8_t(byte)));
}

// This match looks only at the start of the name: "ring" does not find "Firering". An empty entry
// matches any name, unlike an empty search term, which matches nothing.
void TestSearch::quickMatches_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("matches");

    QTest::newRow("epee finds \xC9p\xE9\x65")
        << QByteArray("\xC9p\xE9\x65 of Caf\xE9 Nights") << QByteArray("epee") << true;
    QTest::newRow("\xE9p\xE9\x65 finds Epee") << QByteArray("Epee") << QByteArray("\xE9p\xE9\x65") << true;
    QTest::newRow("any case") << QByteArray("ring of fire") << QByteArray("RING O") << true;
    QTest::newRow("the start only") << QByteArray("Firering") << QByteArray("ring") << false;
    QTest::newRow("longer than the name") << QByteArray("Rod") << QByteArray("Rods") << false;
    QTest::newRow("nothing typed") << QByteArray("Rod") << QByteArray() << true;
}

void TestSearch::quickMatches()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, typed);
    QFETCH(bool, matches);
    // The comparison does no folding of its own here, so both sides are folded first. That is what
    // makes "epee" and its accented form equal.
    QCOMPARE(QuickMatches(SearchFoldStr(Ansi(name)), SearchFoldStr(Ansi(typed))), matches);
}

void TestSearch::searchLeavesRecordsAlone()
{
    TItemTable table;
    table.Append(Make({"Wand of fire", 3, 5, 6, "Tome, p. 2", Block({"burns", "a lot of fire"})}));
    table.Append(Make({"ring", 10, 1, 2, "notes", Block({"cold ice"})}));
    // A second table with copies of the records, taken before any search runs, so that later
    // changes to `table` do not show in it.
    TItemTable before;
    for (int i = 0; i < table.Count(); ++i)
        before.Append(table[i]);
    for (TSearchField field : {TSearchField::Names, TSearchField::Descriptions, TSearchField::NamesAndDescriptions}) {
        RunTyped(table, field, "fire");
        for (int i = 0; i < table.Count(); ++i) {
            TItemRec r = table[i];
            // The searches are meant to change this flag, so it is set equal before the
            // comparison. Everything else in the record must be untouched.
            r.Shown = before[i].Shown;
            QCOMPARE(r, before[i]); // no byte of name, source or block upper-cased in place
        }
    }
}

// Three searches run on one table without a restore between them. "Ring of Fire" is hidden by the
// second and must come back in the third, so each search has to set flags as well as clear them.
void TestSearch::secondSearchCoversWholeTable()
{
    TItemTable table;
    table.Append(Make({"Ring of Fire", 10, 0, 0, "", Block({"hot"})}));
    table.Append(Make({"Ice Wand", 14, 0, 0, "", Block({"cold"})}));
    table.Append(Make({"Ring of Ice", 10, 0, 0, "", Block({"cold"})}));
    RunTyped(table, TSearchField::Names, "fire");
    QCOMPARE(ShownNames(table), QByteArrayList {"Ring of Fire"});
    RunTyped(table, TSearchField::Descriptions, "cold");
    QCOMPARE(ShownNames(table), (QByteArrayList {"Ice Wand", "Ring of Ice"}));
    RunTyped(table, TSearchField::NamesAndDescriptions, "ring");
    QCOMPARE(ShownNames(table), (QByteArrayList {"Ring of Fire", "Ring of Ice"}));
}

void TestSearch::largestBlockFoundAtItsEnd_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("found");

    QTest::newRow("the last word") << QByteArray("dragon") << true;
    // The only N in the large block is its last byte, and the term "ZZZZ" is nowhere. The row
    // fails if the scan stops one byte short.
    QTest::newRow("the last byte alone") << QByteArray("n&zzzz") << true;
    // The term would need one byte beyond the end of the block. It must be refused and not
    // completed by whatever follows in memory.
    QTest::newRow("one byte past the end") << QByteArray("dragon!") << false;
    QTest::newRow("nowhere") << QByteArray("basilisk") << false;
}

void TestSearch::largestBlockFoundAtItsEnd()
{
    QFETCH(QByteArray, typed);
    QFETCH(bool, found);

    // A data file whose first item holds the largest block a file can carry:
    // 255 entries of 255 bytes, then one of 254 ending in the word.
    QList<QByteArray> lines(255, QByteArray(255, '.'));
    // 248 dots and the six letters make 254 bytes. With length bytes the block is 255 × 256 + 255
    // = 65535 bytes, the limit, and its last byte is the N.
    lines.push_back(QByteArray(248, '.') + "DRAGON");
    TItemTable source;
    source.Append(Make({"Hoard", 6, 0, 0, "", Block(lines)}));
    source.Append(Make({"Small", 6, 0, 0, "", Block({"wee"})}));
    QCOMPARE(int(source[0].DescLen()), 65535);
    // The table is written out and read back, so the block searched is one the reader has built
    // and not the one packed above. This also shows that a block of full size survives the round
    // trip.
    const std::vector<std::uint8_t> file = SerializeDataFile(source);

    TItemTable table;
    const TDataReadResult read = ParseDataFile(file, table);
    QCOMPARE(read.Added, 2);
    QCOMPARE(int(table[0].DescLen()), 65535);
    for (TSearchField field : {TSearchField::Descriptions, TSearchField::NamesAndDescriptions}) {
        RunTyped(table, field, typed);
        QCOMPARE(table[0].Shown, found);
        // The small item must stay out, which fails if a match in the large block carries over to
        // its neighbour.
        QVERIFY(!table[1].Shown);
    }
}

void TestSearch::restoreIfNoneShown_data()
{
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<bool>("restored");

    QTest::newRow("none shown") << QList<bool> {false, false, false} << true;
    QTest::newRow("the first shown") << QList<bool> {true, false, false} << false;
    QTest::newRow("the last shown") << QList<bool> {false, false, true} << false;
    QTest::newRow("all shown") << QList<bool> {true, true, true} << false;
    QTest::newRow("one item, hidden") << QList<bool> {false} << true;
}

void TestSearch::restoreIfNoneShown()
{
    QFETCH(QList<bool>, before);
    QFETCH(bool, restored);

    Recorder rec;
    TItemTable table;
    for (int i = 0; i < before.size(); ++i)
        table.Append(Make({QByteArray::number(i), 6, 0, 0, "", {}, before.at(i)}));
    // The return value tells whether a restore took place. One listed item, first or last, is
    // enough to prevent it, and then the flags must stay as they are and no event may be reported.
    QCOMPARE(RestoreIfNoneShown(table), restored);
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(table[i].Shown, restored ? true : before.at(i));
    // The pointer comes back before the box, and the box is a notice with one OK.
    QCOMPARE(rec.events, (restored ? QStringList {QStringLiteral("pointer"), NoItems} : QStringList {}));
}

void TestSearch::acceptedSearchEndsWithRestore_data()
{
    QTest::addColumn<QByteArray>("typed"); // empty: the dialog was cancelled
    QTest::addColumn<TSearchField>("field");
    QTest::addColumn<QByteArrayList>("shown");
    QTest::addColumn<bool>("message");

    QTest::newRow("found") << QByteArray("ring") << TSearchField::Names << QByteArrayList {"Ring"} << false;
    QTest::newRow("nothing found: everything again, told once")
        << QByteArray("zzz") << TSearchField::Descriptions << QByteArrayList {"Ring", "Wand", "Orb"} << true;
    QTest::newRow("description search for &fire, no source has it")
        << QByteArray("&fire") << TSearchField::Descriptions << QByteArrayList {"Ring", "Wand", "Orb"} << true;
    // Without terms no flag is written, and as Ring and Orb are still listed there is nothing to
    // restore. The Wand stays hidden.
    QTest::newRow("name search without terms keeps the flags")
        << QByteArray("&") << TSearchField::Names << QByteArrayList {"Ring", "Orb"} << false;
    QTest::newRow("cancelled: no search, the flags as they were")
        << QByteArray() << TSearchField::Descriptions << QByteArrayList {"Ring", "Orb"} << false;
}

void TestSearch::acceptedSearchEndsWithRestore()
{
    QFETCH(QByteArray, typed);
    QFETCH(TSearchField, field);
    QFETCH(QByteArrayList, shown);
    QFETCH(bool, message);

    Recorder rec;
    // A catalogue of its own, so neither the accepted flag nor the text can be left over from
    // another test.
    TCatalogue catalogue;
    TItemTable& table = catalogue.Items;
    table.Append(Make({"Ring", 10, 0, 0, "", Block({"fire"})}));
    // Starts hidden to tell two outcomes apart: a restored list has all three items, an untouched
    // one only Ring and Orb.
    table.Append(Make({"Wand", 14, 0, 0, "", Block({"fire"}), false}));
    table.Append(Make({"Orb", 6, 0, 0, "", Block({"fire"})}));
    if (typed.isEmpty())
        CancelSearchText(catalogue);
    else
        AcceptSearchText(catalogue, Ansi(typed));
    // Acts on the flag set just before: after a cancel it must do nothing. After an accepted text
    // it searches and then restores the list if nothing was found.
    RunAcceptedSearch(catalogue, field);
    QCOMPARE(ShownNames(table), shown);
    QCOMPARE(rec.Messages(), message ? QStringList {NoItems} : QStringList {});
}

void TestSearch::progressReports_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("events");

    // Builds the events expected for three items: one status text, then one step for each. Some
    // operations count from 1 and give 1/3, 2/3, 3/3; others count from 0 and end at 2/3.
    const auto steps = [](QString status, int from) {
        QStringList e {QStringLiteral("status:") + status};
        for (int i = 0; i < 3; ++i)
            e.push_back(QStringLiteral("step:%1/3").arg(i + from));
        return e;
    };
    QTest::newRow("names") << 0 << steps(QStringLiteral("Searching Spell Names..."), 1);
    QTest::newRow("descriptions") << 1 << steps(QStringLiteral("Searching Spell Descriptions ..."), 1);
    QTest::newRow("names and descriptions")
        << 2 << steps(QStringLiteral("Searching Spell Names and Descriptions ..."), 1);
    QTest::newRow("XP range") << 3 << steps(QStringLiteral("Searching XP Range"), 1);
    QTest::newRow("GP range") << 4 << steps(QStringLiteral("Searching GP Range"), 1);
    QTest::newRow("kind") << 5 << steps(QStringLiteral("Showing only Items of kind..."), 0);
    QTest::newRow("restore") << 6 << steps(QStringLiteral("Restoring Full List"), 0);
    // ShowAllItems sets the same flags as the full restore but reports nothing, neither status nor
    // steps.
    QTest::newRow("all items: quiet") << 7 << QStringList {};
}

void TestSearch::progressReports()
{
    QFETCH(int, operation);
    QFETCH(QStringList, events);

    Recorder rec;
    TItemTable table;
    // The items match each of the operations below. If one found nothing, ShowOnlyKind would add
    // the events of its restore and the list would no longer be status and steps alone.
    for (int i = 0; i < 3; ++i)
        table.Append(Make({"Wand " + QByteArray::number(i), 14, 100, 100, "", Block({"wand"})}));
    switch (operation) {
    case 0:
        // These functions are called directly, without the step that accepts and folds typed text,
        // so the text is given in capitals.
        SearchNames(table, "WAND");
        break;
    case 1:
        SearchDescriptions(table, "WAND");
        break;
    case 2:
        SearchNamesAndDescriptions(table, "WAND");
        break;
    case 3:
        SearchValueRange(table, true, 0, 500);
        break;
    case 4:
        SearchValueRange(table, false, 0, 500);
        break;
    case 5:
        ShowOnlyKind(table, 14);
        break;
    case 6:
        RestoreFullList(table);
        break;
    case 7:
        ShowAllItems(table);
        break;
    }
    QCOMPARE(rec.events, events);
}

void TestSearch::valueRange_data()
{
    QTest::addColumn<bool>("isXP");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QByteArrayList>("shown");

    // Each item's GP value is its XP value plus one.
    QTest::newRow("0..0: the start values") << true << 0 << 0 << QByteArrayList {"0"};
    QTest::newRow("bounds included") << true << 500 << 1000 << QByteArrayList {"500", "1000"};
    // The GP values are 499 + 1 = 500 and 500 + 1 = 501, both within the range, while the item
    // named 1000 has 1001 and falls out. A filter that read the XP value would list "500" and
    // "1000" instead.
    QTest::newRow("GP shifted by one") << false << 500 << 1000 << QByteArrayList {"499", "500"};
    QTest::newRow("the dialog's whole range: no negative, none above")
        << true << 0 << 100000000 << QByteArrayList {"0", "499", "500", "1000", "1001", "100000000"};
    QTest::newRow("signed: negative bounds") << true << INT_MIN << -1 << QByteArrayList {"-2147483648", "-500"};
    QTest::newRow("signed: the extremes")
        << true << INT_MIN << INT_MAX << QByteArrayList {"-2147483648", "-500", "0",         "499",       "500",
                                                         "1000",        "1001", "100000000", "100000001", "2147483646"};
    // Swapped bounds are not put in order; no value is at least 1000 and at most 500, so the list
    // ends up empty.
    QTest::newRow("min above max finds nothing") << true << 1000 << 500 << QByteArrayList {};
}

void TestSearch::valueRange()
{
    QFETCH(bool, isXP);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QByteArrayList, shown);

    Recorder rec;
    TItemTable table;
    // The last value is INT_MAX - 1 because v + 1 is stored as GP and must not overflow. Only the
    // item 0 starts hidden, so the filter has to show it where it fits and hide the others where
    // they do not.
    for (int v : {INT_MIN, -500, 0, 499, 500, 1000, 1001, 100000000, 100000001, INT_MAX - 1})
        table.Append(Make({QByteArray::number(v), 6, v, v + 1, "", {}, v != 0}));
    SearchValueRange(table, isXP, min, max);
    QCOMPARE(ShownNames(table), shown);
    QVERIFY(rec.Messages().isEmpty()); // the restore follows the dialog, not the loop
}

void TestSearch::kindFilter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArrayList>("shown");
    QTest::addColumn<bool>("message");

    QTest::newRow("rings") << 10 << QByteArrayList {"Ring A", "Ring B"} << false;
    QTest::newRow("armour, kind 0") << 0 << QByteArrayList {"Mail"} << false;
    QTest::newRow("weird, kind 16") << 16 << QByteArrayList {"Odd"} << false;
    // Nothing matches, so the whole table comes back with one notice. That includes "Ring A" and
    // "Odd", which were hidden before, and the item of kind 20.
    QTest::newRow("a kind no item has") << 3 << QByteArrayList {"Ring A", "Mail", "Ring B", "Odd", "Bad kind"} << true;
}

void TestSearch::kindFilter()
{
    QFETCH(int, kind);
    QFETCH(QByteArrayList, shown);
    QFETCH(bool, message);

    Recorder rec;
    TItemTable table;
    table.Append(Make({"Ring A", 10, 0, 0, "", {}, false}));
    table.Append(Make({"Mail", 0, 0, 0, "", {}}));
    table.Append(Make({"Ring B", 10, 0, 0, "", {}}));
    table.Append(Make({"Odd", 16, 0, 0, "", {}, false}));
    table.Append(Make({"Bad kind", 20, 0, 0, "", {}})); // a kind code a file may carry
    // This filter restores an empty result by itself, unlike the value range, which leaves that to
    // its caller.
    ShowOnlyKind(table, kind);
    QCOMPARE(ShownNames(table), shown);
    QCOMPARE(rec.Messages(), message ? QStringList {NoItems} : QStringList {});
}

void TestSearch::kindAfterSearchCoversTable()
{
    TItemTable table;
    table.Append(Make({"Ring of Fire", 10, 0, 0, "", {}}));
    table.Append(Make({"Band of Ice", 10, 0, 0, "", {}}));
    table.Append(Make({"Fire Wand", 14, 0, 0, "", {}}));
    RunTyped(table, TSearchField::Names, "fire");
    QCOMPARE(ShownNames(table), (QByteArrayList {"Ring of Fire", "Fire Wand"}));
    // "Band of Ice" was hidden by the search and returns, as the kind filter starts from the whole
    // table and does not narrow the search.
    ShowOnlyKind(table, 10);
    QCOMPARE(ShownNames(table), (QByteArrayList {"Ring of Fire", "Band of Ice"}));
    // The items have an XP value of 0, so the range 0 to 0 lists them all, whatever their kind.
    SearchValueRange(table, true, 0, 0);
    QCOMPARE(ShownNames(table), (QByteArrayList {"Ring of Fire", "Band of Ice", "Fire Wand"}));
}

void TestSearch::fullListRestore()
{
    TItemTable table;
    // Only item 2 starts listed. After the first restore the flags are cleared again, so
    // ShowAllItems is tested from an empty list and not from the result of RestoreFullList.
    for (int i = 0; i < 4; ++i)
        table.Append(Make({QByteArray::number(i), 6, 0, 0, "", {}, i == 2}));
    RestoreFullList(table);
    QCOMPARE(ShownNames(table), (QByteArrayList {"0", "1", "2", "3"}));
    for (int i = 0; i < 4; ++i)
        table[i].Shown = false;
    ShowAllItems(table);
    QCOMPARE(ShownNames(table), (QByteArrayList {"0", "1", "2", "3"}));
}

// Weapons (kind 15) under 5000 GP: a kind filter, then a range among its result.
void TestSearch::filtersNarrowEachOther()
{
    TItemTable table;
    table.Append(Make({"Sword", 15, 0, 3000, "", {}}));
    table.Append(Make({"Axe", 15, 0, 8000, "", {}}));
    table.Append(Make({"Ring", 10, 0, 100, "", {}}));
    table.Append(Make({"Dagger", 15, 0, 0, "", {}}));
    Recorder recorder;
    ShowOnlyKind(table, 15);
    QCOMPARE(ShownNames(table), (QByteArrayList {"Sword", "Axe", "Dagger"}));
    // Taken before the next filter overwrites the flags. It holds one entry for each item in table
    // order, so it is valid only as long as no item is added, removed or moved.
    const std::vector<bool> before = ShownFlags(table);
    QCOMPARE(before, (std::vector<bool> {true, true, false, true}));
    SearchValueRange(table, false, 0, 5000);
    QCOMPARE(ShownNames(table), (QByteArrayList {"Sword", "Ring", "Dagger"})); // the whole table
    // Keeps an item only if it is listed now and was listed before. The range gives Sword, Ring
    // and Dagger, the earlier flags Sword, Axe and Dagger, and both together Sword and Dagger.
    KeepAmong(table, before);
    QCOMPARE(ShownNames(table), (QByteArrayList {"Sword", "Dagger"}));
    QVERIFY(!RestoreIfNoneAmong(table, before));
    // The kind filter among the listed items keeps only those of the kind.
    table[2].Shown = true;
    // The Ring, listed again just above, is dropped for its kind. The Axe has the right kind but
    // is not listed, and it must not come back. This is the difference from ShowOnlyKind.
    ShowOnlyKindAmong(table, 15);
    QCOMPARE(ShownNames(table), (QByteArrayList {"Sword", "Dagger"}));
    QVERIFY(recorder.Messages().isEmpty());
}

void TestSearch::narrowingToNothingKeepsTheList()
{
    TItemTable table;
    table.Append(Make({"Sword", 15, 0, 3000, "", {}}));
    // Hidden from the start, so that going back to the earlier list can be told from showing the
    // whole table.
    table.Append(Make({"Axe", 15, 0, 8000, "", {}, false}));
    table.Append(Make({"Ring", 10, 0, 100, "", {}}));
    Recorder recorder;
    const std::vector<bool> before = ShownFlags(table);
    // Leaves the list empty and restores nothing itself. The caller does that with the flags it
    // took before, so ShownFlags has to be called first.
    ShowOnlyKindAmong(table, 14); // no wand listed
    QCOMPARE(ShownNames(table), QByteArrayList {});
    QVERIFY(RestoreIfNoneAmong(table, before));
    // The items listed before come back, not the whole table.
    QCOMPARE(ShownNames(table), (QByteArrayList {"Sword", "Ring"}));
    QCOMPARE(recorder.Messages(), QStringList {QStringLiteral("confirm:") + NoItemsAmongListedMessage()});
}

// The text names the filters in force and then how many items are listed out of 71: with 59 hidden
// it ends in "12 of 71". When nothing is hidden it is empty, even if a filter was set.
void TestSearch::listedText_data()
{
    QTest::addColumn<QStringList>("parts"); // each added among the listed ones
    QTest::addColumn<QList<bool>>("among");
    QTest::addColumn<int>("hidden"); // how many of the 71 items are not listed
    QTest::addColumn<QString>("text");

    const QString dot = QStringLiteral(" \u00B7 ");
    QTest::newRow("the whole table says nothing") << QStringList {} << QList<bool> {} << 0 << QString();
    QTest::newRow("every item listed after a filter")
        << QStringList {KindFilterPart(15)} << QList<bool> {false} << 0 << QString();
    QTest::newRow("one kind") << QStringList {KindFilterPart(15)} << QList<bool> {false} << 50
                              << QStringLiteral("Weapon") + dot + QStringLiteral("21 of 71");
    QTest::newRow("kind, then range among them")
        << QStringList {KindFilterPart(15), RangeFilterPart(false, 0, 5000)} << QList<bool> {false, true} << 59
        << QStringLiteral("Weapon") + dot + QStringLiteral("GP 0\u20135000") + dot + QStringLiteral("12 of 71");
    // The second part is added with false, meaning it was applied to the whole table. The earlier
    // "Weapon" no longer describes the list and is dropped.
    QTest::newRow("a filter of the whole table replaces the others")
        << QStringList {KindFilterPart(15), RangeFilterPart(true, 500, 1000)} << QList<bool> {false, false} << 70
        << QStringLiteral("XP 500\u20131000") + dot + QStringLiteral("1 of 71");
    QTest::newRow("a search") << QStringList {SearchFilterPart(0, QStringLiteral("fire"))} << QList<bool> {false} << 69
                              << QStringLiteral("\u201Cfire\u201D in names") + dot + QStringLiteral("2 of 71");
}

void TestSearch::listedText()
{
    QFETCH(QStringList, parts);
    QFETCH(QList<bool>, among);
    QFETCH(int, hidden);
    QFETCH(QString, text);

    TItemTable table;
    // The first `hidden` items are hidden and the rest listed, so the count shown is 71 minus
    // `hidden`.
    for (int i = 0; i < 71; ++i)
        table.Append(Make({QByteArray::number(i), 15, 0, 0, "", {}, i >= hidden}));
    TListFilter filter;
    // Parts go in by order of use, as each flag decides whether the part joins those already there
    // or replaces them.
    for (int i = 0; i < parts.size(); ++i)
        filter.Add(parts.at(i), among.at(i));
    QCOMPARE(filter.Text(table), text);
    filter.Clear();
    QVERIFY(filter.Parts().empty());
}

// The result is a kind only when the listed items are exactly the table's items of that kind. One
// ring of two gives -1, as do two kinds together and an empty list.
void TestSearch::listedKind_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<int>("kind");

    QTest::newRow("every ring of the table") << QList<int> {10, 14, 10} << QList<bool> {true, false, true} << 10;
    QTest::newRow("one ring of two") << QList<int> {10, 14, 10} << QList<bool> {true, false, false} << -1;
    QTest::newRow("two kinds") << QList<int> {10, 14, 10} << QList<bool> {true, true, false} << -1;
    QTest::newRow("the whole table of one kind") << QList<int> {3, 3} << QList<bool> {true, true} << 3;
    QTest::newRow("the whole table of two kinds") << QList<int> {3, 4} << QList<bool> {true, true} << -1;
    QTest::newRow("nothing listed") << QList<int> {3, 4} << QList<bool> {false, false} << -1;
}

void TestSearch::listedKind()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QList<bool>, shown);
    QFETCH(int, kind);

    TItemTable table;
    for (int i = 0; i < kinds.size(); ++i)
        table.Append(Make({QByteArray::number(i), kinds.at(i), 0, 0, "", {}, shown.at(i)}));
    QCOMPARE(ListedKind(table), kind);
}

void TestSearch::emptyTable_data()
{
    QTest::addColumn<int>("operation");
    // The numbers 0 to 7 select the cases of the switch in the test. A new case there needs a
    // higher bound here, or it is never run.
    for (int op = 0; op < 8; ++op)
        QTest::newRow(qPrintable(QStringLiteral("operation %1").arg(op))) << op;
}

void TestSearch::emptyTable()
{
    QFETCH(int, operation);

    Recorder rec;
    TCatalogue catalogue;
    TItemTable& table = catalogue.Items;
    switch (operation) {
    case 0:
        SearchNames(table, "FIRE&ICE");
        break;
    case 1:
        SearchDescriptions(table, "FIRE");
        break;
    case 2:
        SearchNamesAndDescriptions(table, "FIRE");
        break;
    case 3:
        SearchValueRange(table, true, INT_MIN, INT_MAX);
        break;
    case 4:
        ShowOnlyKind(table, 10);
        break;
    case 5:
        RestoreFullList(table);
        break;
    case 6:
        ShowAllItems(table);
        break;
    case 7:
        // The full path from accepted text to restore, on a catalogue without items. Here the
        // restore too has to cope with nothing to show.
        AcceptSearchText(catalogue, "fire");
        RunAcceptedSearch(catalogue, TSearchField::NamesAndDescriptions);
        break;
    }
    QCOMPARE(table.Count(), 0);
    // Status texts and notices are allowed on an empty table. Only a step would mean that a loop
    // ran over an item.
    for (const QString& e : rec.events)
        QVERIFY2(!e.startsWith(QLatin1String("step:")), qPrintable(e)); // no step over an item that is not there
}

// Supplies main() with an application object that needs no display. The include after it brings in
// the generated code for the Q_OBJECT class, which is needed here because the class is declared in
// a source file and not in a header.
QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
