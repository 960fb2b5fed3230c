// Tests of rolling a hoard within a budget, the generator and draws behind it, and the list's orders by value.
#include "catalogue/ItemTable.h"
#include "catalogue/ValueOrder.h"
#include "search/HoardRoll.h"
#include "search/RandomDraw.h"

#include <QTest>

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <set>

// Both types are columns of test data, which Qt has to know as metatypes.
Q_DECLARE_METATYPE(TValueField)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

TItemRec Item(const char* name, int xp, int gp, bool shown = true)
{
    TItemRec r;
    r.Name = name;
    r.XPValue = xp;
    r.GPValue = gp;
    r.Shown = shown;
    return r;
}

// A list made from a seed of its own: values from `low` to `high`, one item in
// `hiddenEvery` hidden (0: none), so candidates, misfits and hidden items mix.
void Generate(TItemTable& table, std::uint64_t seed, int count, std::int32_t low, std::int32_t high, int hiddenEvery)
{
    // The standard fixes this generator's output, and the plain remainder below keeps the lists
    // the same everywhere. The standard distributions may differ between libraries.
    std::mt19937_64 gen(seed);
    // Computed in 64 bits: the range from INT_MIN to INT_MAX holds 4294967296 values, one more
    // than 32 bits can hold.
    const auto span = static_cast<std::uint64_t>(std::int64_t {high} - low + 1);
    for (int i = 0; i < count; ++i) {
        // For -500 to 2000 the span is 2501, so the remainder is 0 to 2500 and the value lands
        // within both ends. XP takes the first number and GP the next; swapping the two lines
        // would change every generated list.
        const auto xp = static_cast<std::int32_t>(low + static_cast<std::int64_t>(gen() % span));
        const auto gp = static_cast<std::int32_t>(low + static_cast<std::int64_t>(gen() % span));
        const std::string name = "Item " + std::to_string(i);
        // Zero is tested first, which also avoids a remainder by zero. With 3, the items 0, 3, 6
        // and so on are hidden.
        table.Append(Item(name.c_str(), xp, gp, hiddenEvery == 0 || i % hiddenEvery != 0));
    }
}

// What is wrong with a roll, or an empty text.
QString CheckRoll(const TItemTable& table, const THoardRequest& request, const THoard& hoard)
{
    std::set<int> picked;
    std::int64_t total = 0;
    for (const int i : hoard.Picks) {
        if (i < 0 || i >= table.Count())
            return QStringLiteral("pick %1 is outside the table").arg(i);
        const std::int32_t value = ItemValue(table[i], request.Field);
        if (!table[i].Shown)
            return QStringLiteral("pick %1 is not listed").arg(i);
        if (value < 0 || value > request.Budget || (value == 0 && !request.IncludeZero))
            return QStringLiteral("pick %1 (value %2) was never a candidate").arg(i).arg(value);
        if (!picked.insert(i).second)
            return QStringLiteral("pick %1 drawn twice").arg(i);
        total += value;
    }
    if (total != hoard.Total)
        return QStringLiteral("total %1, picks add up to %2").arg(hoard.Total).arg(total);
    if (total > request.Budget)
        return QStringLiteral("total %1 above budget %2").arg(total).arg(request.Budget);
    const bool countReached = request.Count > 0 && static_cast<int>(hoard.Picks.size()) == request.Count;
    if (request.Count > 0 && static_cast<int>(hoard.Picks.size()) > request.Count)
        return QStringLiteral("%1 picks for a count of %2").arg(hoard.Picks.size()).arg(request.Count);
    if (!countReached) {
        for (const int c : HoardCandidates(table, request.Field, request.Budget, request.IncludeZero))
            if (!picked.contains(c) && total + ItemValue(table[c], request.Field) <= request.Budget)
                return QStringLiteral("candidate %1 still fits, yet the roll stopped").arg(c);
    }
    return QString();
}

} // namespace

