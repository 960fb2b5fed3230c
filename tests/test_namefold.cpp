// Tests of the list's name order over Windows-1252 names: accents and case set aside, letters written as two.
#include "catalogue/Cp1252.h"
#include "catalogue/NameFold.h"

#include <QTest>

#include <algorithm>

namespace {

// Checks the name order in layers: the letters each byte folds to, then the order of two names,
// then a whole sorted list, and last the rules a sort needs from its comparison. Test names are
// written as Unicode and turned into Windows-1252 byte strings here, because the fold and both
// comparisons work on bytes. Sorted names are turned back into Unicode to be compared with the
// expected list.
AnsiString Ansi(const QString& text)
{
    return UnicodeToAnsi(text);
}

} // namespace

class TestNameFold : public QObject
{
    Q_OBJECT

private slots:
    void foldedLetters_data();
    void foldedLetters();
    void pairOrder_data();
    void pairOrder();
    void listOrder();
    void strictWeakOrder();
};

void TestNameFold::foldedLetters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("letters");

    QTest::newRow("E acute") << QStringLiteral("\u00C9") << QStringLiteral("e");
    QTest::newRow("e grave") << QStringLiteral("\u00E8") << QStringLiteral("e");
    QTest::newRow("upper-case A") << QStringLiteral("A") << QStringLiteral("a");
    QTest::newRow("A ring") << QStringLiteral("\u00C5") << QStringLiteral("a");
    QTest::newRow("n tilde") << QStringLiteral("\u00F1") << QStringLiteral("n");
    QTest::newRow("c cedilla") << QStringLiteral("\u00C7") << QStringLiteral("c");
    // Code point 0x178 does not fit in a byte, but Windows-1252 stores it as 0x9F, so the row
    // still passes the one-byte check.
    QTest::newRow("y diaeresis, a byte of its own") << QStringLiteral("\u0178") << QStringLiteral("y");
    QTest::newRow("S caron") << QStringLiteral("\u0160") << QStringLiteral("s");
    QTest::newRow("z caron") << QStringLiteral("\u017E") << QStringLiteral("z");
    QTest::newRow("sharp s") << QStringLiteral("\u00DF") << QStringLiteral("ss");
    QTest::newRow("AE") << QStringLiteral("\u00C6") << QStringLiteral("ae");
    QTest::newRow("oe") << QStringLiteral("\u0153") << QStringLiteral("oe");
    QTest::newRow("O stroke") << QStringLiteral("\u00D8") << QStringLiteral("o");
    QTest::newRow("eth") << QStringLiteral("\u00F0") << QStringLiteral("d");
    QTest::newRow("digit") << QStringLiteral("7") << QStringLiteral("7");
    // This sign and the next have the same value in Windows-1252 and Unicode, so an unfolded byte
    // turned into a QChar equals the expected text.
    QTest::newRow("multiplication sign stays") << QStringLiteral("\u00D7") << QStringLiteral("\u00D7");
    QTest::newRow("one half stays") << QStringLiteral("\u00BD") << QStringLiteral("\u00BD");
}

void TestNameFold::foldedLetters()
{
    QFETCH(QString, character);
    QFETCH(QString, letters);
    const AnsiString byte = Ansi(character);
    // Guards the read of byte[0] below and makes sure that the row really tests a single table
    // entry.
    QCOMPARE(byte.size(), std::size_t(1));
    // The cast keeps bytes above 0x7F from becoming negative where char is signed.
    const TFoldedByte& f = FoldByte(static_cast<unsigned char>(byte[0]));
    QString got;
    for (int i = 0; i < f.Count; ++i)
        got += QChar(f.Letters[static_cast<std::size_t>(i)]);
    QCOMPARE(got, letters);
}

void TestNameFold::pairOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // A row with 0 here but true in the next column is a tie on letters that FoldedNameLess must
    // still settle.
    QTest::addColumn<int>("letters"); // sign of CompareFoldedLetters(a, b)
    QTest::addColumn<bool>("less"); // FoldedNameLess(a, b)

    // Folded, these are "eclair" and "eel": the second letters decide, c before e, so the accent
    // plays no part.
    QTest::newRow("E acute among the e") << QStringLiteral("\u00C9clair") << QStringLiteral("Eel") << -1 << true;
    QTest::newRow("E acute after d") << QStringLiteral("Dagger") << QStringLiteral("\u00C9p\u00E9e") << -1 << true;
    QTest::newRow("E acute before f") << QStringLiteral("\u00C9p\u00E9e") << QStringLiteral("Flute") << -1 << true;
    QTest::newRow("case ignored") << QStringLiteral("apple") << QStringLiteral("Banana") << -1 << true;
    QTest::newRow("case ignored, other way") << QStringLiteral("Banana") << QStringLiteral("apple") << 1 << false;
    QTest::newRow("sharp s as ss") << QStringLiteral("Stra\u00DFe") << QStringLiteral("Strasse") << 0 << false;
    // Both fold to "strasse", so the letters tie. With the row above, this fixes the tie-break:
    // the spelling with ss comes first, whichever side it is passed on.
    QTest::newRow("ss as sharp s") << QStringLiteral("Strasse") << QStringLiteral("Stra\u00DFe") << 0 << true;
    // Compared as "mass" and "mast", s against t in fourth place. The next row sets "masr" against
    // "mass", so the two rows pin sharp s from both sides.
    QTest::newRow("sharp s before st") << QStringLiteral("Ma\u00DF") << QStringLiteral("Mast") << -1 << true;
    QTest::newRow("sharp s after sr") << QStringLiteral("Masr") << QStringLiteral("Ma\u00DF") << -1 << true;
    QTest::newRow("plain before accented when alike")
        << QStringLiteral("Eel") << QStringLiteral("\u00C9el") << 0 << true;
    QTest::newRow("accented after plain when alike")
        << QStringLiteral("\u00C9el") << QStringLiteral("Eel") << 0 << false;
    // Names differing only in case are equivalent: neither is less, so a stable sort keeps them in
    // their incoming order.
    QTest::newRow("equal but for case") << QStringLiteral("Ring") << QStringLiteral("ring") << 0 << false;
    QTest::newRow("shorter first") << QStringLiteral("Rod") << QStringLiteral("Rod of Ages") << -1 << true;
    QTest::newRow("AE as ae") << QStringLiteral("\u00C6gis") << QStringLiteral("Afreet") << -1 << true;
    QTest::newRow("O stroke among the o") << QStringLiteral("\u00D8rb") << QStringLiteral("Pike") << -1 << true;
}

