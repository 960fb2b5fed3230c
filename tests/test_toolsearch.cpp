// Tests of hoardex-tool search, range and kind: one search or filter on a file, the shown items printed.
// The file is loaded into a table of its own; the items are printed as the dump prints them.
#include "ToolCommands.h"
#include "catalogue/Description.h"
#include "catalogue/ItemTable.h"
#include "files/DataFile.h"

#include "ToolRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cstdio>

namespace {

// The names of the printed items, in print order; every line must be JSON.
QStringList PrintedNames(const QByteArray& out)
{
    QStringList names;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        // A line that is no JSON object gives a one-entry list quoting it, so the caller's
        // comparison fails and shows the bad line.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return {QStringLiteral("<not JSON: %1>").arg(QString::fromUtf8(line))};
        names.push_back(doc.object().value(QLatin1String("name")).toString());
    }
    return names;
}

// Packs the description lines into one block of at most 65535 bytes, the form in which the record
// keeps them.
TItemRec Item(const char* name, int kind, int xp, int gp, const char* source, const std::vector<AnsiString>& desc)
{
    TItemRec r;
    r.Name = name;
    r.Kind = static_cast<TItemKind>(kind);
    r.XPValue = xp;
    r.GPValue = gp;
    r.Source = source;
    r.Desc = PackDescription(desc, 65535).Block;
    return r;
}

// The fixture: table order is not name order, so that the print order shows.
TItemTable Fixture()
{
    // The values sit on the edges the rows test: INT_MIN and INT_MAX, and 100000001, one above the
    // upper bound in the row on the dialog's limits. The word fire is spread over a name, a
    // description and a source, so each search flag gives a different list. A change here also has
    // to be made in All and in the rows.
    TItemTable table;
    table.Append(Item("Wand of Ice", 14, 500, 1000, "Tome p. 2", {"Cold as fire is hot"}));
    table.Append(Item("Ring of Fire", 10, 1000, 5000, "Tome p. 1", {"It burns."}));
    table.Append(Item("Amulet of Life", 8, 0, 500, "Notes", {"Warm"}));
    table.Append(Item("Rod of Rulership", 11, 1500, -250, "Fire Book", {}));
    table.Append(Item("Cursed Coin", 6, -100, INT_MIN, "", {"worth less than nothing"}));
    table.Append(Item("Crown of Ages", 0, INT_MAX, 100000001, "", {"the oldest crown"}));
    // The largest block a data file can carry, with a word at its very end.
    std::vector<AnsiString> hoard(255, AnsiString(255, '.'));
    // Each line takes one byte more than its text: 255 lines of 255 give 255 * 256 = 65280, and
    // the last line of 248 + 6 = 254 gives 255, together 65535. One more character would go over
    // the limit.
    hoard.push_back(AnsiString(248, '.') + "DRAGON");
    table.Append(Item("Dragon Hoard", 16, 50, 60, "", hoard));
    return table;
}

// The exact message that goes with code 3, when a search or filter finds nothing and the full list
// is printed instead.
const QByteArray NoItems = "No items found. Restoring full item list.\n";
// The names in the order Fixture appends them. Rows expect this list both when nothing was
// filtered (code 0) and when the list was restored (code 3).
const QStringList All {QStringLiteral("Wand of Ice"),    QStringLiteral("Ring of Fire"),
                       QStringLiteral("Amulet of Life"), QStringLiteral("Rod of Rulership"),
                       QStringLiteral("Cursed Coin"),    QStringLiteral("Crown of Ages"),
                       QStringLiteral("Dragon Hoard")};

} // namespace

// The file written by initTestCase serves all rows of commands; textFileByName writes its own
// files into the same directory, and unreadableFile names one that doesn't exist.
class TestToolSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void textFileByName_data();
    void textFileByName();
    void unreadableFile_data();
    void unreadableFile();

private:
    QTemporaryDir m_dir;
    QString m_data;
};

void TestToolSearch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_data = m_dir.filePath(QStringLiteral("items.dat"));
    const TItemTable table = Fixture();
    // Entry 6 is Dragon Hoard. If its block were cut short, the row that looks for the word at its
    // end would lose its point, so the size is checked before the file is written.
    QCOMPARE(int(table[6].DescLen()), 65535);
    QVERIFY(!WriteDataFileFrom(table, m_data));
}