class TestHoard : public QObject
{
    Q_OBJECT

private slots:
    void candidates();
    void rollProperties_data();
    void rollProperties();
    void sameSeedSamePicks();
    void seedMatters();
    void everyCandidateComesUp();
    void countLimit_data();
    void countLimit();
    void nothingToPick_data();
    void nothingToPick();
    void fixedSeedPicks();
    void generatorIsTheStandardOne();
    void boundedDraw();
    void drawsUseBothHalves();
    void freshSeeds();
    void showOnlyPicks();
    void listedItems();

    void valueOrder_data();
    void valueOrder();
    void nameOrderUnchanged();
    void listOrder_data();
    void listOrder();
};

void TestHoard::candidates()
{
    TItemTable table;
    table.Append(Item("negative", -5, 10));
    table.Append(Item("zero", 0, 20));
    table.Append(Item("at budget", 100, 30));
    table.Append(Item("over budget", 101, 40));
    table.Append(Item("hidden", 50, 50, false));
    table.Append(Item("fits", 99, 500));
    // Items worth nothing always fit: candidates only when asked for.
    QCOMPARE(HoardCandidates(table, TValueField::XP, 100), (std::vector<int> {2, 5}));
    QCOMPARE(HoardCandidates(table, TValueField::XP, 100, true), (std::vector<int> {1, 2, 5}));
    QCOMPARE(HoardCandidates(table, TValueField::GP, 40), (std::vector<int> {0, 1, 2, 3}));
    QCOMPARE(HoardCandidates(table, TValueField::XP, -1), std::vector<int> {});
    QCOMPARE(HoardCandidates(table, TValueField::XP, -1, true), std::vector<int> {});
    QCOMPARE(HoardCandidates(table, TValueField::XP, 0), std::vector<int> {});
    QCOMPARE(HoardCandidates(table, TValueField::XP, 0, true), std::vector<int> {1});
    QCOMPARE(HoardCandidates(table, TValueField::XP, INT_MAX), (std::vector<int> {2, 3, 5}));
    QCOMPARE(HoardCandidates(table, TValueField::XP, INT_MAX, true), (std::vector<int> {1, 2, 3, 5}));
}

void TestHoard::rollProperties_data()
{
    QTest::addColumn<quint64>("listSeed");
    QTest::addColumn<int>("count"); // items in the list
    QTest::addColumn<int>("low"); // value range of the list
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("hiddenEvery");
    QTest::addColumn<TValueField>("field");
    QTest::addColumn<int>("budget");
    QTest::addColumn<int>("limit"); // items to pick at most, 0 none
    QTest::addColumn<bool>("includeZero");

    QTest::newRow("small values, large budget")
        << quint64(1) << 200 << 0 << 1000 << 0 << TValueField::GP << 50000 << 0 << false;
    QTest::newRow("budget near the values")
        << quint64(2) << 200 << 0 << 1000 << 0 << TValueField::XP << 1500 << 0 << false;
    QTest::newRow("negatives and hidden items")
        << quint64(3) << 300 << -500 << 2000 << 3 << TValueField::GP << 9000 << 0 << false;
    QTest::newRow("with a count") << quint64(4) << 300 << 0 << 5000 << 5 << TValueField::XP << 100000 << 7 << false;
    QTest::newRow("count above what fits")
        << quint64(5) << 100 << 100 << 5000 << 0 << TValueField::GP << 3000 << 50 << false;
    QTest::newRow("values near the 32-bit end")
        << quint64(6) << 50 << INT_MAX - 1000 << INT_MAX << 0 << TValueField::XP << INT_MAX << 0 << false;
    QTest::newRow("full 32-bit range") << quint64(7) << 2000 << INT_MIN << INT_MAX << 4 << TValueField::GP << INT_MAX
                                       << 0 << false;
    QTest::newRow("many zero values") << quint64(8) << 100 << 0 << 1 << 0 << TValueField::XP << 0 << 0 << true;
    QTest::newRow("many zero values, left out")
        << quint64(8) << 100 << 0 << 1 << 0 << TValueField::XP << 1 << 0 << false;
    QTest::newRow("full table") << quint64(9) << MaxItems << 0 << 100000 << 0 << TValueField::GP << 5000000 << 0
                                << false;
}