void TestNameFold::pairOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, letters);
    QFETCH(bool, less);
    const int got = CompareFoldedLetters(Ansi(a), Ansi(b));
    // Reduces the result to -1, 0 or 1, since only its sign is compared: a result of 5 gives 1 - 0
    // = 1.
    QCOMPARE((got > 0) - (got < 0), letters);
    QCOMPARE(FoldedNameLess(Ansi(a), Ansi(b)), less);
}

void TestNameFold::listOrder()
{
    const QStringList names {
        QStringLiteral("Zither"),        QStringLiteral("\u00C9clair Wand"), QStringLiteral("eel-skin Boots"),
        QStringLiteral("Ewer"),          QStringLiteral("Dagger"),           QStringLiteral("\u00E6ther Lamp"),
        QStringLiteral("Adze"),          QStringLiteral("Stra\u00DFe Map"),  QStringLiteral("Strap"),
        QStringLiteral("Strasse Guide"), QStringLiteral("\u00D6l Flask"),    QStringLiteral("Oboe")};
    std::vector<AnsiString> sorted;
    for (const QString& n : names)
        sorted.push_back(Ansi(n));
    std::stable_sort(sorted.begin(), sorted.end(), FoldedNameLess);
    QStringList got;
    for (const AnsiString& s : sorted)
        got << AnsiToUnicode(s);
    // Neighbours here differ in their folded letters, so no tie-break is involved. "strap"
    // precedes "strasse guide" because p comes before s, and the two strasse names are then
    // decided by g before m.
    const QStringList expected {QStringLiteral("Adze"),
                                QStringLiteral("\u00E6ther Lamp"),
                                QStringLiteral("Dagger"),
                                QStringLiteral("\u00C9clair Wand"),
                                QStringLiteral("eel-skin Boots"),
                                QStringLiteral("Ewer"),
                                QStringLiteral("Oboe"),
                                QStringLiteral("\u00D6l Flask"),
                                QStringLiteral("Strap"),
                                QStringLiteral("Strasse Guide"),
                                QStringLiteral("Stra\u00DFe Map"),
                                QStringLiteral("Zither")};
    QCOMPARE(got, expected);
}

void TestNameFold::strictWeakOrder()
{
    // Every pair of one-byte and two-byte names: never both a < b and b < a, and
    // only names equal but for case are left to the table's order.
    std::vector<AnsiString> names;
    // The counter is an int so that it can reach 256 and end the loop; an unsigned char would wrap
    // to 0 first.
    for (int b = 1; b < 256; ++b)
        names.push_back(AnsiString(1, static_cast<char>(b)));
    // Two-letter spellings meet the single bytes that fold to two letters. For instance, "ae" and
    // the one-byte ae tie on letters yet are different names, so the tie-break has to order them.
    for (const char* two : {"ss", "Ss", "ae", "AE", "oe", "sr", "st"})
        names.push_back(two);
    for (const AnsiString& a : names) {
        // A name must never be less than itself; std::stable_sort relies on this.
        QVERIFY(!FoldedNameLess(a, a));
        for (const AnsiString& b : names) {
            const bool ab = FoldedNameLess(a, b);
            const bool ba = FoldedNameLess(b, a);
            QVERIFY2(!(ab && ba), qPrintable(AnsiToUnicode(a) + QStringLiteral(" / ") + AnsiToUnicode(b)));
            // Names that differ by more than case must be ordered one way or the other. Together
            // with the check above, exactly one of ab and ba then holds. "ae" and "AE" match once
            // case-folded, so that pair is exempt.
            if (AnsiToUnicode(a).toCaseFolded() != AnsiToUnicode(b).toCaseFolded())
                QVERIFY2(ab || ba, qPrintable(AnsiToUnicode(a) + QStringLiteral(" / ") + AnsiToUnicode(b)));
        }
    }
}

// These tests use no widgets or windows, so the main function without a GUI application is enough.
QTEST_GUILESS_MAIN(TestNameFold)
#include "test_namefold.moc"
