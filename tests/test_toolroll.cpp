// Tests of hoardex-tool roll: a hoard from a file's items within a budget, printed in the order drawn.
// Printed as the dump prints items, with its count, total and seed on standard error.
#include "JsonLines.h"
#include "ToolCommands.h"
#include "catalogue/ItemTable.h"
#include "files/DataFile.h"
#include "search/HoardRoll.h"

#include "ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

namespace {

// Fields not set here keep the defaults of TItemRec. The kind comes in as a plain code and is
// cast, so fixtures can name kinds by number.
TItemRec Item(const std::string& name, int kind, int xp, int gp)
{
    TItemRec r;
    r.Name = name;
    r.Kind = static_cast<TItemKind>(kind);
    r.XPValue = xp;
    r.GPValue = gp;
    return r;
}

// Forty items of three kinds, values from -300 up, XP and GP apart.
TItemTable Fixture()
{
    TItemTable table;
    // The values follow from the index, so each call builds the same table and a test can compare
    // a fresh copy with the file. Item 3, for example, has kind 10, XP 111 - 300 = -189 and GP 159
    // - 100 = 59. The XP wraps at item 25 (925 % 900 = 25, so -275) and the GP at item 38 (2014 %
    // 2000 = 14, so -86). No item is worth exactly 0 in either field, which zeroValues relies on.
    for (int i = 0; i < 40; ++i)
        table.Append(Item("Item " + std::to_string(i), i % 3 == 0 ? 10 : (i % 3 == 1 ? 14 : 9), (i * 37) % 900 - 300,
                          (i * 53) % 2000 - 100));
    return table;
}

// The parsed report line. The numbers mean something only when ok is true, because a line that
// doesn't match leaves them all at 0.
struct Report
{
    bool ok = false;
    int count = 0;
    QString field;
    qint64 total = 0;
    qint64 budget = 0;
    // Unsigned 64 bits, because seeds run up to 18446744073709551615, which a signed type could
    // not hold.
    quint64 seed = 0;
};

// The one line on standard error: "N items, GP total T of BUDGET, seed S".
Report ParseReport(const QByteArray& err)
{
    // Total and budget may carry a minus sign, count and seed may not. The pattern is static, so
    // it is built once for all calls.
    static const QRegularExpression line(
        QStringLiteral("^(\\d+) items, (GP|XP) total (-?\\d+) of (-?\\d+), seed (\\d+)\\n$"));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(err));
    Report r;
    if (!m.hasMatch())
        return r;
    r.ok = true;
    r.count = m.captured(1).toInt();
    r.field = m.captured(2);
    r.total = m.captured(3).toLongLong();
    r.budget = m.captured(4).toLongLong();
    r.seed = m.captured(5).toULongLong();
    return r;
}

} // namespace

// QTest runs the private slots in the order declared, with initTestCase first, and calls a slot
// once for each row of its _data namesake. The tests share the file written by initTestCase and
// only read it. A test that needs other items writes a file of its own.
class TestToolRoll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picksAsTheCoreRollsThem_data();
    void picksAsTheCoreRollsThem();
    void reportAndValues();
    void freshSeedRepeats();
    void kindWithNoItems();
    void negativeBudget();
    void usageErrors_data();
    void usageErrors();
    void unreadableFile();
    void zeroValues_data();
    void zeroValues();

private:
    // Owns the directory of the test files and deletes it with the test object.
    QTemporaryDir m_dir;
    QString m_data;
    TItemTable m_table;
};

void TestToolRoll::initTestCase()
{
    // If a check fails here, QTest runs none of the other slots, so they can rely on the file
    // being there.
    QVERIFY(m_dir.isValid());
    m_data = m_dir.filePath(QStringLiteral("items.dat"));
    m_table = Fixture();
    // The result tests true on failure, hence the negation.
    QVERIFY(!WriteDataFileFrom(m_table, m_data));
}