void TestHoard::rollProperties()
{
    QFETCH(quint64, listSeed);
    QFETCH(int, count);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, hiddenEvery);
    QFETCH(TValueField, field);
    QFETCH(int, budget);
    QFETCH(int, limit);
    QFETCH(bool, includeZero);

    TItemTable table;
    Generate(table, listSeed, count, low, high, hiddenEvery);
    bool anyPicks = false;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        const THoardRequest request {field, budget, limit, seed * 7919 + listSeed, includeZero};
        const THoard hoard = RollHoard(table, request);
        QCOMPARE(hoard.Seed, request.Seed);
        const QString fault = CheckRoll(table, request, hoard);
        if (!fault.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(request.Seed).arg(fault)));
        anyPicks = anyPicks || !hoard.Picks.empty();
    }
    QVERIFY(anyPicks);
}

void TestHoard::sameSeedSamePicks()
{
    TItemTable table;
    Generate(table, 11, 500, 0, 3000, 0);
    const THoardRequest request {TValueField::GP, 20000, 0, 0x5eedf00dULL};
    const THoard first = RollHoard(table, request);
    // Makes sure there is a sequence to compare. The vectors below are compared in order, so the
    // same items drawn in another order would fail.
    QVERIFY(first.Picks.size() > 3);
    for (int i = 0; i < 5; ++i) {
        const THoard again = RollHoard(table, request);
        QCOMPARE(again.Picks, first.Picks);
        QCOMPARE(again.Total, first.Total);
    }
}

void TestHoard::seedMatters()
{
    TItemTable table;
    Generate(table, 12, 500, 0, 3000, 0);
    // Keeps distinct sequences only. Twenty entries mean that no two seeds gave the same picks in
    // the same order.
    std::set<std::vector<int>> seen;
    for (std::uint64_t seed = 0; seed < 20; ++seed)
        seen.insert(RollHoard(table, {TValueField::XP, 20000, 0, seed}).Picks);
    QCOMPARE(seen.size(), std::size_t {20});
}

void TestHoard::everyCandidateComesUp()
{
    // One pick per roll, from 30 candidates among misfits and hidden items.
    TItemTable table;
    Generate(table, 13, 90, -100, 200, 3);
    const std::vector<int> candidates = HoardCandidates(table, TValueField::GP, 100);
    QVERIFY(candidates.size() >= 20);
    std::map<int, int> times;
    const int rolls = 3000;
    for (int seed = 0; seed < rolls; ++seed) {
        // The limit of 1 makes each roll a single draw from all the candidates. Seeds run from 0
        // to 2999, so the counts are the same on each run and the test can't fail by chance.
        const THoard hoard = RollHoard(table, {TValueField::GP, 100, 1, static_cast<std::uint64_t>(seed)});
        QCOMPARE(hoard.Picks.size(), std::size_t {1});
        ++times[hoard.Picks[0]];
    }
    for (const int c : candidates)
        QVERIFY2(times[c] > 0, qPrintable(QStringLiteral("candidate %1 never picked").arg(c)));
    // Nothing else ever came up, and no candidate hogs the draws: a fair
    // draw gives each about 3000 / n.
    QCOMPARE(times.size(), candidates.size());
    // With 20 candidates the fair share is 150, and anything from 76 to 299 passes.
    const int fair = rolls / static_cast<int>(candidates.size());
    for (const auto& [index, n] : times)
        QVERIFY2(n > fair / 2 && n < fair * 2,
                 qPrintable(QStringLiteral("item %1: %2 of %3").arg(index).arg(n).arg(rolls)));
}

