// Tests of the data file: the block layout, reading back what was written, doubles, damage, limits, errors.
// The errors are the open and write errors with their messages; write failures are real ones.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "TestNotifier.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"
#include "files/DataFile.h"
#include "files/IoError.h"
#include "files/OpenFile.h"
#include "files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks how a table of items becomes a file of bytes and comes back: each item is a 173-byte
// header with its description right behind it. The tests build items with the helpers below, save
// or load them through the global Catalogue() or the plain functions under it, and compare bytes,
// tables and what the notifier recorded. Catalogue() and the notifier are shared by the tests, so
// init() must empty them before each one. Failures of the system are made for real, by lowering
// limits of this process for a short scope.
Q_DECLARE_METATYPE(TItemRec)

namespace {

// Records what the core would show, with the table's size at that moment.
class CountingNotifier final : public RecordingNotifier
{
public:
    void ErrorBox(const QString& text) override
    {
        // The table is measured inside the call, so a box shown before the last item was added
        // would leave a smaller number here.
        RecordingNotifier::ErrorBox(text);
        countAtError << Catalogue().ItemCount();
    }

    QList<int> countAtError;
};

// A report of what reading a file did, as the notifier gets it.
QString Report(const QString& path, const QStringList& lines)
{
    return QDir::toNativeSeparators(path) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QByteArray AsBytes(std::span<const std::uint8_t> v)
{
    // QByteArray copies the bytes here, so the result outlives a temporary vector passed as the
    // argument.
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

QStringList Entries(const QString& dir)
{
    // Hidden entries are listed as well, so a temporary file with a leading dot cannot go unseen,
    // and sorting by name lets two listings be compared directly.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Builds an item with its description lines already packed into one block, as the file stores
// them. The kind is cast without a range check, and Shown is left as TItemRec sets it.
TItemRec Item(const AnsiString& name, int kind = 6, std::int32_t xp = 0, std::int32_t gp = 0,
              const AnsiString& source = {}, const std::vector<AnsiString>& desc = {})
{
    TItemRec item;
    item.Name = name;
    item.Kind = static_cast<TItemKind>(kind);
    item.XPValue = xp;
    item.GPValue = gp;
    item.Source = source;
    item.Desc = PackDescription(desc).Block;
    return item;
}

QByteArrayList Names(const TItemTable& table)
{
    // Names are kept as raw bytes, so case, blanks and bytes above 127 count when two lists are
    // compared.
    QByteArrayList names;
    for (int i = 0; i < table.Count(); ++i)
        names << QByteArray::fromStdString(table[i].Name);
    return names;
}

void PutLE32(QByteArray& b, int at, std::uint32_t v)
{
    // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01. The caller's array must
    // already reach to at + 3.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Lowers a resource limit for the length of one test and puts it back.
class ScopedLimit
{
public:
    ScopedLimit(int resource, rlim_t soft)
        : m_resource(resource)
    {
        // m_ok ends up true only when the old limit was read and the new one set, and the
        // destructor relies on that: m_old is worth putting back only then.
        m_ok = ::getrlimit(m_resource, &m_old) == 0;
        rlimit lowered = m_old;
        // Only the soft limit changes. A process without privileges may raise it again up to the
        // hard limit, which is what makes the way back possible.
        lowered.rlim_cur = soft;
        m_ok = m_ok && ::setrlimit(m_resource, &lowered) == 0;
    }
    ~ScopedLimit()
    {
        if (m_ok)
            ::setrlimit(m_resource, &m_old);
    }
    bool ok() const { return m_ok; }

private:
    int m_resource;
    rlimit m_old {};
    bool m_ok = false;
};

// The lowest free descriptor: a limit at that value lets no file be opened.
rlim_t LowestFreeFd()
{
    // open() returns the lowest number not in use. If that is 7, then 0 to 6 are taken, and a
    // limit of 7 forbids 7 and everything above it.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(fd);
    return rlim_t(fd);
}

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemLayout_data();
    void itemLayout();
    void blocksBackToBack();
    void roundTrip();
    void doubles_data();
    void doubles();
    void doublesFixture();
    void sameFileTwice();
    void emptyTable();
    void damaged_data();
    void damaged();
    void judgement_data();
    void judgement();
    void oversizedLengths();
    void cutLastEntry();
    void leftoversIgnored();
    void largeFile_data();
    void largeFile();
    void readFailsAfterOpening();
    void tableLimit_data();
    void tableLimit();
    void fullTableDoubles();
    void errorCodes_data();
    void errorCodes();
    void openErrors_data();
    void openErrors();
    void writeFailures_data();
    void writeFailures();
    void writeReplacesKeepingMode();

private:
    CountingNotifier m_notes;
};

// QtTest calls this before each test function and each data row, so a row does not see the items
// or messages of the one before.
void TestDataFile::init()
{
    m_notes.Clear();
    // countAtError belongs to the derived class, so the base's Clear() does not reach it.
    m_notes.countAtError.clear();
    SetNotifier(&m_notes);
    Catalogue().Items.Clear();
    Catalogue().CurrentFileName.clear();
}

void TestDataFile::cleanup()
{
    // The global pointer must not go on pointing at m_notes, which dies with this object.
    SetNotifier(nullptr);
    Catalogue().Items.Clear();
}

// Each row spells out the expected block by hand. The header is 173 bytes: name length at 0, name
// in 1 to 80, kind at 81, XPValue at 82, GPValue at 86, source length at 90, source in 91 to 170,
// and DescLen in 171 and 172.
void TestDataFile::itemLayout_data()
{
    QTest::addColumn<TItemRec>("item");
    QTest::addColumn<QByteArray>("expected");

    {
        QByteArray e(173, '\0');
        e[0] = 4;
        e.replace(1, 4, "Ring");
        e[81] = 10;
        PutLE32(e, 82, 0x01020304);
        PutLE32(e, 86, 0xFFFFFFFE); // -2
        e[90] = 7;
        e.replace(91, 7, "DMG p.1");
        QTest::newRow("no description: 173 bytes") << Item("Ring", 10, 0x01020304, -2, "DMG p.1") << e;
    }
    {
        QByteArray e(173, '\0');
        e[0] = 1;
        e[1] = 'x';
        e[81] = 6;
        e[90] = 0;
        e[171] = 4;
        // Each description line is a length byte and its text: 2, a, b, then 0 for the empty line,
        // 4 bytes in all and so 4 at offset 171. The literal is split because the hex escape would
        // swallow the letters a and b, and the size is given because the last byte is zero.
        e += QByteArray("\x02"
                        "ab"
                        "\x00",
                        4);
        QTest::newRow("with description") << Item("x", 6, 0, 0, "", {"ab", ""}) << e;
    }
    {
        QByteArray e(173, '\0');
        // Eighty characters fill the area to its end, with no zero after them, and 0x80000000
        // below is the bit pattern of INT32_MIN.
        e[0] = 80;
        e.replace(1, 80, QByteArray(80, 'n'));
        e[81] = 16;
        PutLE32(e, 82, 0x80000000);
        PutLE32(e, 86, 0x7FFFFFFF);
        e[90] = 80;
        e.replace(91, 80, QByteArray(80, 's'));
        QTest::newRow("80-character texts, extreme values")
            << Item(AnsiString(80, 'n'), 16, INT32_MIN, INT32_MAX, AnsiString(80, 's')) << e;
    }
    {
        // 256 + 44 = 300 = 0x012C description bytes.
        TItemRec item = Item("Long", 1, 0, 0, "", {AnsiString(255, 'L'), AnsiString(43, 'M')});
        QByteArray e(173, '\0');
        e[0] = 4;
        e.replace(1, 4, "Long");
        e[81] = 1;
        e[171] = 0x2C;
        e[172] = 0x01;
        // The description is taken from the item itself, so this row proves the length field and
        // the place of the bytes, not the packing.
        e += AsBytes(item.Desc);
        QTest::newRow("DescLen little-endian") << item << e;
    }
    {
        // A name longer than the area (never made by the program) is written as its first 80 bytes.
        TItemRec item;
        item.Name = AnsiString(90, 'q');
        item.Kind = 200;
        QByteArray e(173, '\0');
        e[0] = 80;
        e.replace(1, 80, QByteArray(80, 'q'));
        e[81] = char(200);
        QTest::newRow("over-long name in memory, kind 200") << item << e;
    }
}

void TestDataFile::itemLayout()
{
    QFETCH(TItemRec, item);
    QFETCH(QByteArray, expected);
    TItemTable table;
    table.Append(item);
    QCOMPARE(AsBytes(SerializeDataFile(table)).toHex(' '), expected.toHex(' '));
}

void TestDataFile::blocksBackToBack()
{
    TItemTable table;
    table.Append(Item("First"));
    table.Append(Item("Second", 3, 5, 6, "p", {"one", "", "three"}));
    const QByteArray all = AsBytes(SerializeDataFile(table));
    // The second description takes 11 bytes: 1 + 3 for "one", 1 for the empty line and 1 + 5 for
    // "three".
    QCOMPARE(all.size(), 173 + 173 + 11);
    // The second block starts right after the first, which has no description.
    QCOMPARE(all.at(173), '\x06');
    QCOMPARE(all.mid(174, 6), QByteArray("Second"));
    // DescLen of the second block, at 173 + 171 = 344, holds 11 with the low byte first.
    QCOMPARE(all.mid(173 + 171, 2), QByteArray("\x0b\x00", 2));
    QCOMPARE(all.right(11), QByteArray("\x03one\x00\x05three", 11));

    // What the program writes to disk is exactly these bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.dat"));
    QVERIFY(!WriteDataFileFrom(table, path));
    QCOMPARE(FileBytes(path), all);
}

void TestDataFile::roundTrip()
{
    QTemporaryDir dir;
    Catalogue().CurrentFileName = dir.filePath(QStringLiteral("round.dat"));
    // The items cover an empty name, bytes above 127, the ends of the number range, full
    // 80-character texts and empty lines at the end of a description. The letter e after a high
    // byte is written as a hex escape of its own, because a plain e would be read as part of the
    // escape before it.
    std::vector<TItemRec> original = {
        Item("Ring of Warmth", 10, 1000, 5000, "Tome of Examples p. 12",
             {"The wearer feels no cold.", "", "It also resists fire."}),
        Item("", 0, -1, -2, ""),
        Item("\xe9p\xe9\x65 \x81\x9d", 16, INT32_MAX, INT32_MIN, "\xbd p. \xb0", {"\xab\xf8\xae", "", ""}),
        Item(AnsiString(80, 'N'), 8, 0, 0, AnsiString(80, 'S'), {AnsiString(255, 'x'), AnsiString(10, 'y')}),
        Item("Hidden one", 3, 1, 1, "", {"filtered out"}),
        Item("Hidden two", 4),
    };
    // The block has no place for Shown. Hidden items must still be written, and they come back
    // visible.
    original[4].Shown = false;
    original[5].Shown = false;
    for (const TItemRec& item : original)
        Catalogue().Items.Append(item);

    QVERIFY(WriteDataFile(Catalogue()));
    QCOMPARE(FileBytes(Catalogue().CurrentFileName), AsBytes(SerializeDataFile(Catalogue().Items)));
    QCOMPARE(Catalogue().Items.Count(), 6); // writing leaves the table alone
    QVERIFY(!Catalogue().Items[4].Shown);

    // Without this the file's items would all be doubles of those in memory and none would be
    // added.
    Catalogue().Items.Clear();
    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Catalogue().Items.Count(), int(original.size()));
    for (std::size_t i = 0; i < original.size(); ++i) {
        TItemRec expected = original[i];
        expected.Shown = true; // hidden items come back shown
        QVERIFY2(Catalogue().Items[int(i)] == expected, original[i].Name.c_str());
    }
    QVERIFY(m_notes.errors.isEmpty());
    QVERIFY(m_notes.ioErrors.isEmpty());
}

void TestDataFile::doubles_data()
{
    QTest::addColumn<QByteArrayList>("before"); // names already in the table (kind 0, hidden)
    QTest::addColumn<QByteArrayList>("inFile"); // name, then kind digit: "Ring/5"
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QString>("leftOut"); // the report's line of the doubles left out; empty: no report

    QTest::newRow("same name twice: the first stays")
        << QByteArrayList {} << QByteArrayList {"Ring/1", "Ring/5"} << QByteArrayList {"Ring/1"}
        << QStringLiteral("1 double(s) left out: \"Ring\".");
    QTest::newRow("case and a trailing blank make other names")
        << QByteArrayList {} << QByteArrayList {"Ring/1", "ring/2", "Ring /3"}
        << QByteArrayList {"Ring/1", "ring/2", "Ring /3"} << QString();
    // Four items are read and two left out, but the report names A once: the number counts items,
    // the list counts names.
    QTest::newRow("three of one name, one message, the name once")
        << QByteArrayList {} << QByteArrayList {"A/1", "A/2", "B/3", "A/4"} << QByteArrayList {"A/1", "B/3"}
        << QStringLiteral("2 double(s) left out: \"A\".");
    // The item from before keeps its kind 0, so the one in the file neither replaces nor changes
    // it.
    QTest::newRow("the only double is the first item")
        << QByteArrayList {"Wand"} << QByteArrayList {"Wand/4", "Rod/1", "Stave/3"}
        << QByteArrayList {"Wand/0", "Rod/1", "Stave/3"} << QStringLiteral("1 double(s) left out: \"Wand\".");
    QTest::newRow("empty names are doubles of each other")
        << QByteArrayList {} << QByteArrayList {"/1", "/2"} << QByteArrayList {"/1"}
        << QStringLiteral("1 double(s) left out: \"\".");
    // 0xC9 and 0xE9 are the capital and small form of one letter in Latin-1. A comparison without
    // regard to case would leave out both items; here only the exact match goes, and the report
    // turns byte 0xE9 into U+00E9.
    QTest::newRow("high bytes compared exactly, named in Unicode")
        << QByteArrayList {"\xe9p\xe9\x65"} << QByteArrayList {"\xc9p\xe9\x65/1", "\xe9p\xe9\x65/2"}
        << QByteArrayList {"\xe9p\xe9\x65/0", "\xc9p\xe9\x65/1"}
        << QStringLiteral("1 double(s) left out: \"\u00e9p\u00e9\x65\".");
}

void TestDataFile::doubles()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArrayList, inFile);
    QFETCH(QByteArrayList, after);
    QFETCH(QString, leftOut);

    // Splits at the last slash: "Ring/5" gives the name Ring and kind 5, and "/1" gives an empty
    // name and kind 1.
    auto split = [](const QByteArray& entry) {
        const qsizetype slash = entry.lastIndexOf('/');
        return Item(entry.left(slash).toStdString(), entry.mid(slash + 1).toInt());
    };
    TItemTable file;
    // Append() does not look for doubles, so this table can carry them into the file; they are
    // dropped when reading.
    for (const QByteArray& entry : inFile)
        file.Append(split(entry));
    QTemporaryDir dir;
    Catalogue().CurrentFileName = dir.filePath(QStringLiteral("doubles.dat"));
    QVERIFY(WriteBytes(Catalogue().CurrentFileName, AsBytes(SerializeDataFile(file))));

    for (const QByteArray& name : before) {
        // The old items are hidden so that the check below can tell them from new ones, which come
        // in shown.
        TItemRec* item = Catalogue().Items.Append(Item(name.toStdString(), 0));
        item->Shown = false;
    }
    QVERIFY(ReadDataFile(Catalogue()));

    QByteArrayList got;
    for (int i = 0; i < Catalogue().Items.Count(); ++i)
        got << QByteArray::fromStdString(Catalogue().Items[i].Name) + '/'
                + QByteArray::number(Catalogue().Items[i].Kind);
    QCOMPARE(got, after);
    for (int i = 0; i < Catalogue().Items.Count(); ++i)
        QCOMPARE(Catalogue().Items[i].Shown, i >= before.size()); // the old items keep their flags
    // The report's first line counts every item read, doubles included, hence inFile.size() and
    // not the number added.
    if (!leftOut.isEmpty()) {
        // One report, after the whole file, naming it first.
        QCOMPARE(
            m_notes.errors,
            QStringList {Report(Catalogue().CurrentFileName,
                                {ItemsReadLine(int(inFile.size())),
                                 QStringLiteral("Some of the items already exist, Doubles were not added to the list"),
                                 leftOut})});
        // A single entry equal to the final size proves that the box came once and after the last
        // item was added.
        QCOMPARE(m_notes.countAtError, QList<int> {int(after.size())});
    } else {
        QVERIFY(m_notes.errors.isEmpty());
    }
    QVERIFY(m_notes.ioErrors.isEmpty());
}

void TestDataFile::doublesFixture()
{
    Catalogue().CurrentFileName = Fixture("doubles.dat");
    QVERIFY(ReadDataFile(Catalogue()));
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(Names(Catalogue().Items), (QByteArrayList {"Ring", "ring", "Ring "}));
    QCOMPARE(Catalogue().Items[0].Source, AnsiString("first"));
    QCOMPARE(int(Catalogue().Items[0].Kind), 10);
    QCOMPARE(
        m_notes.errors,
        QStringList {Report(Catalogue().CurrentFileName,
                            {ItemsReadLine(4), DoublesMessage(), QStringLiteral("1 double(s) left out: \"Ring\".")})});
}

void TestDataFile::sameFileTwice()
{
    Catalogue().CurrentFileName = Fixture("three_items.dat");
    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Catalogue().Items.Count(), 3);
    QVERIFY(m_notes.errors.isEmpty());
    TItemTable first;
    for (int i = 0; i < Catalogue().Items.Count(); ++i)
        first.Append(Catalogue().Items[i]);