// Each row gives the command line and, apart from it, the same request as plain values for
// RollHoard. The two halves of a row must be changed together, since nothing derives one from the
// other.
void TestToolRoll::picksAsTheCoreRollsThem_data()
{
    QTest::addColumn<QStringList>("args"); // the file is appended
    QTest::addColumn<bool>("xp");
    QTest::addColumn<int>("budget");
    // 0 sets no limit on the number of picks.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kind"); // -1: every item
    // QTest checks the type of each value against its column, so the seeds below are wrapped in
    // quint64; a bare 17 would be an int.
    QTest::addColumn<quint64>("seed");

    const auto L = [](std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* s : list)
            l.push_back(QString::fromUtf8(s));
        return l;
    };
    QTest::newRow("gp") << L({"roll", "--gp", "5000", "--seed", "17"}) << false << 5000 << 0 << -1 << quint64(17);
    QTest::newRow("xp") << L({"roll", "--xp", "2500", "--seed", "17"}) << true << 2500 << 0 << -1 << quint64(17);
    // All positive GP values of the fixture add up to 33606, so a budget of 100000 can't end this
    // roll and the limit of 3 has to.
    QTest::newRow("count") << L({"roll", "--gp", "100000", "--count", "3", "--seed", "5"}) << false << 100000 << 3 << -1
                           << quint64(5);
    QTest::newRow("kind") << L({"roll", "--xp", "3000", "--kind", "14", "--seed", "99"}) << true << 3000 << 0 << 14
                          << quint64(99);
    // 17 is accepted as a kind code but stands for the whole list, so the core is asked with -1
    // and filters nothing.
    QTest::newRow("kind 17 is every item")
        << L({"roll", "--xp", "3000", "--kind", "17", "--seed", "99"}) << true << 3000 << 0 << -1 << quint64(99);
    // The --gp flag takes no value of its own: here it stands right before the file, and the
    // budget is the first plain argument, 1200. The seed is the largest that 64 unsigned bits
    // hold.
    QTest::newRow("options anywhere, largest seed")
        << L({"roll", "--seed", "18446744073709551615", "1200", "--format", "dat", "--gp"}) << false << 1200 << 0 << -1
        << quint64(18446744073709551615ULL);
}

// Runs the tool on the file, rolls the same request directly with RollHoard on a fresh fixture,
// and compares both outputs byte for byte. This catches options passed on wrongly, but not a fault
// in the roll itself, since both sides share it; reportAndValues checks the result without the
// core.
void TestToolRoll::picksAsTheCoreRollsThem()
{
    QFETCH(QStringList, args);
    QFETCH(bool, xp);
    QFETCH(int, budget);
    QFETCH(int, count);
    QFETCH(int, kind);
    QFETCH(quint64, seed);

    const ToolRun run = RunTool(args << m_data);
    QCOMPARE(run.code, 0);

    TItemTable table = Fixture();
    // The kind is passed to the core through the Shown flags, so they have to be set before the
    // roll.
    if (kind >= 0)
        for (int i = 0; i < table.Count(); ++i)
            table[i].Shown = table[i].Kind == kind;
    // The include-zero setting, the fifth value, is left at its default here, matching command
    // lines without --include-zero.
    const THoard hoard = RollHoard(table, {xp ? TValueField::XP : TValueField::GP, budget, count, seed});
    // With fewer than two picks the comparison below would say nothing about the order of
    // printing.
    QVERIFY(hoard.Picks.size() >= 2);
    QByteArray expected;
    for (const int i : hoard.Picks)
        expected += QByteArray::fromStdString(ItemToJsonLine(table[i])) + '\n';
    QCOMPARE(run.out, expected);
    // The casts settle which overload of QByteArray::number is called, whatever integer types the
    // hoard uses.
    const QByteArray report = QByteArray::number(qulonglong(hoard.Picks.size())) + " items, " + (xp ? "XP" : "GP")
        + " total " + QByteArray::number(qlonglong(hoard.Total)) + " of " + QByteArray::number(budget) + ", seed "
        + QByteArray::number(seed) + '\n';
    QCOMPARE(run.err, report);
}

void TestToolRoll::reportAndValues()
{
    // Read from the printed JSON alone: the picks' GP values add up to the
    // reported total, within the budget, each item at most once, of kind 10.
    const ToolRun run = RunTool({QStringLiteral("roll"), QStringLiteral("--gp"), QStringLiteral("4000"),
                                 QStringLiteral("--kind"), QStringLiteral("10"), m_data});
    QCOMPARE(run.code, 0);
    const Report report = ParseReport(run.err);
    QVERIFY2(report.ok, run.err.constData());
    QCOMPARE(report.field, QStringLiteral("GP"));
    // The fixture's positive GP values of kind 10 add up to 11202, so a budget of 4000 really does
    // limit this roll. No seed is given, so the checks must hold for any draw.
    QCOMPARE(report.budget, qint64(4000));
    qint64 total = 0;
    QSet<QString> names;
    const QList<QByteArray> lines = run.out.split('\n');
    for (const QByteArray& line : lines) {
        // The output ends in a newline, so the split leaves an empty last piece.
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        QCOMPARE(o.value(QLatin1String("kind")).toInt(), 10);
        const int gp = o.value(QLatin1String("gp")).toInt();
        // The fixture holds items of negative GP, such as item 0 at -100; none of them may be
        // drawn to make room in the budget.
        QVERIFY(gp >= 0 && gp <= 4000);
        total += gp;
        // Names are unique in the fixture, so a repeated name means an item drawn twice.
        QVERIFY(!names.contains(o.value(QLatin1String("name")).toString()));
        names.insert(o.value(QLatin1String("name")).toString());
    }
    QCOMPARE(report.count, int(names.size()));
    QCOMPARE(report.total, total);
    QVERIFY(total <= 4000);
    // An empty roll would pass all the checks above, with 0 items and a total of 0.
    QVERIFY(report.count > 0);
}