void TestHoard::countLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("picks");

    // Ten items of 10 each, budget 1000: all fit.
    QTest::newRow("no limit") << 0 << 10;
    // Any limit below 1 has to mean none, just as CheckRoll reads it.
    QTest::newRow("negative is no limit") << -3 << 10;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("four") << 4 << 4;
    QTest::newRow("ten") << 10 << 10;
    // The pool runs out at ten; the roll ends there and repeats no item to make up the count.
    QTest::newRow("more than there are") << 25 << 10;
}

void TestHoard::countLimit()
{
    QFETCH(int, limit);
    QFETCH(int, picks);

    TItemTable table;
    for (int i = 0; i < 10; ++i)
        table.Append(Item("ten", 10, 10));
    // All ten items come to 100 of the 1000, so only the limit or the end of the pool can stop the
    // roll. A limit of 4 gives a total of 40.
    const THoard hoard = RollHoard(table, {TValueField::XP, 1000, limit, 99});
    QCOMPARE(static_cast<int>(hoard.Picks.size()), picks);
    QCOMPARE(hoard.Total, std::int64_t {10} * picks);
}

void TestHoard::nothingToPick_data()
{
    QTest::addColumn<int>("budget");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("negative budget") << -1 << false;
    QTest::newRow("lowest budget") << INT_MIN << false;
    // The cheapest shown item is worth 5, one more than this budget.
    QTest::newRow("budget below every value") << 4 << false;
    QTest::newRow("all hidden") << 1000 << true;
}

void TestHoard::nothingToPick()
{
    QFETCH(int, budget);
    QFETCH(bool, hidden);

    TItemTable table;
    table.Append(Item("a", 5, 5, !hidden));
    table.Append(Item("b", 7, 7, !hidden));
    // Its value of -3 is below a budget of -1, so comparing with the budget alone would not keep
    // it out.
    table.Append(Item("c", -3, -3, false)); // hidden and negative: never
    const THoard hoard = RollHoard(table, {TValueField::GP, budget, 0, 5});
    QVERIFY(hoard.Picks.empty());
    QCOMPARE(hoard.Total, std::int64_t {0});
}

void TestHoard::fixedSeedPicks()
{
    // These picks pin the roll itself: the generator, the draw and the way
    // misfits leave the pool. The same on every machine and every library.
    TItemTable table;
    const int values[] = {120, 450, 80, 900, 35, 600, 250, 10, 700, 300, 55, 1500, 0, 410, 95, 220};
    for (const int v : values)
        table.Append(Item("item", v, v * 3));
    const THoard gp = RollHoard(table, {TValueField::GP, 3000, 0, 20261223, true});
    QCOMPARE(gp.Picks, (std::vector<int> {5, 10, 15, 14, 7, 12}));
    QCOMPARE(gp.Total, std::int64_t {2940});
    const THoard xp = RollHoard(table, {TValueField::XP, 2000, 4, 42, true});
    QCOMPARE(xp.Picks, (std::vector<int> {12, 6, 8, 9}));
    QCOMPARE(xp.Total, std::int64_t {1250});
    // Without items worth nothing, the item worth 0 (index 12) never comes up.
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const std::vector<int> picks = RollHoard(table, {TValueField::GP, 3000, 0, seed}).Picks;
        QVERIFY(!picks.empty());
        QVERIFY(std::find(picks.begin(), picks.end(), 12) == picks.end());
    }
}

void TestHoard::generatorIsTheStandardOne()
{
    // The language fixes this generator's output: the 10000th number of a
    // default-seeded one is 9981545732273789042.
    std::mt19937_64 gen;
    // Skips 9999 numbers so that the next is the 10000th. If this passes and fixedSeedPicks fails,
    // the cause lies in the draw or the pool, not in the generator.
    gen.discard(9999);
    QCOMPARE(gen(), 9981545732273789042ULL);
}