    // Finding nothing but doubles is still a successful read: it returns true and only reports
    // them.
    QVERIFY(ReadDataFile(Catalogue()));
    QVERIFY(Catalogue().Items == first);
    QCOMPARE(m_notes.errors.size(), 1);
    QVERIFY2(m_notes.errors[0].contains(DoublesMessage() + QStringLiteral("\n3 double(s) left out: ")),
             qPrintable(m_notes.errors[0]));
}

void TestDataFile::emptyTable()
{
    QTemporaryDir dir;
    Catalogue().CurrentFileName = dir.filePath(QStringLiteral("empty.dat"));
    // The old content is there to be cut away: a write that only overwrote from the start would
    // leave its bytes behind.
    QVERIFY(WriteBytes(Catalogue().CurrentFileName, "an older, longer file"));
    QVERIFY(WriteDataFile(Catalogue()));
    // There is no header for the file as a whole, so no items means no bytes.
    QCOMPARE(QFileInfo(Catalogue().CurrentFileName).size(), 0);

    Catalogue().Items.Append(Item("Keep"));
    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Names(Catalogue().Items), QByteArrayList {"Keep"});
    QVERIFY(m_notes.errors.isEmpty());
    QVERIFY(m_notes.ioErrors.isEmpty());
}

// Damage comes in two sorts. A file that stops inside an item loses that item and is reported;
// wrong lengths within a complete block are cut to what fits and read without a word.
void TestDataFile::damaged_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArrayList>("names"); // read after the item already in the table
    QTest::addColumn<bool>("cut");

    QTest::newRow("ends inside a header")
        << Fixture("cut_header.dat") << QByteArrayList {"Ring of Warmth", "Wand of Sparks", "Plain Stone"} << true;
    // The item whose description is cut is left out whole, not added with half a text.
    QTest::newRow("ends inside a description")
        << Fixture("cut_desc.dat") << QByteArrayList {"Ring of Warmth", "Plain Stone"} << true;
    QTest::newRow("junk") << Fixture("junk.dat") << QByteArrayList {} << true;
    QTest::newRow("length bytes above 80")
        << Fixture("oversized_lengths.dat") << QByteArrayList {QByteArray(80, 'N'), "After"} << false;
    QTest::newRow("last entry longer than DescLen")
        << Fixture("cut_last_entry.dat") << QByteArrayList {"Cut Entry", "After"} << false;
    QTest::newRow("leftovers after the texts")
        << Fixture("three_items.dat") << QByteArrayList {"Ring of Warmth", "Wand of Sparks", "Plain Stone"} << false;
}