void TestToolRoll::freshSeedRepeats()
{
    const QStringList args {QStringLiteral("roll"), QStringLiteral("--xp"), QStringLiteral("3000"), m_data};
    const ToolRun first = RunTool(args);
    const ToolRun second = RunTool(args);
    QCOMPARE(first.code, 0);
    const Report a = ParseReport(first.err);
    const Report b = ParseReport(second.err);
    // This has to come before the seeds are compared: a report that failed to parse has seed 0 and
    // would look different from any other seed.
    QVERIFY(a.ok && b.ok);
    QVERIFY(a.seed != b.seed);
    // The seed shown makes the same roll again.
    const ToolRun again = RunTool({QStringLiteral("roll"), QStringLiteral("--xp"), QStringLiteral("3000"),
                                   QStringLiteral("--seed"), QString::number(a.seed), m_data});
    QCOMPARE(again.code, 0);
    QCOMPARE(again.out, first.out);
    // The report carries the seed, so equal reports also show that the seed went through text and
    // back unchanged.
    QCOMPARE(again.err, first.err);
}

void TestToolRoll::kindWithNoItems()
{
    // No item of kind 0: nothing is picked (the file's other items are not
    // brought back as a filter would).
    const ToolRun run
        = RunTool({QStringLiteral("roll"), QStringLiteral("--gp"), QStringLiteral("100000"), QStringLiteral("--kind"),
                   QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("3"), m_data});
    // An empty roll is a success with code 0, unlike the kind command, which ends with 3 when it
    // finds nothing. Kind 0 is a real code here, not a sign that no kind was given.
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray("0 items, GP total 0 of 100000, seed 3\n"));
}

void TestToolRoll::negativeBudget()
{
    // The budget is the smallest 32-bit number. It must be read as a value although it starts with
    // a dash, and must come back in the report unchanged. The fixture's items of negative XP are
    // not drawn either, so the total stays 0.
    const ToolRun run = RunTool({QStringLiteral("roll"), QStringLiteral("--xp"), QStringLiteral("-2147483648"),
                                 QStringLiteral("--seed"), QStringLiteral("1"), m_data});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray("0 items, XP total 0 of -2147483648, seed 1\n"));
}

// The rows keep to the edges of what is accepted: 2147483648 is one above the largest budget,
// 18446744073709551616 one above the largest seed, and 18 one above the largest kind code.
void TestToolRoll::usageErrors_data()
{
    QTest::addColumn<QStringList>("args"); // the file is appended
    QTest::addColumn<QByteArray>("problem"); // what the message says is wrong

    const auto L = [](std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* s : list)
            l.push_back(QString::fromUtf8(s));
        return l;
    };
    QTest::newRow("no value chosen") << L({"roll", "100"}) << QByteArray("roll needs one of --gp and --xp");
    QTest::newRow("both values") << L({"roll", "--gp", "--xp", "100"})
                                 << QByteArray("roll takes one of --gp and --xp, not both");
    QTest::newRow("no budget") << L({"roll", "--gp"}) << QByteArray("roll needs 2 file or value argument(s), got 1");
    QTest::newRow("budget not a number") << L({"roll", "--gp", "12x"})
                                         << QByteArray("--gp takes a budget, a whole signed 32-bit number, not '12x'");
    QTest::newRow("budget above 32 bits")
        << L({"roll", "--gp", "2147483648"})
        << QByteArray("--gp takes a budget, a whole signed 32-bit number, not '2147483648'");
    QTest::newRow("negative count") << L({"roll", "--gp", "100", "--count", "-1"})
                                    << QByteArray("--count takes a whole number from 0 (any) up, not '-1'");
    QTest::newRow("count not a number") << L({"roll", "--gp", "100", "--count", "two"})
                                        << QByteArray("--count takes a whole number from 0 (any) up, not 'two'");
    // The appended file path is taken as the value of --count, which leaves 100 as the one plain
    // argument. The message is therefore about the number of arguments, not about a bad count.
    QTest::newRow("count without value") << L({"roll", "--gp", "100", "--count"})
                                         << QByteArray("roll needs 2 file or value argument(s), got 1");
    QTest::newRow("negative seed") << L({"roll", "--gp", "100", "--seed", "-1"})
                                   << QByteArray(
                                          "--seed takes a whole number from 0 to 18446744073709551615, not '-1'");
    QTest::newRow("seed above 64 bits")
        << L({"roll", "--gp", "100", "--seed", "18446744073709551616"})
        << QByteArray("--seed takes a whole number from 0 to 18446744073709551615, not '18446744073709551616'");
    QTest::newRow("kind 18") << L({"roll", "--gp", "100", "--kind", "18"})
                             << QByteArray("--kind takes a kind code (0..17), not '18'");
    QTest::newRow("kind -1") << L({"roll", "--gp", "100", "--kind", "-1"})
                             << QByteArray("--kind takes a kind code (0..17), not '-1'");
    QTest::newRow("unknown option") << L({"roll", "--gp", "100", "--lines", "2"})
                                    << QByteArray("unknown option '--lines' for roll");
    QTest::newRow("budget of letters") << L({"roll", "--gp", "abc"})
                                       << QByteArray("--gp takes a budget, a whole signed 32-bit number, not 'abc'");
    QTest::newRow("xp budget of letters")
        << L({"roll", "--xp", "abc"}) << QByteArray("--xp takes a budget, a whole signed 32-bit number, not 'abc'");
    QTest::newRow("seed of letters") << L({"roll", "--gp", "100", "--seed", "abc"})
                                     << QByteArray(
                                            "--seed takes a whole number from 0 to 18446744073709551615, not 'abc'");
    QTest::newRow("count x") << L({"roll", "--gp", "100", "--count", "x"})
                             << QByteArray("--count takes a whole number from 0 (any) up, not 'x'");
    QTest::newRow("kind 99") << L({"roll", "--gp", "100", "--kind", "99"})
                             << QByteArray("--kind takes a kind code (0..17), not '99'");
    QTest::newRow("gp and xp before the budget")
        << L({"roll", "--gp", "--xp", "100"}) << QByteArray("roll takes one of --gp and --xp, not both");
    // With the appended file this makes three plain arguments: the budget and two paths.
    QTest::newRow("two files") << L({"roll", "--gp", "100", "other.dat"})
                               << QByteArray("one argument too many for roll");
}