// The codes are 0 for a plain result, 3 for nothing found with the full list restored, and 2 for a
// wrong command line, which prints no items. An err of "usage:" is compared as a prefix, any other
// text exactly.
void TestToolSearch::commands_data()
{
    QTest::addColumn<QStringList>("args"); // FILE is appended
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("err");

    const QString names = QStringLiteral("--names");
    const QString descs = QStringLiteral("--descriptions");
    const QString both = QStringLiteral("--both");
    const auto L = [](std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* s : list)
            l.push_back(QString::fromUtf8(s));
        return l;
    };

    // The & joins alternatives: an item is shown if its name holds either term, whatever the case.
    QTest::newRow("search names fire&ice")
        << L({"search", "--names", "fire&ice"}) << 0 << L({"Wand of Ice", "Ring of Fire"}) << QByteArray();
    // Spaces around the & belong to the terms, which are "fire " and " ice". Ring of Fire ends
    // right after the word, so the first term misses it, while Wand of Ice holds the second.
    QTest::newRow("search names fire & ice")
        << L({"search", "--names", "fire & ice"}) << 0 << L({"Wand of Ice"}) << QByteArray();
    QTest::newRow("search names &fire: nothing changes")
        << L({"search", "--names", "&fire"}) << 0 << All << QByteArray();
    // Wand of Ice matches by its description and Rod of Rulership by its source, Fire Book. Ring
    // of Fire has the word in its name alone, so it appears only in the next row, with --both.
    QTest::newRow("search descriptions: description or source")
        << L({"search", "--descriptions", "fire"}) << 0 << L({"Wand of Ice", "Rod of Rulership"}) << QByteArray();
    QTest::newRow("search both: name as well")
        << L({"search", "--both", "fire"}) << 0 << L({"Wand of Ice", "Ring of Fire", "Rod of Rulership"})
        << QByteArray();
    // The same text gives code 0 and no message with --names, but code 3 and the message here. The
    // printed list is the same, so the code and the message are what tell the two apart.
    QTest::newRow("search descriptions &fire: restored")
        << L({"search", "--descriptions", "&fire"}) << 3 << All << NoItems;
    QTest::newRow("search: nothing found, restored") << L({"search", "--both", "basilisk"}) << 3 << All << NoItems;
    QTest::newRow("search: empty text runs no search") << L({"search", "--names", ""}) << 0 << All << QByteArray();
    // The name of this item also holds the word, but --descriptions doesn't look there, so the
    // match has to come from the last bytes of the block.
    QTest::newRow("search: the end of a 65535-byte block")
        << L({"search", "--descriptions", "dragon"}) << 0 << L({"Dragon Hoard"}) << QByteArray();
    QTest::newRow("search: options after the text")
        << L({"search", "crown", "--format", "dat", "--both"}) << 0 << L({"Crown of Ages"}) << QByteArray();
    // Found inside "Cold" and "oldest". The next row shows that neither counts as a whole word.
    QTest::newRow("search: inside words")
        << L({"search", "--descriptions", "old"}) << 0 << L({"Wand of Ice", "Crown of Ages"}) << QByteArray();
    QTest::newRow("search: --whole-words leaves out words that hold it")
        << L({"search", "--descriptions", "--whole-words", "old"}) << 3 << All << NoItems;
    QTest::newRow("search: --whole-words finds the word")
        << L({"search", "--whole-words", "--descriptions", "oldest"}) << 0 << L({"Crown of Ages"}) << QByteArray();
    // The terms name ice first and ring second, but the result follows the table, not the terms.
    QTest::newRow("search: --whole-words in names") << L({"search", "--names", "--whole-words", "ice&ring"}) << 0
                                                    << L({"Wand of Ice", "Ring of Fire"}) << QByteArray();
    QTest::newRow("search: a letter with an accent finds the plain one")
        << L({"search", "--names", "r\u00efng of f\u00cfre"}) << 0 << L({"Ring of Fire"}) << QByteArray();
    QTest::newRow("search: no flag") << L({"search", "fire"}) << 2 << QStringList {} << QByteArray("usage:");
    QTest::newRow("search: two flags") << L({"search", "--names", "--both", "fire"}) << 2 << QStringList {}
                                       << QByteArray("usage:");
    // The appended file is the one plain argument left, so there is no text to search for.
    QTest::newRow("search: no text") << L({"search", "--names"}) << 2 << QStringList {} << QByteArray("usage:");

    QTest::newRow("range xp inclusive") << L({"range", "--xp", "500", "1000"}) << 0
                                        << L({"Wand of Ice", "Ring of Fire"}) << QByteArray();
    QTest::newRow("range gp inclusive") << L({"range", "--gp", "500", "1000"}) << 0
                                        << L({"Wand of Ice", "Amulet of Life"}) << QByteArray();
    QTest::newRow("range 0..0") << L({"range", "--xp", "0", "0"}) << 0 << L({"Amulet of Life"}) << QByteArray();
    // Left out are -250, INT_MIN and 100000001, the last by just one.
    QTest::newRow("range: the dialog's limits leave out negative and larger values")
        << L({"range", "--gp", "0", "100000000"}) << 0
        << L({"Wand of Ice", "Ring of Fire", "Amulet of Life", "Dragon Hoard"}) << QByteArray();
    QTest::newRow("range: signed bounds")
        << L({"range", "--gp", "-2147483648", "-1"}) << 0 << L({"Rod of Rulership", "Cursed Coin"}) << QByteArray();
    QTest::newRow("range: the largest value")
        << L({"range", "--xp", "2147483647", "2147483647"}) << 0 << L({"Crown of Ages"}) << QByteArray();
    // Reversed bounds are not swapped and are no usage error: they match nothing, so the list is
    // restored.
    QTest::newRow("range: min above max, restored") << L({"range", "--xp", "1000", "500"}) << 3 << All << NoItems;
    QTest::newRow("range: not a number") << L({"range", "--xp", "1", "x"}) << 2 << QStringList {}
                                         << QByteArray("usage:");
    QTest::newRow("range: a trailing letter")
        << L({"range", "--xp", "1", "5k"}) << 2 << QStringList {} << QByteArray("usage:");
    // 2147483648 is one above the largest signed 32-bit number. It is refused, not wrapped to a
    // negative bound.
    QTest::newRow("range: past 32 bits") << L({"range", "--gp", "0", "2147483648"}) << 2 << QStringList {}
                                         << QByteArray("usage:");
    QTest::newRow("range: neither --xp nor --gp")
        << L({"range", "0", "5"}) << 2 << QStringList {} << QByteArray("usage:");
    QTest::newRow("range: both --xp and --gp")
        << L({"range", "--xp", "--gp", "0", "5"}) << 2 << QStringList {} << QByteArray("usage:");
    QTest::newRow("range: one bound") << L({"range", "--xp", "5"}) << 2 << QStringList {} << QByteArray("usage:");

    QTest::newRow("kind 10: rings") << L({"kind", "10"}) << 0 << L({"Ring of Fire"}) << QByteArray();
    QTest::newRow("kind 0") << L({"kind", "0"}) << 0 << L({"Crown of Ages"}) << QByteArray();
    QTest::newRow("kind 16") << L({"kind", "16"}) << 0 << L({"Dragon Hoard"}) << QByteArray();
    QTest::newRow("kind without items: restored") << L({"kind", "3"}) << 3 << All << NoItems;
    // 17 asks for the whole list, so this is code 0 without a message, unlike kind 3, which prints
    // the same items after finding none.
    QTest::newRow("kind 17: all items, quietly") << L({"kind", "17"}) << 0 << All << QByteArray();
    QTest::newRow("kind 18") << L({"kind", "18"}) << 2 << QStringList {} << QByteArray("usage:");
    QTest::newRow("kind -1") << L({"kind", "-1"}) << 2 << QStringList {} << QByteArray("usage:");
    QTest::newRow("kind: not a number") << L({"kind", "ring"}) << 2 << QStringList {} << QByteArray("usage:");
    QTest::newRow("kind: unknown option") << L({"kind", "--all", "3"}) << 2 << QStringList {} << QByteArray("usage:");
}