void TestDataFile::damaged()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArrayList, names);
    QFETCH(bool, cut);

    const QByteArray before = FileBytes(fixture);
    Catalogue().Items.Append(Item("Existing", 2, 7, 7, "kept"));
    Catalogue().CurrentFileName = fixture;
    QVERIFY(ReadDataFile(Catalogue()));

    QCOMPARE(Names(Catalogue().Items), QByteArrayList {"Existing"} + names);
    QCOMPARE(Catalogue().Items[0], Item("Existing", 2, 7, 7, "kept"));
    for (int i = 0; i < Catalogue().Items.Count(); ++i) {
        QVERIFY(Catalogue().Items[i].Shown);
        QVERIFY(Catalogue().Items[i].Name.size() <= 80 && Catalogue().Items[i].Source.size() <= 80);
    }
    QVERIFY(m_notes.ioErrors.isEmpty());
    if (cut) {
        QCOMPARE(m_notes.errors.size(), 1);
        QVERIFY2(m_notes.errors[0].contains(QStringLiteral("ends in the middle of an item")),
                 qPrintable(m_notes.errors[0]));
        QVERIFY(m_notes.errors[0].contains(fixture));
    } else {
        QCOMPARE(m_notes.errors, QStringList {});
    }
    QCOMPARE(FileBytes(fixture), before);
}