void TestHoard::boundedDraw()
{
    TRandomDraw draw(7);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(draw.Below(1), 0u);
    // Every result in range; a small bound spread evenly.
    std::array<int, 6> counts {};
    for (int i = 0; i < 60000; ++i) {
        const std::uint32_t d = draw.Below(6);
        // Checked before `d` is used as an index into the six counts.
        QVERIFY(d < 6);
        ++counts[d];
    }
    // A fair draw gives 10000 each. The seed is fixed, so the margin of 500 is met or missed the
    // same way on each run.
    for (const int n : counts)
        QVERIFY2(n > 9500 && n < 10500, qPrintable(QString::number(n)));
    // A bound so large that the redraws matter: still in range, all of it reached.
    const std::uint32_t big = (1u << 31) + 12345;
    bool high = false;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t d = draw.Below(big);
        QVERIFY(d < big);
        // 3 * 2^29 is three quarters of 2^31, so a draw that never got beyond the lower part of
        // the range would show.
        high = high || d >= (1u << 29) * 3; // in the top quarter
    }
    QVERIFY(high);
    // The largest bound.
    for (int i = 0; i < 100; ++i)
        QVERIFY(draw.Below(UINT32_MAX) < UINT32_MAX);
}

void TestHoard::drawsUseBothHalves()
{
    // Two draws per output of the generator: the high half, then the low.
    std::mt19937_64 gen(2026);
    // Given the same seed as `gen`, so the loop can work out what each draw should return.
    TRandomDraw draw(2026);
    for (int i = 0; i < 50; ++i) {
        const std::uint64_t output = gen();
        const auto expect = [](std::uint32_t word, std::uint32_t bound) {
            // Scales a 32-bit word to the bound by keeping the upper half of the 64-bit product:
            // 0x80000000 with bound 1024 gives 512. For a bound of 1024 this is the word's top ten
            // bits.
            return static_cast<std::uint32_t>((std::uint64_t {word} * bound) >> 32);
        };
        // A power of two as bound never redraws.
        QCOMPARE(draw.Below(1024), expect(static_cast<std::uint32_t>(output >> 32), 1024));
        // The second draw must take the low half of the same output. A redraw would use up a half
        // and put all later pairs out of step, which is why both bounds are powers of two.
        QCOMPARE(draw.Below(1u << 20), expect(static_cast<std::uint32_t>(output), 1u << 20));
    }
}

void TestHoard::freshSeeds()
{
    std::set<std::uint64_t> seeds;
    for (int i = 0; i < 8; ++i)
        seeds.insert(FreshHoardSeed());
    // These seeds differ from run to run, but two equal ones among eight 64-bit random numbers are
    // too unlikely to matter.
    QCOMPARE(seeds.size(), std::size_t {8});
    // The high half is random too, not only the low 32 bits.
    bool highBits = false;
    for (const std::uint64_t s : seeds)
        highBits = highBits || (s >> 32) != 0;
    QVERIFY(highBits);
}

void TestHoard::showOnlyPicks()
{
    TItemTable table;
    for (int i = 0; i < 6; ++i)
        table.Append(Item("x", i, i, i % 2 == 0));
    // Before the call 0, 2 and 4 are shown. The picks, in no order, must bring up 5 and 1, leave 2
    // and hide 0 and 4.
    ShowOnlyPicks(table, {5, 1, 2});
    std::vector<bool> shown;
    for (int i = 0; i < table.Count(); ++i)
        shown.push_back(table[i].Shown);
    QCOMPARE(shown, (std::vector<bool> {false, true, true, false, false, true}));
    // No picks means that nothing is shown, not that the list is left as it was.
    ShowOnlyPicks(table, {});
    for (int i = 0; i < table.Count(); ++i)
        QVERIFY(!table[i].Shown);
}