// Checks the code, the printed names in order, and the error text. For code 0 it also looks up
// each printed line in a dump of the same file, which covers the fields that the names leave out.
void TestToolSearch::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, err);

    const ToolRun r = RunTool(args << m_data);
    QCOMPARE(r.code, code);
    QCOMPARE(PrintedNames(r.out), names);
    if (err.startsWith("usage:"))
        QVERIFY2(r.err.startsWith(err), r.err.constData());
    else
        QCOMPARE(r.err, err);
    if (code == 0) {
        // Every item prints exactly as the dump prints it.
        const ToolRun dump = RunTool({QStringLiteral("dump"), m_data});
        QCOMPARE(dump.code, 0);
        // Both outputs end in a newline, so the empty last piece of the split is found in the dump
        // as well.
        for (const QByteArray& line : r.out.split('\n'))
            QVERIFY(dump.out.split('\n').contains(line));
    }
}

void TestToolSearch::textFileByName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("extra");

    // The suffix is in capitals, so the format has to be told from it regardless of case. The
    // other row has a suffix that says nothing and depends on --format.
    QTest::newRow(".txt by its name") << QStringLiteral("items.TXT") << QStringList {};
    QTest::newRow("--format txt") << QStringLiteral("items.list")
                                  << QStringList {QStringLiteral("--format"), QStringLiteral("txt")};
}