// blocks counts an item cut off by the end of the file as well: cut_header.dat has 3 whole items
// and one cut, so 4.
void TestDataFile::judgement_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("damaged");
    QTest::addColumn<bool>("looksLikeDataFile");

    QTest::newRow("sound") << Fixture("three_items.dat") << 3 << 0 << true;
    QTest::newRow("doubles are not damage") << Fixture("doubles.dat") << 4 << 0 << true;
    QTest::newRow("a cut end among many") << Fixture("cut_header.dat") << 4 << 1 << true;
    QTest::newRow("a cut description") << Fixture("cut_desc.dat") << 3 << 1 << true;
    QTest::newRow("length bytes above 80") << Fixture("oversized_lengths.dat") << 2 << 1 << true;
    QTest::newRow("entries past the length") << Fixture("cut_last_entry.dat") << 2 << 1 << true;
    QTest::newRow("one kind above 16") << Fixture("escapes.dat") << 4 << 1 << true;
    // Three damaged of five is too much, while one of two in the rows above still passes, so
    // damage to half the blocks is accepted.
    QTest::newRow("three damaged of five") << Fixture("mostly_damaged.dat") << 5 << 3 << false;
    QTest::newRow("words") << Fixture("junk.dat") << 1 << 1 << false;
    QTest::newRow("a picture") << Fixture("picture.dat") << 1 << 1 << false;
}