void TestHoard::listedItems()
{
    TItemTable table;
    Generate(table, 21, 60, -50, 400, 4);
    const THoardRequest request {TValueField::XP, 2500, 0, 77};
    // The shown items as the listed ones: the same as without a list.
    QCOMPARE(RollHoard(table, ShownItems(table), request).Picks, RollHoard(table, request).Picks);
    QCOMPARE(HoardCandidates(table, ShownItems(table), TValueField::XP, 2500),
             HoardCandidates(table, TValueField::XP, 2500));
    // The list decides, not the shown flags: a hidden record listed is a
    // candidate, a shown one left out is not.
    std::vector<int> listed {40, 4, 17, 4, 8, 59, 1, 1000, -3, 33, 12};
    const std::vector<int> candidates = HoardCandidates(table, listed, TValueField::XP, 2500);
    std::vector<int> expected;
    // The valid indices, once each and ascending, which is how the candidates must come out
    // whatever the order of the list.
    for (const int i : {1, 4, 8, 12, 17, 33, 40, 59})
        if (table[i].XPValue >= 0 && table[i].XPValue <= 2500)
            expected.push_back(i);
    QCOMPARE(candidates, expected);
    // Every fourth item is hidden, so these three are; otherwise the comparison above would prove
    // nothing about listed hidden records.
    QVERIFY(!table[4].Shown && !table[8].Shown && !table[12].Shown);
    const THoard hoard = RollHoard(table, listed, request);
    QVERIFY(!hoard.Picks.empty());
    for (const int i : hoard.Picks)
        QVERIFY(std::find(candidates.begin(), candidates.end(), i) != candidates.end());
    // Neither the order of the list nor a record listed twice changes the roll.
    std::vector<int> reordered {59, 33, 1, 12, 8, 17, 40, 4};
    QCOMPARE(RollHoard(table, reordered, request).Picks, hoard.Picks);
}

void TestHoard::valueOrder_data()
{
    // The sort key travels as an int and is cast back in valueOrder, so its type needs no
    // metatype.
    QTest::addColumn<int>("key");
    QTest::addColumn<std::vector<int>>("inNameOrder");
    QTest::addColumn<std::vector<int>>("expected");

    // Table: 0 "Ring" XP 500 GP 100, 1 "Axe" XP 500 GP -7, 2 "ring" XP INT_MIN GP 100,
    // 3 "Cloak" XP INT_MAX GP 0, 4 "Ring" XP 0 GP 100, 5 "Zither" XP -1 GP INT_MIN.
    // Name order, as the list sorts: Axe, Cloak, Ring, Ring, ring, Zither.
    const std::vector<int> names {1, 3, 0, 4, 2, 5};
    // Highest value first. Axe and Ring both have 500 and keep their name order, 1 before 0.
    // INT_MAX and INT_MIN in one list would overflow a comparison made by subtracting.
    QTest::newRow("XP") << int(TSortKey::XP) << names << std::vector<int> {3, 1, 0, 4, 5, 2};
    QTest::newRow("GP, three equal in name order") << int(TSortKey::GP) << names << std::vector<int> {0, 4, 2, 3, 1, 5};
    // The input's order, not the table's, settles equal values.
    QTest::newRow("GP, other name order")
        << int(TSortKey::GP) << std::vector<int> {2, 4, 0, 3} << std::vector<int> {2, 4, 0, 3};
    QTest::newRow("only hidden ones listed") << int(TSortKey::XP) << std::vector<int> {5, 2} << std::vector<int> {5, 2};
    QTest::newRow("nothing listed") << int(TSortKey::XP) << std::vector<int> {} << std::vector<int> {};
}

void TestHoard::valueOrder()
{
    QFETCH(int, key);
    QFETCH(std::vector<int>, inNameOrder);
    QFETCH(std::vector<int>, expected);

    TItemTable table;
    table.Append(Item("Ring", 500, 100));
    table.Append(Item("Axe", 500, -7));
    table.Append(Item("ring", INT_MIN, 100));
    table.Append(Item("Cloak", INT_MAX, 0));
    table.Append(Item("Ring", 0, 100));
    table.Append(Item("Zither", -1, INT_MIN));
    // Only the vector of indices is sorted, in place; the table keeps its order.
    SortByValue(inNameOrder, table, static_cast<TSortKey>(key));
    QCOMPARE(inNameOrder, expected);
}

