// Tests of the XP and GP number box: numbers by the import's rules, and text that is not a number shown as such.
#include "controls/SpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The box's text field, as the user types into it.
QLineEdit* Edit(const TSpinEdit& box)
{
    // The field is looked up among the box's children and stays owned by the box, so the pointer
    // is good only as long as the box lives.
    return box.findChild<QLineEdit*>();
}

} // namespace

class TestSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by the _data ending and runs notANumber once for each row.
    void notANumber_data();
    void notANumber();
    void backToANumber();
};

void TestSpinEdit::notANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("number");
    QTest::addColumn<int>("value"); // the box held 700 before

    QTest::newRow("a number") << QStringLiteral("1500") << true << 1500;
    QTest::newRow("a negative number") << QStringLiteral("-250") << true << -250;
    QTest::newRow("blanks around a number") << QStringLiteral(" 42 ") << true << 42;
    QTest::newRow("the smallest 32-bit number") << QStringLiteral("-2147483648") << true << -2147483647 - 1;
    // The import's rules: thousands separators, a unit word, coins, decimals rounded.
    QTest::newRow("thousands with a comma") << QStringLiteral("16,000") << true << 16000;
    QTest::newRow("thousands with a blank") << QStringLiteral("16 000") << true << 16000;
    QTest::newRow("a number and a unit") << QStringLiteral("16,000 gp") << true << 16000;
    QTest::newRow("a number and a word") << QStringLiteral("500 gp") << true << 500;
    QTest::newRow("a decimal point, rounded half up") << QStringLiteral("1.5") << true << 2;
    QTest::newRow("two words after it") << QStringLiteral("500 gold pieces") << true << 500;
    QTest::newRow("another coin") << QStringLiteral("30 sp") << true << 3;
    QTest::newRow("empty") << QString() << true << 0;
    // No number: the box keeps the value it held.
    QTest::newRow("letters") << QStringLiteral("lots") << false << 700;
    QTest::newRow("past the 32-bit range") << QStringLiteral("2147483648") << false << 700;
    QTest::newRow("a lone minus") << QStringLiteral("-") << false << 700;
}

void TestSpinEdit::notANumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, number);
    QFETCH(int, value);

    TSpinEdit box;
    box.setToolTip(QStringLiteral("XP of the item"));
    box.setValue(700);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QColor normal = box.palette().color(QPalette::Base);
    QVERIFY(normal != TSpinEdit::ErrorColour());
    Edit(box)->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(Edit(box), Qt::Key_Delete);
    else
        Edit(box)->insert(typed); // in one change, as a paste
    QCOMPARE(box.text(), typed);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.holdsNumber(), number);
    QCOMPARE(Edit(box)->palette().color(QPalette::Base), number ? normal : TSpinEdit::ErrorColour());
    QCOMPARE(box.toolTip(), number ? QStringLiteral("XP of the item") : TSpinEdit::NotANumberHint());
    QCOMPARE(box.accessibleDescription(), number ? QString() : TSpinEdit::NotANumberHint());

    // Escape puts the kept value back over text that is no number; over a number it changes nothing.
    QTest::keyClick(Edit(box), Qt::Key_Escape);
    QCOMPARE(box.text(), number ? typed : QStringLiteral("700"));
    QVERIFY(box.holdsNumber());
    QCOMPARE(box.value(), value);
}

void TestSpinEdit::backToANumber()
{
    TSpinEdit box;
    box.setIncrement(500);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QColor normal = Edit(box)->palette().color(QPalette::Base);
    // setText changes the field without key presses, so the box has to notice changes that were
    // not typed.
    Edit(box)->setText(QStringLiteral("ten"));
    QVERIFY(!box.holdsNumber());
    QCOMPARE(box.toolTip(), TSpinEdit::NotANumberHint());
    // An arrow step starts from the value kept (0) and gives a number again.
    box.stepBy(1);
    QCOMPARE(box.text(), QStringLiteral("500"));
    QVERIFY(box.holdsNumber());
    QCOMPARE(Edit(box)->palette().color(QPalette::Base), normal);
    // No hint was set on this box, so the one that comes back is empty.
    QCOMPARE(box.toolTip(), QString());
    // Set from the program, as when another item is shown.
    Edit(box)->setText(QStringLiteral("x"));
    QVERIFY(!box.holdsNumber());
    box.setValue(7);
    QVERIFY(box.holdsNumber());
    QCOMPARE(box.toolTip(), QString());
}

QTEST_MAIN(TestSpinEdit)
#include "test_spinedit.moc"