// The judgement only adds counts: what is read stays what it was.
void TestDataFile::judgement()
{
    QFETCH(QString, fixture);
    QFETCH(int, blocks);
    QFETCH(int, damaged);
    QFETCH(bool, looksLikeDataFile);

    TItemTable read;
    const TDataReadResult result = ReadDataFileInto(fixture, read);
    QVERIFY(!result.Error);
    QCOMPARE(result.Blocks, blocks);
    QCOMPARE(result.Damaged, damaged);
    QCOMPARE(LooksLikeDataFile(result), looksLikeDataFile);
    // Each block was added, was a double or was cut. Doubles add 1 here however many there were,
    // which fits because no fixture in the table has more than one.
    QCOMPARE(result.Added + (result.Doubles ? 1 : 0) + (result.CutItem ? 1 : 0), blocks);

    const QByteArray bytes = FileBytes(fixture);
    TItemTable parsed;
    // Parsing the bytes in memory must agree with reading through the file, in the counts and in
    // the items.
    const TDataReadResult fromBytes = ParseDataFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())), parsed);
    QCOMPARE(fromBytes.Blocks, blocks);
    QCOMPARE(fromBytes.Damaged, damaged);
    QVERIFY(parsed == read);

    const QString warning = NotDataFileWarning(fixture, result.Damaged, result.Blocks);
    QCOMPARE(warning,
             QStringLiteral("%1 does not look like a Hoardex data file (%2 of %3 items are damaged).")
                 .arg(fixture)
                 .arg(damaged)
                 .arg(blocks));
    QCOMPARE(NotDataFileQuestion(fixture, result.Damaged, result.Blocks),
             warning + QStringLiteral(" Add its items anyway?"));
}

void TestDataFile::oversizedLengths()
{
    Catalogue().CurrentFileName = Fixture("oversized_lengths.dat");
    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Catalogue().Items.Count(), 2);
    // Length bytes above 80 are taken as 80, so each text fills its area.
    QCOMPARE(Catalogue().Items[0].Name, AnsiString(80, 'N'));
    QCOMPARE(Catalogue().Items[0].Source, AnsiString(80, 'S'));
    QCOMPARE(int(Catalogue().Items[0].Kind), 200); // kept as stored
    QCOMPARE(Catalogue().Items[0].XPValue, 11);
    QCOMPARE(Catalogue().Items[0].GPValue, 22);
    QVERIFY(UnpackDescription(Catalogue().Items[0]) == (std::vector<AnsiString> {"one", "two"}));
    // The next block is found where DescLen says, not where the length bytes would put it.
    QCOMPARE(Catalogue().Items[1], Item("After", 3, 7, 8, "p. 9", {"still read"}));
}

void TestDataFile::cutLastEntry()
{
    Catalogue().CurrentFileName = Fixture("cut_last_entry.dat");
    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Catalogue().Items.Count(), 2);
    // The 7 bytes are 1 + 3 for "abc" and 1 + 2 for "xy". The second length byte asks for more
    // than the 2 bytes left, so the entry ends where DescLen does.
    QCOMPARE(int(Catalogue().Items[0].DescLen()), 7);
    QVERIFY(UnpackDescription(Catalogue().Items[0]) == (std::vector<AnsiString> {"abc", "xy"}));
    QCOMPARE(Catalogue().Items[1], Item("After", 3, 7, 8, "p. 9", {"still read"}));
    QVERIFY(m_notes.errors.isEmpty());
}

void TestDataFile::leftoversIgnored()
{
    Catalogue().CurrentFileName = Fixture("three_items.dat");
    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Catalogue().Items.Count(), 3);
    // The fixture's areas hold other bytes behind the texts; equality shows that the length bytes
    // alone decide where a text ends.
    QCOMPARE(Catalogue().Items[0],
             Item("Ring of Warmth", 10, 1000, 5000, "Tome of Examples p. 12",
                  {"The wearer feels no cold.", "", "It also resists fire."}));
    QCOMPARE(Catalogue().Items[1], Item("Wand of Sparks", 14, 300, 1500, "p. 7", {"Sparks fly.", "Charges: 20"}));
    QCOMPARE(Catalogue().Items[2], Item("Plain Stone", 6, 0, 1, ""));
    // Written again, the areas hold zeros after the texts.
    const QByteArray written = AsBytes(SerializeDataFile(Catalogue().Items));
    QCOMPARE(written.size(), FileBytes(Catalogue().CurrentFileName).size());
    // Offset of the second block: the first has 26 + 1 + 22 = 49 description bytes, so the second
    // starts at 173 + 49 = 222.
    const int second = 173 + int(Catalogue().Items[0].DescLen());
    // "Wand of Sparks" has 14 characters, so 66 bytes of the name area remain behind the length
    // byte and the name.
    QCOMPARE(written.mid(second + 1 + 14, 80 - 14), QByteArray(80 - 14, '\0'));
    QCOMPARE(written.mid(second + 91 + 4, 80 - 4), QByteArray(80 - 4, '\0'));
}