void TestHoard::nameOrderUnchanged()
{
    TItemTable table;
    table.Append(Item("b", 1, 1));
    table.Append(Item("a", 2, 2));
    // Already the name order: "a" is record 1. By name the vector is left alone, and by XP or GP
    // it is also right as it stands, since record 1 has the higher values.
    std::vector<int> order {1, 0};
    SortByValue(order, table, TSortKey::Name);
    QCOMPARE(order, (std::vector<int> {1, 0}));
    SortByValue(order, table, TSortKey::XP);
    QCOMPARE(order, (std::vector<int> {1, 0}));
    SortByValue(order, table, TSortKey::GP);
    QCOMPARE(order, (std::vector<int> {1, 0}));
    // Started the wrong way round, so this time the sort has to move something; the checks above
    // would pass even if it did nothing.
    order = {0, 1};
    SortByValue(order, table, TSortKey::GP);
    QCOMPARE(order, (std::vector<int> {1, 0}));
}

void TestHoard::listOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<std::vector<int>>("expected");

    // Table: 0 "Ring" kind Ring XP 500 GP 100 source "b", 1 "" (new) kind Misc, 2 "Axe" kind Weapon XP 500
    // GP -7 source "", 3 "Cloak" kind Clothing XP INT_MAX GP 0 source "A", 4 "Zither" kind Musical XP -1
    // GP INT_MIN source "a". Name order: "", Axe, Cloak, Ring, Zither. The empty name is first in every order.
    QTest::newRow("name") << int(TSortKey::Name) << false << std::vector<int> {1, 2, 3, 0, 4};
    QTest::newRow("name reversed") << int(TSortKey::Name) << true << std::vector<int> {1, 4, 0, 3, 2};
    QTest::newRow("XP, highest first, equal in name order")
        << int(TSortKey::XP) << false << std::vector<int> {1, 3, 2, 0, 4};
    QTest::newRow("XP reversed, equal still in name order")
        << int(TSortKey::XP) << true << std::vector<int> {1, 4, 2, 0, 3};
    QTest::newRow("GP") << int(TSortKey::GP) << false << std::vector<int> {1, 0, 3, 2, 4};
    QTest::newRow("GP reversed") << int(TSortKey::GP) << true << std::vector<int> {1, 4, 2, 3, 0};
    // Kinds by their printed names: Clothing, Musical, Ring, Weapon.
    QTest::newRow("kind") << int(TSortKey::Kind) << false << std::vector<int> {1, 3, 4, 0, 2};
    QTest::newRow("kind reversed") << int(TSortKey::Kind) << true << std::vector<int> {1, 2, 0, 4, 3};
    // Sources without regard to case: "", A and a (equal: name order), b.
    QTest::newRow("source") << int(TSortKey::Source) << false << std::vector<int> {1, 2, 3, 4, 0};
    QTest::newRow("source reversed") << int(TSortKey::Source) << true << std::vector<int> {1, 0, 3, 4, 2};
}

void TestHoard::listOrder()
{
    QFETCH(int, key);
    QFETCH(bool, reversed);
    QFETCH(std::vector<int>, expected);

    const auto make = [](const char* name, int kind, int xp, int gp, const char* source) {
        TItemRec r = Item(name, xp, gp);
        r.Kind = static_cast<TItemKind>(kind);
        r.Source = source;
        return r;
    };
    TItemTable table;
    table.Append(make("Ring", 10, 500, 100, "b"));
    table.Append(make("", 6, 0, 0, ""));
    table.Append(make("Axe", 15, 500, -7, ""));
    table.Append(make("Cloak", 2, INT_MAX, 0, "A"));
    table.Append(make("Zither", 7, -1, INT_MIN, "a"));
    std::vector<int> order {1, 2, 3, 0, 4}; // the name order
    SortListed(order, table, static_cast<TSortKey>(key), reversed);
    QCOMPARE(order, expected);
}

QTEST_GUILESS_MAIN(TestHoard)
#include "test_hoard.moc"