void TestToolSearch::textFileByName()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, extra);

    const QString path = m_dir.filePath(fileName);
    QFile file(path);
    // Opened without the Text flag, so the line ends are written as the \r\n given below on each
    // platform.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The third line of a record is GP and the fourth XP: the range search below finds Wand of Ice
    // by XP 500, not by its 1000. The letter stands for the kind, and R must load as kind 10 for
    // the kind search to find the ring.
    file.write("Ring of Fire\r\nR\r\n5000\r\n1000\r\nTome\r\nIt burns.\r\n\r\n\r\n"
               "Wand of Ice\r\nW\r\n1000\r\n500\r\nTome\r\nCold.\r\n\r\n\r\n");
    // Closing writes out what is still buffered; the tool opens the file by its path and must find
    // all of it.
    file.close();

    const ToolRun search
        = RunTool(QStringList {QStringLiteral("search"), QStringLiteral("--descriptions"), QStringLiteral("cold")}
                  << extra << path);
    QCOMPARE(search.code, 0);
    QCOMPARE(PrintedNames(search.out), QStringList {QStringLiteral("Wand of Ice")});
    const ToolRun kind = RunTool(QStringList {QStringLiteral("kind"), QStringLiteral("10")} << extra << path);
    QCOMPARE(kind.code, 0);
    QCOMPARE(PrintedNames(kind.out), QStringList {QStringLiteral("Ring of Fire")});
    const ToolRun range = RunTool(
        QStringList {QStringLiteral("range"), QStringLiteral("--xp"), QStringLiteral("500"), QStringLiteral("500")}
        << extra << path);
    QCOMPARE(range.code, 0);
    QCOMPARE(PrintedNames(range.out), QStringList {QStringLiteral("Wand of Ice")});
}

// The commands are complete and correct in themselves, so the missing file is the one thing that
// can fail.
void TestToolSearch::unreadableFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("search") << QStringList {QStringLiteral("search"), QStringLiteral("--names"), QStringLiteral("x")};
    QTest::newRow("range") << QStringList {QStringLiteral("range"), QStringLiteral("--gp"), QStringLiteral("0"),
                                           QStringLiteral("1")};
    QTest::newRow("kind") << QStringList {QStringLiteral("kind"), QStringLiteral("4")};
}

void TestToolSearch::unreadableFile()
{
    QFETCH(QStringList, args);
    const ToolRun r = RunTool(args << m_dir.filePath(QStringLiteral("missing.dat")));
    // Code 1 with a message that is not the usage text keeps a file problem apart from a wrong
    // command line, and nothing may reach standard output.
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
    QVERIFY(!r.err.startsWith("usage:"));
}

// Runs the slots with a QCoreApplication and no GUI. The moc file has to be included after the
// class, since the code it holds needs the full declaration.
QTEST_GUILESS_MAIN(TestToolSearch)
#include "test_toolsearch.moc"