// A file several times the reader's buffer, with description blocks up to the
// largest a block can hold, so that items lie across the buffer's refills.
TItemTable LargeTable()
{
    // Description sizes, used in turn. 65535 is the most a two-byte DescLen can state. One round
    // adds up to 271353, so 36 items give 3 x 271353 + 36 x 173 = 820287 bytes. Item 35 gets the
    // last size, 2, and the cuts in largeFile_data() depend on that.
    static constexpr std::size_t DescSizes[] = {0, 1, 65535, 999, 30000, 173, 65000, 4096, 12, 65535, 40000, 2};
    TItemTable table;
    for (int i = 0; i < 36; ++i) {
        TItemRec item
            = Item("Large item " + std::to_string(i), i % KindCount, i * 100, -i, "Vault " + std::to_string(i));
        const std::size_t size = DescSizes[std::size_t(i) % std::size(DescSizes)];
        std::vector<std::uint8_t> block(size);
        // The values run in steps of 7 and start at the item's number, so item 3 begins 3, 10, 17.
        // They repeat only after 256 bytes, which makes shifted data show up as a mismatch.
        for (std::size_t b = 0; b < size; ++b)
            block[b] = static_cast<std::uint8_t>((b * 7 + std::size_t(i)) & 0xFF);
        item.Desc = block;
        table.Append(item);
    }
    return table;
}

void TestDataFile::largeFile_data()
{
    QTest::addColumn<int>("cutBy"); // bytes taken off the end of the last block; 0: whole file
    QTest::addColumn<bool>("inHeader");

    QTest::newRow("whole") << 0 << false;
    QTest::newRow("ends inside the last description") << 1 << false;
    // The last description has 2 bytes, so taking 100 removes it and 98 bytes of the header,
    // leaving 75.
    QTest::newRow("ends inside the last header") << 100 << true;
}

void TestDataFile::largeFile()
{
    QFETCH(int, cutBy);
    QFETCH(bool, inHeader);

    const TItemTable table = LargeTable();
    std::vector<std::uint8_t> bytes = SerializeDataFile(table);
    // Guards the point of the test: a file that fits the reader's buffer would need no refill.
    QVERIFY(bytes.size() > 3 * TFileReader::Capacity);
    const TItemRec& last = table[table.Count() - 1];
    // The last block's description must be shorter than the cut for the cut
    // to fall into its header.
    QCOMPARE(std::size_t(cutBy) > last.Desc.size(), inHeader);
    bytes.resize(bytes.size() - std::size_t(cutBy));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.dat"));
    QVERIFY(WriteBytes(path, AsBytes(bytes)));

    TItemTable read;
    read.Append(Item("Existing"));
    const TDataReadResult result = ReadDataFileInto(path, read);
    QVERIFY(!result.Error);
    QCOMPARE(result.CutItem, cutBy > 0);
    QCOMPARE(result.Added, table.Count() - (cutBy > 0 ? 1 : 0));
    QCOMPARE(read.Count(), 1 + result.Added);
    // Item i of the file lies at i + 1, behind the item that was there first.
    for (int i = 0; i < result.Added; ++i)
        QVERIFY2(read[i + 1] == table[i], table[i].Name.c_str());

    // The same as reading the bytes all at once.
    TItemTable whole;
    whole.Append(Item("Existing"));
    const TDataReadResult fromBytes = ParseDataFile(bytes, whole);
    QCOMPARE(fromBytes.Added, result.Added);
    QCOMPARE(fromBytes.CutItem, result.CutItem);
    QVERIFY(whole == read);
}

// A file that opens but then cannot be read appends nothing and says why.
void TestDataFile::readFailsAfterOpening()
{
    // Reading this process's memory from address 0 fails with an input/output error.
    const QString path = QStringLiteral("/proc/self/mem");
    if (!QFile::exists(path))
        QSKIP("no /proc here");
    TItemTable table;
    table.Append(Item("Existing", 2, 7, 7, "kept"));
    const TDataReadResult result = ReadDataFileInto(path, table);
    QVERIFY(result.Error);
    QCOMPARE(result.Added, 0);
    QCOMPARE(Names(table), QByteArrayList {"Existing"});
}

// added is the smaller of the items in the file and the room left: with 99990 items in the table,
// 10 of 15 are taken.
void TestDataFile::tableLimit_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("inFile");
    QTest::addColumn<int>("added");

    QTest::newRow("fills the table exactly") << MaxItems - 10 << 10 << 10;
    QTest::newRow("the last item is the list's last") << MaxItems - 1 << 1 << 1;
    QTest::newRow("five more than there is room for") << MaxItems - 10 << 15 << 10;
    QTest::newRow("one more than there is room for") << MaxItems - 1 << 2 << 1;
    QTest::newRow("table already full") << MaxItems << 3 << 0;
    QTest::newRow("the largest list's file into an empty table") << 0 << MaxItems << MaxItems;
    QTest::newRow("one item more than a list holds") << 0 << MaxItems + 1 << MaxItems;
}

void TestDataFile::tableLimit()
{
    QFETCH(int, before);
    QFETCH(int, inFile);
    QFETCH(int, added);

    for (int i = 0; i < before; ++i)
        Catalogue().Items.Append(Item("Old " + std::to_string(i)));
    // Built block by block: a file may hold more items than a table.
    std::vector<std::uint8_t> file;
    // The names differ from the Old ones and from each other, so that doubles play no part, and
    // XPValue carries the position in the file.
    for (int i = 0; i < inFile; ++i)
        AppendItemBlock(Item("New " + std::to_string(i), 1, i), file);
    QTemporaryDir dir;
    Catalogue().CurrentFileName = dir.filePath(QStringLiteral("many.dat"));
    QVERIFY(WriteBytes(Catalogue().CurrentFileName, AsBytes(file)));

    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Catalogue().Items.Count(), before + added);
    QVERIFY(Catalogue().Items.Count() <= MaxItems);
    if (added > 0) {
        // The last item taken must be number added - 1, which shows that the items were taken from
        // the file's start.
        QCOMPARE(Catalogue().Items[Catalogue().Items.Count() - 1].Name, "New " + std::to_string(added - 1));
        QCOMPARE(Catalogue().Items[Catalogue().Items.Count() - 1].XPValue, added - 1);
    }
    // A file that fills the table exactly gives no report; one is due only when something was left
    // unread.
    if (added < inFile) {
        QCOMPARE(m_notes.errors,
                 QStringList {Report(Catalogue().CurrentFileName, {ItemsReadLine(added), RestNotReadMessage()})});
        QVERIFY(m_notes.errors[0].contains(QStringLiteral("(100000 items)")));
    } else {
        QVERIFY(m_notes.errors.isEmpty());
    }
}

