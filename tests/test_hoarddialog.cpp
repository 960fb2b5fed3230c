// Tests of the roll dialog on a table of its own: picks, total against budget, seeds, bad input, the ways out.
// The picks and their values are those the core rolls; a seed makes a roll again.
#include "catalogue/Cp1252.h"
#include "catalogue/ItemTable.h"
#include "search/HoardRoll.h"
#include "search/THoardDialog.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fields not set here keep the defaults of TItemRec. The name is a std::string, so callers can
// build numbered names by concatenation.
TItemRec Item(const std::string& name, int xp, int gp, bool shown = true)
{
    TItemRec r;
    r.Name = name;
    r.XPValue = xp;
    r.GPValue = gp;
    r.Shown = shown;
    return r;
}

// Thirty items, every third one hidden, XP and GP far apart.
TItemTable Fixture()
{
    TItemTable table;
    // The moduli keep XP within 50 to 449 and GP within 100 to 1599, and the budgets in the tests
    // lean on these bounds. Item 22 gets XP 50 + 814 % 400 = 64 and GP 100 + 1562 % 1500 = 162; 22
    // % 3 is 1, so it is shown. Twenty items are shown in all. The byte E6 in the name lies
    // outside ASCII, so a row's text matches only if the dialog converts names properly; the space
    // after it also ends the hex escape.
    for (int i = 0; i < 30; ++i)
        table.Append(Item("Item \xE6 " + std::to_string(i), 50 + (i * 37) % 400, 100 + (i * 71) % 1500, i % 3 != 0));
    return table;
}

// One row of the pick list as text. The defaulted comparison is what lets QCOMPARE compare whole
// lists of rows.
struct Line
{
    QString name;
    QString value;
    bool operator==(const Line&) const = default;
};

// Reads top-level rows from top to bottom, so a comparison checks the order of the rows as well as
// their content.
QList<Line> Lines(const QTreeWidget* list)
{
    QList<Line> lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines.push_back({list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)});
    return lines;
}

// Builds the rows the dialog should show from a roll made by the core: one row per pick in the
// order drawn, the name converted to Unicode and the value in plain digits.
QList<Line> Expected(const TItemTable& table, const THoard& hoard, TValueField field)
{
    QList<Line> lines;
    for (const int i : hoard.Picks)
        lines.push_back({AnsiToUnicode(table[i].Name), QString::number(ItemValue(table[i], field))});
    return lines;
}

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
// Lets a failed comparison print a row as "name = value". The specialization has to sit in
// namespace QTest and come before the comparisons that use it. QTest frees the returned text with
// delete[], which is why it is allocated by qstrdup.
template<> char* toString(const Line& line)
{
    return qstrdup(qPrintable(line.name + QStringLiteral(" = ") + line.value));
}
} // namespace QTest
QT_END_NAMESPACE

class TestHoardDialog : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init and cleanup around every test function and, where there is a data function,
    // around every row of it.
    void init();
    void cleanup();
    void rollShowsThePicks_data();
    void rollShowsThePicks();
    void typedSeedRollsAgain();
    void rollAgainTakesAFreshSeed();
    void badInput_data();
    void badInput();
    void nothingFits();
    void showOnlyAccepts();
    void closingChangesNothing_data();
    void closingChangesNothing();
    void freshOpening();
    void keyboardOnly();
    void itemsWithoutValue_data();
    void itemsWithoutValue();

private:
    // The dialog is given the address of this table. Declared first, the table is destroyed last,
    // so it outlives the dialog.
    TItemTable m_table;
    std::unique_ptr<THoardDialog> m_dialog;
};

void TestHoardDialog::init()
{
    // A test may append to the table, so it is refilled before each run, while no dialog exists.
    m_table = Fixture();
    m_dialog = std::make_unique<THoardDialog>();
    // The candidates are passed as a list of indices, here the shown items. Items appended later
    // are not in it until SetItems is called again.
    m_dialog->SetItems(&m_table, ShownItems(m_table));
}

void TestHoardDialog::cleanup()
{
    // Runs after a failed check too, so neither an open window nor its settings reach the next
    // row.
    m_dialog.reset();
}

void TestHoardDialog::rollShowsThePicks_data()
{
    QTest::addColumn<bool>("xp");
    QTest::addColumn<int>("budget");
    QTest::addColumn<int>("count");

    QTest::newRow("GP") << false << 4000 << 0;
    QTest::newRow("XP") << true << 900 << 0;
    QTest::newRow("GP, three at most") << false << 100000 << 3;
}