void TestToolRoll::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, problem);
    const ToolRun run = RunTool(args << m_data);
    // Code 2 marks a wrong command line, apart from code 1 for a file that can't be read.
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.startsWith("usage:"));
    QVERIFY(
        run.err.contains("hoardex-tool roll --gp|--xp BUDGET [--count N] [--seed S] [--kind CODE] [--include-zero]"));
    // The last line names what is wrong.
    QVERIFY2(run.err.trimmed().split('\n').last().startsWith("hoardex-tool: " + problem), run.err.constData());
}

void TestToolRoll::unreadableFile()
{
    const ToolRun run = RunTool({QStringLiteral("roll"), QStringLiteral("--gp"), QStringLiteral("100"),
                                 m_dir.filePath(QStringLiteral("missing.dat"))});
    // The command line itself is right, so this is code 1 with a message, and no report line may
    // follow.
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.err.isEmpty());
    QVERIFY(!run.err.contains("items, GP total"));
}

void TestToolRoll::zeroValues_data()
{
    QTest::addColumn<bool>("includeZero");
    QTest::newRow("left out") << false;
    QTest::newRow("--include-zero") << true;
}

void TestToolRoll::zeroValues()
{
    QFETCH(bool, includeZero);
    // Items worth 0 GP always fit: without the option they are never drawn.
    TItemTable table = Fixture();
    // Five items of 0 GP join a fixture that has none, so the zeros counted below can come from
    // nowhere else. Their XP is 10, so they are worthless in GP alone.
    for (int i = 0; i < 5; ++i)
        table.Append(Item("Worthless " + std::to_string(i), 6, 10, 0));
    // A separate file, so that the items the other tests read stay as they are.
    const QString path = m_dir.filePath(QStringLiteral("zeros.dat"));
    QVERIFY(!WriteDataFileFrom(table, path));
    QStringList args {QStringLiteral("roll"), QStringLiteral("--gp"), QStringLiteral("100000"),
                      QStringLiteral("--seed"), QStringLiteral("3")};
    if (includeZero)
        args << QStringLiteral("--include-zero");
    const ToolRun run = RunTool(args << path);
    QCOMPARE(run.code, 0);
    // The same request as on the command line: no limit on the count, seed 3, and the zero setting
    // of this row.
    const THoard hoard = RollHoard(table, {TValueField::GP, 100000, 0, 3, includeZero});
    QByteArray expected;
    int zeros = 0;
    for (const int i : hoard.Picks) {
        expected += QByteArray::fromStdString(ItemToJsonLine(table[i])) + '\n';
        zeros += table[i].GPValue == 0 ? 1 : 0;
    }
    // Comparing the output first ties the zeros counted from the core's picks to what the tool
    // printed.
    QCOMPARE(run.out, expected);
    // The budget is above the whole list's worth: every candidate is drawn.
    QCOMPARE(zeros, includeZero ? 5 : 0);
}

// Supplies main with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestToolRoll)
#include "test_toolroll.moc"