void TestDataFile::fullTableDoubles()
{
    // Reading into a full table: nothing more is read, doubles included.
    for (int i = 0; i < MaxItems; ++i)
        Catalogue().Items.Append(Item("Item " + std::to_string(i)));
    std::vector<std::uint8_t> file;
    // Two of the names are already in the table. Were the file read on, they would count as
    // doubles.
    for (const char* name : {"Item 5", "Fresh", "Item 1999", "Fresh too"})
        AppendItemBlock(Item(name, 1), file);
    QTemporaryDir dir;
    Catalogue().CurrentFileName = dir.filePath(QStringLiteral("more.dat"));
    QVERIFY(WriteBytes(Catalogue().CurrentFileName, AsBytes(file)));

    TItemTable& table = Catalogue().Items;
    const TDataReadResult result = ReadDataFileInto(Catalogue().CurrentFileName, table);
    QCOMPARE(result.Added, 0);
    QVERIFY(result.RestNotRead);
    QCOMPARE(result.Blocks, 0); // not one block was looked at
    QVERIFY(!result.CutItem);
    QCOMPARE(Catalogue().Items.Count(), MaxItems);
    QCOMPARE(Catalogue().Items[MaxItems - 1].Name, "Item " + std::to_string(MaxItems - 1));
}

// The program has its own codes, and several system errors share one: EMFILE and ENFILE are both
// 4, ENOSPC and EFBIG both 101.
void TestDataFile::errorCodes_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("ENOTDIR") << ENOTDIR << 3 << QStringLiteral("Invalid filename");
    QTest::newRow("EMFILE") << EMFILE << 4 << QStringLiteral("Too many open files");
    QTest::newRow("ENFILE") << ENFILE << 4 << QStringLiteral("Too many open files");
    QTest::newRow("EACCES") << EACCES << 5 << QStringLiteral("File access denied");
    QTest::newRow("EROFS") << EROFS << 5 << QStringLiteral("File access denied");
    QTest::newRow("ENOSPC") << ENOSPC << 101 << QStringLiteral("Disk full");
    QTest::newRow("EFBIG") << EFBIG << 101 << QStringLiteral("Disk full");
    // System numbers that equal one of the program's codes must not pass for it.
    QTest::newRow("EIO is not access denied") << EIO << 100 << QStringLiteral("I/O error 100");
    // On Linux EIO is 5 and EINTR is 4, the same numbers as the codes for access denied and too
    // many files.
    QTest::newRow("EINTR is not too many files") << EINTR << 100 << QStringLiteral("I/O error 100");
    QTest::newRow("EINVAL") << EINVAL << EINVAL << QStringLiteral("I/O error %1").arg(EINVAL);
}

void TestDataFile::errorCodes()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QFETCH(QString, message);
    const TIoError error = TIoError::FromErrno(err, QStringLiteral("/tmp/x.dat"));
    QCOMPARE(error.Code, code);
    QCOMPARE(error.Message(), message);
    QCOMPARE(TIoError {15}.Message(), QStringLiteral("Invalid drive"));
    // An errno of 0 gives an error that tests false, the same as success.
    QVERIFY(!TIoError::FromErrno(0, QString()));
}

void TestDataFile::openErrors_data()
{
    QTest::addColumn<QString>("where"); // relative to a scratch directory
    QTest::addColumn<bool>("noFiles"); // no descriptor left to open with
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << QStringLiteral("nothing.dat") << false << 2 << QStringLiteral("File not found");
    // open() fails with ENOENT for a missing file and for a missing directory alike. The codes 2
    // and 3 tell them apart, so errno by itself is not enough to choose.
    QTest::newRow("missing directory") << QStringLiteral("gone/nothing.dat") << false << 3
                                       << QStringLiteral("Invalid filename");
    QTest::newRow("a file as directory") << QStringLiteral("plain.dat/x.dat") << false << 3
                                         << QStringLiteral("Invalid filename");
    // Linux lets a directory be opened for reading, so success of the open call does not settle
    // this row.
    QTest::newRow("a directory") << QStringLiteral("sub") << false << 5 << QStringLiteral("File access denied");
    QTest::newRow("too many open files") << QStringLiteral("plain.dat") << true << 4
                                         << QStringLiteral("Too many open files");
}