void TestHoardDialog::rollShowsThePicks()
{
    QFETCH(bool, xp);
    QFETCH(int, budget);
    QFETCH(int, count);

    m_dialog->show();
    (xp ? m_dialog->HoardXP : m_dialog->HoardGP)->click();
    // Typed keys add to what a box holds. That works here because a new dialog starts with an
    // empty budget.
    QTest::keyClicks(m_dialog->Budget, QString::number(budget));
    m_dialog->Count->setValue(count);
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);

    // The seed box shows the fresh seed the roll was made with; the core
    // gives the same picks from it.
    bool ok = false;
    // A seed can fill all 64 bits, so it is read as unsigned long long. An empty box would leave
    // ok false.
    const std::uint64_t seed = m_dialog->Seed->text().toULongLong(&ok);
    QVERIFY(ok);
    const TValueField field = xp ? TValueField::XP : TValueField::GP;
    const THoardRequest request {field, budget, count, seed};
    const THoard hoard = RollHoard(m_table, request);
    // Two picks are certain, so the order of rows is really tested. One GP pick costs at most 1599
    // of 4000 and one XP pick at most 449 of 900, which leaves room for any second item.
    QVERIFY(hoard.Picks.size() >= 2);
    QCOMPARE(m_dialog->Picks(), hoard.Picks);
    QCOMPARE(Lines(m_dialog->PickList), Expected(m_table, hoard, field));
    QCOMPARE(m_dialog->PickList->headerItem()->text(1), xp ? QStringLiteral("XP") : QStringLiteral("GP"));
    QCOMPARE(m_dialog->Summary->text(), QString::fromStdString(HoardSummary(hoard, request)));
    QVERIFY(m_dialog->Summary->text().contains(QStringLiteral(" of %1, seed %2").arg(budget).arg(seed)));
    QVERIFY(m_dialog->ShowOnly->isEnabled());
    // The count is reached exactly: the 20 shown items cost less than 20 * 1600 = 32000 together,
    // so a budget of 100000 never stops the roll before three picks.
    if (count > 0)
        QCOMPARE(m_dialog->PickList->topLevelItemCount(), count);
}

void TestHoardDialog::typedSeedRollsAgain()
{
    m_dialog->show();
    QTest::keyClicks(m_dialog->Budget, QStringLiteral("3000"));
    QTest::keyClicks(m_dialog->Seed, QStringLiteral("123456789"));
    QTest::keyClick(m_dialog->Seed, Qt::Key_Return); // Roll is the default button
    const THoard hoard = RollHoard(m_table, {TValueField::GP, 3000, 0, 123456789});
    QCOMPARE(m_dialog->Picks(), hoard.Picks);
    const QList<Line> first = Lines(m_dialog->PickList);
    // The second roll takes the seed still standing in the box. If Roll replaced a typed seed,
    // both the rows and the box would differ below.
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
    QCOMPARE(Lines(m_dialog->PickList), first);
    QCOMPARE(m_dialog->Seed->text(), QStringLiteral("123456789"));
}

void TestHoardDialog::rollAgainTakesAFreshSeed()
{
    m_dialog->show();
    QTest::keyClicks(m_dialog->Budget, QStringLiteral("3000"));
    QTest::keyClicks(m_dialog->Seed, QStringLiteral("42"));
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
    // Starts with the typed seed, so the first click of RollAgain must already move away from 42.
    QSet<QString> seeds {m_dialog->Seed->text()};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(m_dialog->RollAgain, Qt::LeftButton);
        const QString seed = m_dialog->Seed->text();
        QVERIFY(!seeds.contains(seed));
        seeds.insert(seed);
        // Rolling again from the displayed seed proves that the box names the seed really used,
        // and that the budget was kept.
        const THoard hoard = RollHoard(m_table, {TValueField::GP, 3000, 0, seed.toULongLong()});
        QCOMPARE(m_dialog->Picks(), hoard.Picks);
    }
}

void TestHoardDialog::badInput_data()
{
    QTest::addColumn<QString>("budget");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("message");

    const QString budgetMessage = QStringLiteral("The budget must be a whole number from -2147483648 to 2147483647.");
    QTest::newRow("empty budget") << QString() << QString() << budgetMessage;
    QTest::newRow("letters") << QStringLiteral("lots") << QString() << budgetMessage;
    // One more than the largest 32-bit value, 2147483647.
    QTest::newRow("above 32 bits") << QStringLiteral("2147483648") << QString() << budgetMessage;
    // The budget is valid here, so the message can only come from the seed.
    QTest::newRow("bad seed") << QStringLiteral("500") << QStringLiteral("-4")
                              << QStringLiteral("The seed must be a whole number from 0 to 18446744073709551615.");
}

void TestHoardDialog::badInput()
{
    QFETCH(QString, budget);
    QFETCH(QString, seed);
    QFETCH(QString, message);

    m_dialog->show();
    // A good roll first: bad input then takes it away.
    QTest::keyClicks(m_dialog->Budget, QStringLiteral("2000"));
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
    QVERIFY(m_dialog->ShowOnly->isEnabled());
    // setText replaces the 2000 typed before; typed keys would make "2000lots", and no typed text
    // could give the empty budget.
    m_dialog->Budget->setText(budget);
    // Also clears the seed left by the good roll. An empty seed is no error, so the budget rows
    // test the budget alone.
    m_dialog->Seed->setText(seed);
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
    QCOMPARE(m_dialog->Summary->text(), message);
    QCOMPARE(m_dialog->PickList->topLevelItemCount(), 0);
    QVERIFY(m_dialog->Picks().empty());
    QVERIFY(!m_dialog->ShowOnly->isEnabled());
}

void TestHoardDialog::nothingFits()
{
    m_dialog->show();
    QTest::keyClicks(m_dialog->Budget, QStringLiteral("99")); // every GP value is 100 or more
    QTest::keyClicks(m_dialog->Seed, QStringLiteral("8"));
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
    // The range in the message starts at 1, not 0, because items without a value are not included
    // by default.
    QCOMPARE(m_dialog->Summary->text(),
             QStringLiteral("0 items, GP total 0 of 99, seed 8\nNo listed item has a GP value from 1 to 99."));
    QVERIFY(!m_dialog->ShowOnly->isEnabled());
    // -1 is a valid number, so this is a roll without picks rather than bad input, with a message
    // of its own. The seed box still holds 8.
    m_dialog->Budget->setText(QStringLiteral("-1"));
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
    QCOMPARE(m_dialog->Summary->text(),
             QStringLiteral("0 items, GP total 0 of -1, seed 8\nA budget below 0 buys nothing."));
}

void TestHoardDialog::showOnlyAccepts()
{
    std::vector<int> picks;
    // exec() blocks until the dialog closes, so the steps to take inside it must be handed over
    // beforehand.
    ModalDriver driver([&](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(m_dialog.get()));
        QTest::keyClicks(m_dialog->Budget, QStringLiteral("2500"));
        QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
        // Copied before the click that closes the dialog, to check that the picks can still be
        // read once exec() has returned.
        picks = m_dialog->Picks();
        QTest::mouseClick(m_dialog->ShowOnly, Qt::LeftButton);
    });
    QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
    // Shows that the steps really ran.
    QVERIFY(driver.seen());
    QVERIFY(!picks.empty());
    QCOMPARE(m_dialog->Picks(), picks);
    // Only listed items were picked.
    for (const int i : picks)
        QVERIFY(m_table[i].Shown);
}