void TestDataFile::openErrors()
{
    QFETCH(QString, where);
    QFETCH(bool, noFiles);
    QFETCH(int, code);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("plain.dat")), FileBytes(Fixture("three_items.dat"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    Catalogue().Items.Append(Item("Existing"));
    Catalogue().CurrentFileName = dir.filePath(where);

    TDataReadResult direct;
    bool read = false;
    {
        // The limit lasts to the end of this block, so the checks and the later read below have
        // descriptors again.
        std::optional<ScopedLimit> limit;
        if (noFiles) {
            // The free number is taken just before the limit is set; a descriptor opened in
            // between would make it wrong.
            limit.emplace(RLIMIT_NOFILE, LowestFreeFd());
            QVERIFY(limit->ok());
        }
        TItemTable scratch;
        // Two reads under the same conditions: this one gives the code and tells the notifier
        // nothing, the next gives the message.
        direct = ReadDataFileInto(Catalogue().CurrentFileName, scratch);
        read = ReadDataFile(Catalogue());
    }
    QCOMPARE(direct.Error.Code, code);
    QVERIFY(!read);
    QCOMPARE(m_notes.ioErrors, QStringList {message});
    QVERIFY(m_notes.errors.isEmpty());
    QCOMPARE(Names(Catalogue().Items), QByteArrayList {"Existing"});

    // The error does not stick: the next read starts afresh.
    Catalogue().CurrentFileName = dir.filePath(QStringLiteral("plain.dat"));
    QVERIFY(ReadDataFile(Catalogue()));
    QCOMPARE(Catalogue().Items.Count(), 4);
    QCOMPARE(m_notes.ioErrors.size(), 1);
}

void TestDataFile::writeFailures_data()
{
    QTest::addColumn<QString>("where");
    // Empty: no limit is set; fsize: files may reach 4096 bytes; fsize0: no byte may be written;
    // nofile: no descriptor is free.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");

    QTest::newRow("a file as directory") << QStringLiteral("old.dat/new.dat") << QString()
                                         << QStringLiteral("Invalid filename");
    QTest::newRow("missing directory") << QStringLiteral("gone/new.dat") << QString()
                                       << QStringLiteral("Invalid filename");
    QTest::newRow("a directory") << QStringLiteral("sub") << QString() << QStringLiteral("File access denied");
    QTest::newRow("disk full while replacing")
        << QStringLiteral("old.dat") << QStringLiteral("fsize") << QStringLiteral("Disk full");
    QTest::newRow("disk full on the first byte")
        << QStringLiteral("old.dat") << QStringLiteral("fsize0") << QStringLiteral("Disk full");
    QTest::newRow("too many open files") << QStringLiteral("old.dat") << QStringLiteral("nofile")
                                         << QStringLiteral("Too many open files");
}

void TestDataFile::writeFailures()
{
    QFETCH(QString, where);
    QFETCH(QString, how);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.dat"));
    const QByteArray oldBytes = FileBytes(Fixture("three_items.dat"));
    QVERIFY(WriteBytes(old, oldBytes));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("sub/inside.dat")), "x"));
    // Taken before the write, so that a file left over in the directory shows as a difference.
    const QStringList entries = Entries(dir.path());

    // A table several times larger than the file size limit below.
    for (int i = 0; i < 60; ++i)
        Catalogue().Items.Append(
            Item("Item " + std::to_string(i), i % 17, i, -i, "p. 1", {AnsiString(250, 'd'), "", "end"}));
    const QByteArray tableBytes = AsBytes(SerializeDataFile(Catalogue().Items));
    // Each item takes 173 header bytes and 251 + 1 + 4 for the description, so 60 of them make
    // 25740 bytes, well past the 4096 allowed.
    QVERIFY(tableBytes.size() > 16 * 1024);

    Catalogue().CurrentFileName = dir.filePath(where);
    bool written = true;
    {
        std::optional<ScopedLimit> limit;
        struct sigaction ignore
        {
        }, previous {};
        ignore.sa_handler = SIG_IGN;
        if (how.startsWith(QStringLiteral("fsize"))) {
            // A write past the limit fails with EFBIG instead of killing the process.
            QCOMPARE(::sigaction(SIGXFSZ, &ignore, &previous), 0);
            limit.emplace(RLIMIT_FSIZE, how == QStringLiteral("fsize") ? 4096 : 0);
        } else if (how == QStringLiteral("nofile")) {
            limit.emplace(RLIMIT_NOFILE, LowestFreeFd());
        }
        QVERIFY(!limit || limit->ok());
        written = WriteDataFile(Catalogue());
        // The limit goes first and the old signal action comes back after it, so there is no
        // moment in which a write past the limit would end the test.
        limit.reset();
        if (how.startsWith(QStringLiteral("fsize")))
            ::sigaction(SIGXFSZ, &previous, nullptr);
    }
    QVERIFY(!written);
    QCOMPARE(m_notes.ioErrors, QStringList {message});
    // The failed write must not touch the old file, so new content may take its place only when it
    // is complete.
    QCOMPARE(FileBytes(old), oldBytes);
    QCOMPARE(Entries(dir.path()), entries); // no temporary file left behind
    QCOMPARE(Entries(dir.filePath(QStringLiteral("sub"))), QStringList {QStringLiteral("inside.dat")});
    QCOMPARE(Catalogue().Items.Count(), 60);

    // The next save starts afresh and writes the whole table.
    Catalogue().CurrentFileName = old;
    QVERIFY(WriteDataFile(Catalogue()));
    QCOMPARE(FileBytes(old), tableBytes);
    QCOMPARE(m_notes.ioErrors.size(), 1);
    QCOMPARE(Entries(dir.path()), entries);
}

void TestDataFile::writeReplacesKeepingMode()
{
    QTemporaryDir dir;
    Catalogue().CurrentFileName = dir.filePath(QStringLiteral("cat.dat"));
    QVERIFY(WriteBytes(Catalogue().CurrentFileName, FileBytes(Fixture("three_items.dat"))));
    // 0640 differs from the 0644 a new file gets under the common umask of 022, so a file created
    // afresh without regard to the old mode would be noticed.
    QCOMPARE(::chmod(QFile::encodeName(Catalogue().CurrentFileName).constData(), 0640), 0);

    Catalogue().Items.Append(Item("Only one", 1, 2, 3, "s", {"d"}));
    QVERIFY(WriteDataFile(Catalogue()));
    QCOMPARE(FileBytes(Catalogue().CurrentFileName), AsBytes(SerializeDataFile(Catalogue().Items)));
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(Catalogue().CurrentFileName).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QCOMPARE(Entries(dir.path()), QStringList {QStringLiteral("cat.dat")});
    QVERIFY(m_notes.ioErrors.isEmpty());
}

// Makes a QCoreApplication only, so the tests run without a window system.
QTEST_GUILESS_MAIN(TestDataFile)
#include "test_datafile.moc"