void TestHoardDialog::closingChangesNothing_data()
{
    QTest::addColumn<int>("way"); // 0 Close, 1 Escape, 2 the window's close

    QTest::newRow("Close") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void TestHoardDialog::closingChangesNothing()
{
    QFETCH(int, way);
    // A second fixture serves as the state before the dialog opened, since init filled m_table the
    // same way.
    const TItemTable before = Fixture();
    ModalDriver driver([&](QWidget*) {
        QTest::keyClicks(m_dialog->Budget, QStringLiteral("2500"));
        QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
        // There must be picks to discard, or closing without effect would prove nothing.
        QVERIFY(!m_dialog->Picks().empty());
        // Escape is sent to the list, not the dialog, so it has to pass up from a child widget to
        // close the window.
        if (way == 0)
            QTest::mouseClick(m_dialog->CloseButton, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(m_dialog->PickList, Qt::Key_Escape);
        else
            m_dialog->close();
    });
    QCOMPARE(m_dialog->exec(), int(QDialog::Rejected));
    QVERIFY(driver.seen());
    QVERIFY(m_table == before);
}

void TestHoardDialog::freshOpening()
{
    // Settings stay from one opening to the next; the roll and its seed do not.
    m_dialog->show();
    m_dialog->HoardXP->click();
    QTest::keyClicks(m_dialog->Budget, QStringLiteral("800"));
    m_dialog->Count->setValue(2);
    QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
    QVERIFY(!m_dialog->Picks().empty());
    m_dialog->hide();
    // Calling SetItems again on the same dialog is what starts a new opening: it clears the roll
    // and the seed and leaves the other settings.
    m_dialog->SetItems(&m_table, ShownItems(m_table));
    QVERIFY(m_dialog->Picks().empty());
    QCOMPARE(m_dialog->PickList->topLevelItemCount(), 0);
    QCOMPARE(m_dialog->Seed->text(), QString());
    QVERIFY(m_dialog->HoardXP->isChecked());
    QCOMPARE(m_dialog->Budget->text(), QStringLiteral("800"));
    QCOMPARE(m_dialog->Count->value(), 2);
    QCOMPARE(m_dialog->Count->text(), QStringLiteral("2"));
    // A count of 0 means no limit, and the box shows that as a word.
    m_dialog->Count->setValue(0);
    QCOMPARE(m_dialog->Count->text(), QStringLiteral("any"));
}

void TestHoardDialog::keyboardOnly()
{
    // Budget, Tab, Tab to the seed, Enter rolls; four Tabs on, Space shows the picks.
    ModalDriver driver([&](QWidget*) {
        // Focus arrives through the event loop some time after the window appears, so this waits
        // for it instead of checking once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_dialog->Budget));
        QTest::keyClicks(m_dialog->Budget, QStringLiteral("1500"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_dialog->Seed));
        QTest::keyClicks(m_dialog->Seed, QStringLiteral("31"));
        QTest::keyClick(m_dialog->Seed, Qt::Key_Return);
        QCOMPARE(m_dialog->Picks(), RollHoard(m_table, {TValueField::GP, 1500, 0, 31}).Picks);
        // Enter left the focus in the seed box, so the Tabs count from there. The roll must come
        // before them: Tab skips disabled widgets, and ShowOnly is enabled only when there are
        // picks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_dialog->IncludeZero));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_dialog->ShowOnly));
        QTest::keyClick(m_dialog->ShowOnly, Qt::Key_Space);
    });
    QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
    QVERIFY(driver.seen());
    QVERIFY(!m_dialog->Picks().empty());
}

void TestHoardDialog::itemsWithoutValue_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("not ticked: never drawn") << false;
    QTest::newRow("ticked: drawn as any other") << true;
}

void TestHoardDialog::itemsWithoutValue()
{
    QFETCH(bool, ticked);
    // Ten items worth 0 GP beside the fixture's: they always fit.
    for (int i = 0; i < 10; ++i)
        m_table.Append(Item("Worthless " + std::to_string(i), 0, 0));
    // The new items have indices 30 to 39, and the list passed in init ends before them, so the
    // dialog needs a new one.
    m_dialog->SetItems(&m_table, ShownItems(m_table));
    m_dialog->show();
    QVERIFY(!m_dialog->IncludeZero->isChecked()); // not drawn unless asked for
    QCOMPARE(m_dialog->IncludeZero->text(), QStringLiteral("Include items without a value"));
    if (ticked)
        QTest::mouseClick(m_dialog->IncludeZero, Qt::LeftButton);
    QCOMPARE(m_dialog->IncludeZero->isChecked(), ticked);
    QTest::keyClicks(m_dialog->Budget, QStringLiteral("100000"));
    // Counts worthless picks over all rolls. Ticked, each roll takes the 20 shown fixture items
    // and all 10 worthless ones, so 20 rolls give 200; not ticked, the sum stays 0.
    int zeros = 0;
    for (int seed = 0; seed < 20; ++seed) {
        // Setting the seed each time keeps the run repeatable, as Roll would otherwise go on using
        // the one in the box.
        m_dialog->Seed->setText(QString::number(seed));
        QTest::mouseClick(m_dialog->RollButton, Qt::LeftButton);
        const THoardRequest request {TValueField::GP, 100000, 0, std::uint64_t(seed), ticked};
        QCOMPARE(m_dialog->Picks(), RollHoard(m_table, ShownItems(m_table), request).Picks);
        for (const int i : m_dialog->Picks())
            zeros += m_table[i].GPValue == 0 ? 1 : 0;
    }
    // With a budget above every total, each roll takes every candidate.
    QCOMPARE(zeros, ticked ? 20 * 10 : 0);
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestHoardDialog)
#include "test_hoarddialog.moc"
