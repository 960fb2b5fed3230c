// Tests of the card layout on fixed metrics: the grid of cards on A4 and Letter, the backs mirrored, and an item's
// text fitted onto one card or continued over several, every word inside its card and in order.
#include "catalogue/Description.h"
#include "catalogue/ItemRec.h"
#include "output/CardLayout.h"
#include "output/ItemText.h"

#include <QTest>

#include <string>
#include <vector>

// Checks card layout against arithmetic instead of real fonts: a stand-alone metrics class gives
// each character a known width, so line breaks and positions can be worked out by hand. The
// helpers build item records with known values and descriptions of a chosen length, which go
// through the layout calls and come back as faces made of placed texts. Those texts are then split
// into words again and compared with what went in, and their coordinates are held against the card
// format. Each test makes its own metrics, options and records, so no state passes between tests
// and their order does not matter. The two declarations here let the enums serve as test data
// columns.
Q_DECLARE_METATYPE(TCardSize)
Q_DECLARE_METATYPE(TCardPaper)

namespace {

// Every character is half the type size wide ('W' a whole size), and a line
// is 1.25 times the type size high.
class TFixedMetrics final : public TCardMetrics
{
public:
    // The style argument is ignored, so regular and bold text measure alike. At size 10, "aaa bbb"
    // is 7 characters of 5, or 35, and "WW" is 20. A blank counts like any other narrow character.
    double TextWidth(std::string_view text, int, double size) override
    {
        ++Calls;
        double w = 0;
        for (const char c : text)
            w += c == 'W' ? size : size / 2;
        return w;
    }
    double LineHeight(int, double size) override { return size * 1.25; }
    int Calls = 0;
};

// The fixed values are the ones the tests look for as printed text: 1500 and 300 become "1500 GP
// \xB7 300 XP", and the source becomes "Source: Vault of Tests p. 12". Change them here and the
// expectations in Fitting and Options must change too. The description is stored in its packed
// form, as the layout reads it from a record.
TItemRec Item(const std::string& name, int kind, const std::vector<AnsiString>& desc)
{
    TItemRec r;
    r.Name = name;
    r.Kind = static_cast<TItemKind>(kind);
    r.XPValue = 300;
    r.GPValue = 1500;
    r.Source = "Vault of Tests p. 12";
    r.Desc = PackDescription(desc).Block;
    return r;
}

// Splits at runs of bytes up to 0x20, so blanks, tabs and line ends all part words and no empty
// word is returned.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // The cast matters where char is signed: a Windows-1252 byte such as 0xE9 would be
        // negative there, compare as below 0x20 and split "Caf\xE9" in the wrong place.
        if (static_cast<unsigned char>(c) <= 0x20) {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it has to be cleared before the
            // next word is gathered in it.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Description lines of about `bytes` bytes in paragraphs, some empty lines between.
std::vector<AnsiString> LongDescription(std::size_t bytes)
{
    const char* words[] = {"the",  "wearer", "may", "call", "on",   "the",   "ring", "once", "per", "day",  "to",
                           "shed", "light",  "or",  "to",   "turn", "aside", "a",    "blow", "of",  "frost"};
    std::vector<AnsiString> lines;
    // Counts each line with one byte more for its end, and the loop stops at the first line that
    // reaches the target, so the result may run over by up to one line.
    std::size_t size = 0;
    std::size_t w = 0;
    while (size < bytes) {
        AnsiString line;
        while (line.size() < 200) {
            if (!line.empty())
                line += ' ';
            // The word index runs on from line to line instead of starting again, so neighbouring
            // lines differ and a line lost or swapped by the layout shows up in the word
            // comparison.
            line += words[w++ % std::size(words)];
        }
        lines.push_back(line);
        size += line.size() + 1;
        // The empty lines count towards lines.size() too, so the first one follows four text lines
        // and later ones follow three. LongDescription(1000) gives four text lines, an empty one
        // and a fifth text line: four lines of 200 to 206 bytes stay below 1000 and the fifth
        // passes it.
        if (lines.size() % 4 == 0) {
            lines.emplace_back();
            size += 1;
        }
    }
    return lines;
}

// The body texts of the faces (those in the body's type size, below the rule).
std::vector<std::string> BodyWords(const std::vector<TCardFace>& faces)
{
    // Position, style and size are all tested against the face the text is on, since heading,
    // values and source are texts of the same list. If one of them got through, the joined words
    // in Fitting would no longer equal the description.
    std::vector<std::string> words;
    for (const TCardFace& face : faces)
        for (const TCardText& text : face.Texts)
            if (text.Y > face.RuleY && text.Style == csRegular && text.Size == face.BodySize)
                for (std::string& w : Words(text.Text))
                    words.push_back(std::move(w));
    return words;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data. A
// failed QVERIFY or QCOMPARE returns from the slot at once, so later lines may rely on what
// earlier ones checked, such as a list's size before it is indexed.
class TestCardLayout : public QObject
{
    Q_OBJECT

private slots:
    void Grid_data()
    {
        QTest::addColumn<TCardSize>("size");
        QTest::addColumn<TCardPaper>("paper");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // Three poker cards of 63.5 mm take 190.5 mm of A4's 210 mm width, and a fourth would need
        // 254 mm.
        QTest::newRow("poker on A4") << TCardSize::Poker << TCardPaper::A4 << 3 << 3;
        QTest::newRow("poker on Letter") << TCardSize::Poker << TCardPaper::Letter << 3 << 3;
        // Three tarot cards of 70 mm would fill the 210 mm of A4 exactly and leave nothing for the
        // margin, so two columns are expected.
        QTest::newRow("tarot on A4") << TCardSize::Tarot << TCardPaper::A4 << 2 << 2;
        QTest::newRow("tarot on Letter") << TCardSize::Tarot << TCardPaper::Letter << 2 << 2;
        QTest::newRow("index on A4") << TCardSize::Index << TCardPaper::A4 << 2 << 2;
        QTest::newRow("index on Letter") << TCardSize::Index << TCardPaper::Letter << 2 << 2;
    }
    void Grid()
    {
        QFETCH(TCardSize, size);
        QFETCH(TCardPaper, paper);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const TPageExtent page = CardPaperExtent(paper);
        // Left and Top are half of what the cards leave free, which is why twice the offset plus
        // the cards must give the page again.
        const TCardGrid grid = CardGrid(page, size);
        QCOMPARE(grid.Columns, columns);
        QCOMPARE(grid.Rows, rows);
        // Centred, inside the margin, the cards edge to edge.
        QVERIFY(qAbs(grid.Left * 2 + columns * grid.CardWidth - page.Width) < 1e-9);
        QVERIFY(qAbs(grid.Top * 2 + rows * grid.CardHeight - page.Height) < 1e-9);
        QVERIFY(grid.Left >= CardPageMargin);
        QVERIFY(grid.Top >= CardPageMargin);
        // Slots run along a row first: with 3 columns, slot 4 is column 1 of row 1. Its back keeps
        // the row and swaps the column, so the back of slot 0 is in the last column.
        for (int slot = 0; slot < grid.PerPage(); ++slot) {
            const TCardRect front = grid.Place(slot, false);
            const TCardRect back = grid.Place(slot, true);
            QCOMPARE(front.Y, back.Y);
            // A long-edge flip mirrors the page left to right.
            QVERIFY(qAbs(back.X - (page.Width - front.X - front.Width)) < 1e-9);
            QCOMPARE(front.X, grid.Left + (slot % columns) * grid.CardWidth);
            QCOMPARE(front.Y, grid.Top + (slot / columns) * grid.CardHeight);
        }
    }

    void CardSizes()
    {
        // Millimetres become points through 25.4 mm and 72 points to the inch: 63.5 mm is 2.5
        // inches, or 180 points, and 88.9 mm is 252 points.
        QVERIFY(qAbs(CardFormat(TCardSize::Poker).Width - 63.5 / 25.4 * 72) < 1e-9);
        QVERIFY(qAbs(CardFormat(TCardSize::Poker).Height - 88.9 / 25.4 * 72) < 1e-9);
        QVERIFY(qAbs(CardFormat(TCardSize::Tarot).Width - 70 / 25.4 * 72) < 1e-9);
        QVERIFY(qAbs(CardFormat(TCardSize::Tarot).Height - 120 / 25.4 * 72) < 1e-9);
        QCOMPARE(CardFormat(TCardSize::Index).Width, 216.0);
        QCOMPARE(CardFormat(TCardSize::Index).Height, 360.0);
        // A page without any extent must hold no card at all; two negative counts multiplied
        // together would give a positive number and fail here.
        QVERIFY(qAbs(CardGrid({0, 0}, TCardSize::Poker).PerPage()) == 0);
    }

    void Breaking_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<QByteArray>>("lines");
        // 10 pt type: 5 pt a character.
        QTest::newRow("words whole") << QByteArray("aaa bbb ccc") << 40.0 << QList<QByteArray> {"aaa bbb", "ccc"};
        QTest::newRow("blanks collapse") << QByteArray("  aa \t  bb  ") << 100.0 << QList<QByteArray> {"aa bb"};
        // Nine characters are exactly 45, so a line as wide as the limit still fits.
        QTest::newRow("exact fit") << QByteArray("aaaa bbbb") << 45.0 << QList<QByteArray> {"aaaa bbbb"};
        // Six characters fit in 30. The long word does not fill up the line after "ab" but starts
        // a new one, and its last piece "op" shares a line with the next word.
        QTest::newRow("long word broken where it must be")
            << QByteArray("ab cdefghijklmnop q") << 30.0 << QList<QByteArray> {"ab", "cdefgh", "ijklmn", "op q"};
        QTest::newRow("wide letters") << QByteArray("WWWW") << 25.0 << QList<QByteArray> {"WW", "WW"};
        // Each W is 10 wide on a line of 5. One character is still placed on every line, as
        // otherwise the breaking could not move forward.
        QTest::newRow("a character wider than the line") << QByteArray("WW") << 5.0 << QList<QByteArray> {"W", "W"};
        // Empty text gives no lines, not one empty line; callers that need the height of an empty
        // paragraph must count one line themselves, as LargestSizeThatFits does.
        QTest::newRow("empty") << QByteArray("") << 30.0 << QList<QByteArray> {};
    }
    void Breaking()
    {
        QFETCH(QByteArray, text);
        QFETCH(double, width);
        QFETCH(QList<QByteArray>, lines);
        TFixedMetrics metrics;
        const std::vector<AnsiString> got = BreakCardLines(text.toStdString(), width, csRegular, 10, metrics);
        QList<QByteArray> actual;
        for (const AnsiString& line : got)
            actual << QByteArray::fromStdString(line);
        QCOMPARE(actual, lines);
    }

    // The hard cases: every word of the description on the item's cards, in
    // order, every text inside its card, and the cards headed as they go on.
    void Fitting_data()
    {
        QTest::addColumn<TCardSize>("size");
        QTest::addColumn<std::vector<AnsiString>>("desc");
        QTest::addColumn<int>("minCards");
        QTest::addColumn<int>("maxCards");
        // True demands the format's full body size. False demands nothing by itself; the size is
        // then held only to the range between the floor and the full size.
        QTest::addColumn<bool>("atBodySize");
        QTest::newRow("empty") << TCardSize::Poker << std::vector<AnsiString> {} << 1 << 1 << true;
        QTest::newRow("one line") << TCardSize::Poker << std::vector<AnsiString> {"Glows when orcs are near."} << 1 << 1
                                  << true;
        QTest::newRow("empty lines only") << TCardSize::Poker << std::vector<AnsiString> {"", "", ""} << 1 << 1 << true;
        QTest::newRow("steps down, one card") << TCardSize::Poker << LongDescription(1000) << 1 << 1 << false;
        QTest::newRow("30000 bytes, poker") << TCardSize::Poker << LongDescription(29800) << 5 << 60 << false;
        QTest::newRow("30000 bytes, tarot") << TCardSize::Tarot << LongDescription(29800) << 3 << 40 << false;
        QTest::newRow("30000 bytes, index") << TCardSize::Index << LongDescription(29800) << 3 << 40 << false;
        // The 150 letters must be broken over lines, yet the text still has to fit one card
        // without the type getting smaller.
        QTest::newRow("a word wider than the card")
            << TCardSize::Poker
            << std::vector<AnsiString> {"Its command word is " + AnsiString(150, 'x') + " said twice."} << 1 << 1
            << true;
        QTest::newRow("one word of 255 letters, many lines")
            << TCardSize::Poker << std::vector<AnsiString>(40, AnsiString(255, 'W')) << 2 << 30 << false;
        // A hex escape takes in every hex digit that follows it, so a letter from a to f or a
        // digit directly after one of these bytes would change the byte. Here a blank, another
        // escape or a letter beyond f follows each.
        QTest::newRow("Windows-1252") << TCardSize::Poker
                                      << std::vector<AnsiString> {"Caf\xE9 \x97 the \x93smith\x94\x92s\x85 ring"} << 1
                                      << 1 << true;
    }
    void Fitting()
    {
        QFETCH(TCardSize, size);
        QFETCH(std::vector<AnsiString>, desc);
        QFETCH(int, minCards);
        QFETCH(int, maxCards);
        QFETCH(bool, atBodySize);
        TFixedMetrics metrics;
        TCardOptions options;
        options.Size = size;
        options.ShowSource = true;
        const TItemRec item = Item("Ring of Warmth", 10, desc);
        // The 7 is the item's index as the caller knows it; each face must carry it back
        // unchanged.
        const std::vector<TCardFace> faces = LayOutItemCards(item, 7, options, metrics);
        const TCardFormat f = CardFormat(size);
        QVERIFY2(static_cast<int>(faces.size()) >= minCards && static_cast<int>(faces.size()) <= maxCards,
                 qPrintable(QString::number(faces.size())));

        std::vector<std::string> expected;
        for (const AnsiString& line : desc)
            for (std::string& w : Words(line))
                expected.push_back(std::move(w));
        std::vector<std::string> got = BodyWords(faces);
        // A word broken over lines comes back as its pieces: join them.
        std::string joinedExpected, joinedGot;
        for (const std::string& w : expected)
            joinedExpected += w;
        for (const std::string& w : got)
            joinedGot += w;
        QCOMPARE(joinedGot, joinedExpected);
        // Equal counts mean that no word was broken, so the words can be compared one by one. This
        // also catches a boundary that moved between two words, which the joined strings cannot
        // show.
        if (got.size() == expected.size())
            QVERIFY(got == expected);

        const int n = static_cast<int>(faces.size());
        for (int i = 0; i < n; ++i) {
            const TCardFace& face = faces[static_cast<std::size_t>(i)];
            QCOMPARE(face.Item, 7);
            QCOMPARE(face.Part, i + 1);
            QCOMPARE(face.Parts, n);
            QVERIFY(face.BodySize >= CardFloorSize);
            QVERIFY(face.BodySize <= f.BodySize);
            if (atBodySize)
                QCOMPARE(face.BodySize, f.BodySize);
            // Text goes on to a second card only once the type is at its smallest, so any set of
            // several cards must be at the floor size.
            if (n > 1)
                QCOMPARE(face.BodySize, CardFloorSize);
            // A single card bears the plain name; with three cards the second would read "Ring of
            // Warmth (2/3)". The title has to be the first text of the face.
            const std::string title
                = n == 1 ? item.Name : item.Name + " (" + std::to_string(i + 1) + "/" + std::to_string(n) + ")";
            QCOMPARE(face.Texts.front().Text, title);
            for (const TCardText& text : face.Texts) {
                QVERIFY2(text.X >= f.Padding - 1e-9, text.Text.c_str());
                QVERIFY2(text.Y >= f.Padding - 1e-9, text.Text.c_str());
                QVERIFY2(text.X + text.Width <= f.Width - f.Padding + 1e-6, text.Text.c_str());
                // Y is the top of a line, so its height is added before the comparison with the
                // bottom padding. The small tolerances take up rounding in the sums.
                QVERIFY2(text.Y + metrics.LineHeight(text.Style, text.Size) <= f.Height - f.Padding + 1e-6,
                         text.Text.c_str());
                QCOMPARE(text.Width, metrics.TextWidth(text.Text, text.Style, text.Size));
            }
            const TCardRect& p = face.Picture;
            // The picture is held to the card's edges only, not to the padding that the texts must
            // keep.
            QVERIFY(p.Width > 0 && p.X >= 0 && p.Y >= 0 && p.X + p.Width <= f.Width && p.Y + p.Height <= f.Height);
            QVERIFY(face.RuleY > p.Y + p.Height);
        }
        // Values and source on the first card only.
        const auto has = [](const TCardFace& face, const std::string& text) {
            // Matches a whole text, not a part of one. So the search for "Ring" below is met by
            // the kind's own text and not by the title "Ring of Warmth".
            for (const TCardText& t : face.Texts)
                if (t.Text == text)
                    return true;
            return false;
        };
        QVERIFY(has(faces.front(), "1500 GP \xB7 300 XP"));
        QVERIFY(has(faces.front(), "Source: Vault of Tests p. 12"));
        for (int i = 1; i < n; ++i)
            QVERIFY(!has(faces[static_cast<std::size_t>(i)], "1500 GP \xB7 300 XP"));
        for (const TCardFace& face : faces)
            QVERIFY(has(face, "Ring"));
    }

    // The body size steps down before the text goes on to another card: the
    // largest size at which it fits is taken.
    void LargestSizeThatFits()
    {
        TFixedMetrics metrics;
        TCardOptions options;
        const TItemRec item = Item("Cloak", 2, LongDescription(1000));
        const std::vector<TCardFace> faces = LayOutItemCards(item, 0, options, metrics);
        QCOMPARE(faces.size(), std::size_t(1));
        const double size = faces.front().BodySize;
        // Makes sure the description really forces a smaller size; at the full size the comparison
        // below would prove nothing.
        QVERIFY(size < CardFormat(TCardSize::Poker).BodySize);
        // Half a point larger would not have fitted one card.
        TCardFormat f = CardFormat(TCardSize::Poker);
        const double larger = size + CardSizeStep;
        const std::vector<AnsiString> paragraphs = CardParagraphs(item);
        // Breaks the paragraphs again at the next larger size and counts the lines. An empty
        // paragraph breaks into none but still takes up one line on the card, hence the minimum of
        // 1.
        std::size_t lines = 0;
        for (const AnsiString& p : paragraphs)
            lines += std::max<std::size_t>(
                1, BreakCardLines(p, f.Width - 2 * f.Padding, csRegular, larger, metrics).size());
        const TCardFace& face = faces.front();
        // The room for the body runs from 4 points below the rule to the bottom padding. RuleY
        // comes from the face at the smaller size, so the check relies on the rule staying in
        // place when the body size changes.
        QVERIFY(lines * metrics.LineHeight(csRegular, larger) > f.Height - f.Padding - (face.RuleY + 4));
    }

    void Options_data()
    {
        QTest::addColumn<bool>("gp");
        QTest::addColumn<bool>("xp");
        QTest::addColumn<bool>("source");
        QTest::addColumn<QList<QByteArray>>("present");
        QTest::addColumn<QList<QByteArray>>("absent");
        // The entries are compared with whole texts, so "300 XP" is not found inside "1500 GP \xB7
        // 300 XP". That is why the row without any values lists the joined form as absent as well.
        QTest::newRow("both values") << true << true << false << QList<QByteArray> {"1500 GP \xB7 300 XP"}
                                     << QList<QByteArray> {"Source: Vault of Tests p. 12"};
        QTest::newRow("GP only") << true << false << false << QList<QByteArray> {"1500 GP"}
                                 << QList<QByteArray> {"300 XP"};
        QTest::newRow("XP only, source") << false << true << true
                                         << QList<QByteArray> {"300 XP", "Source: Vault of Tests p. 12"}
                                         << QList<QByteArray> {"1500 GP"};
        QTest::newRow("none") << false << false << false << QList<QByteArray> {}
                              << QList<QByteArray> {"1500 GP", "300 XP", "1500 GP \xB7 300 XP"};
    }
    void Options()
    {
        QFETCH(bool, gp);
        QFETCH(bool, xp);
        QFETCH(bool, source);
        QFETCH(QList<QByteArray>, present);
        QFETCH(QList<QByteArray>, absent);
        TFixedMetrics metrics;
        TCardOptions options;
        options.ShowGP = gp;
        options.ShowXP = xp;
        options.ShowSource = source;
        // Copies the face out of the returned vector; a reference to front() would dangle once
        // that temporary is gone at the end of the statement.
        const TCardFace face = LayOutItemCards(Item("Helm", 0, {"Shiny."}), 0, options, metrics).front();
        QList<QByteArray> texts;
        for (const TCardText& t : face.Texts)
            texts << QByteArray::fromStdString(t.Text);
        for (const QByteArray& p : present)
            QVERIFY2(texts.contains(p), p.constData());
        for (const QByteArray& a : absent)
            QVERIFY2(!texts.contains(a), a.constData());
    }

    // Stored lines that end in a blank are one paragraph, set as one; an
    // empty line parts paragraphs.
    void Paragraphs()
    {
        TFixedMetrics metrics;
        TCardOptions options;
        // The blank after "bbb" is what joins the first two lines; "ccc ddd" ends without one, so
        // its paragraph ends there.
        const TItemRec item = Item("Cup", 4, {"Aaa bbb ", "ccc ddd", "", "Eee"});
        const std::vector<TCardFace> faces = LayOutItemCards(item, 0, options, metrics);
        QCOMPARE(faces.size(), std::size_t(1));
        std::vector<AnsiString> body;
        std::vector<double> tops;
        for (const TCardText& t : faces.front().Texts)
            if (t.Y > faces.front().RuleY) {
                body.push_back(t.Text);
                tops.push_back(t.Y);
            }
        QCOMPARE(body, (std::vector<AnsiString> {"Aaa bbb ccc ddd", "Eee"}));
        // An empty line between them.
        const double line = metrics.LineHeight(csRegular, faces.front().BodySize);
        // The empty line yields no text of its own but keeps its height, so "Eee" starts two line
        // heights below the first line. The comparison above has already made sure that there are
        // two tops to read.
        QVERIFY(qAbs(tops[1] - tops[0] - 2 * line) < 1e-9);
    }

    void Kinds()
    {
        TFixedMetrics metrics;
        // Goes through every kind number, so a kind whose printed name does not reach the card
        // fails with that name as its message.
        for (int kind = 0; kind < KindCount; ++kind) {
            const TCardFace face = LayOutItemCards(Item("Thing", kind, {"Odd."}), 0, {}, metrics).front();
            QCOMPARE(face.Kind, kind);
            bool named = false;
            for (const TCardText& t : face.Texts)
                named = named || t.Text == KindPrintName(kind);
            QVERIFY2(named, KindPrintName(kind));
        }
    }

    // Fronts and backs alternate page by page; each back lies behind its
    // front once the page is turned over its long edge.
    void DeckWithBacks()
    {
        TFixedMetrics metrics;
        std::vector<TItemRec> records;
        for (int i = 0; i < 12; ++i)
            records.push_back(Item("Item " + std::to_string(i), i % KindCount, {"Short."}));
        // The long description makes this one item take several cards, so the deck holds more
        // cards than items and its cards run on to further slots.
        records[3].Desc = PackDescription(LongDescription(9000)).Block;
        // The pointers refer into records, so they are taken only after it is filled; a later
        // push_back could move the records and leave them dangling.
        std::vector<const TItemRec*> items;
        for (const TItemRec& r : records)
            items.push_back(&r);
        TCardOptions options;
        options.Backs = true;
        options.BackText = "Hoard of the Wyrm";
        const TPageExtent page = CardPaperExtent(TCardPaper::A4);
        const TCardDeck deck = LayOutCardDeck(items, options, page, metrics);
        QVERIFY(deck.Cards > 12);
        // Rounds up to whole pages of nine, the 3 by 3 poker grid on A4: 16 cards give 24 / 9 = 2
        // pages.
        const int frontPages = (deck.Cards + 8) / 9;
        QCOMPARE(static_cast<int>(deck.Pages.size()), 2 * frontPages);
        int fronts = 0;
        // Steps by pairs, a front page and the back page after it. The page count checked above is
        // even, so p + 1 is always a valid index.
        for (std::size_t p = 0; p < deck.Pages.size(); p += 2) {
            const TCardPage& front = deck.Pages[p];
            const TCardPage& back = deck.Pages[p + 1];
            QVERIFY(!front.Back);
            QVERIFY(back.Back);
            QCOMPARE(back.Slots.size(), front.Slots.size());
            QVERIFY(front.Slots.size() <= 9);
            for (std::size_t s = 0; s < front.Slots.size(); ++s) {
                // A slot holds only the index of its face in deck.Faces and its place on the page,
                // so both sides are looked up through the deck.
                const TCardFace& f = deck.Faces[static_cast<std::size_t>(front.Slots[s].Face)];
                const TCardFace& b = deck.Faces[static_cast<std::size_t>(back.Slots[s].Face)];
                QVERIFY(!f.Back);
                QVERIFY(b.Back);
                QCOMPARE(b.Item, f.Item);
                QCOMPARE(b.Texts.front().Text, AnsiString("Hoard of the Wyrm"));
                const TCardRect& fp = front.Slots[s].Place;
                const TCardRect& bp = back.Slots[s].Place;
                QVERIFY(qAbs(bp.X - (page.Width - fp.X - fp.Width)) < 1e-9);
                QCOMPARE(bp.Y, fp.Y);
                ++fronts;
            }
        }
        QCOMPARE(fronts, deck.Cards);
        // The items in order, the long one's cards together.
        int last = -1;
        for (const TCardPage& p : deck.Pages)
            if (!p.Back)
                for (const TCardSlot& s : p.Slots) {
                    const int item = deck.Faces[static_cast<std::size_t>(s.Face)].Item;
                    // Starting from -1, the item may only stay the same or go up by one from card
                    // to card, so one that is skipped or comes back later fails. Ending at 11
                    // shows that all twelve were reached.
                    QVERIFY(item == last || item == last + 1);
                    last = item;
                }
        QCOMPARE(last, 11);
    }

    void BackText()
    {
        TFixedMetrics metrics;
        TCardOptions options;
        // No back text is set in the options, so the item's name is expected on the back, and this
        // one is long enough to need at least two lines.
        const TItemRec item = Item("Staff of the Seven Winds of the Far North and the Deep South", 13, {});
        const TCardFace back = LayOutCardBack(item, 0, options, metrics);
        const TCardFormat f = CardFormat(TCardSize::Poker);
        QVERIFY(back.Back);
        QVERIFY(back.Texts.size() >= 2);
        std::string joined;
        for (const TCardText& t : back.Texts) {
            // Puts back the one blank that each line break took out, so the joined lines equal the
            // name only if breaks fall between words and none is lost.
            joined += (joined.empty() ? "" : " ") + t.Text;
            QVERIFY(t.X >= f.Padding - 1e-9 && t.X + t.Width <= f.Width - f.Padding + 1e-6);
            QVERIFY(t.Y > back.Picture.Y + back.Picture.Height);
            QVERIFY(t.Y + metrics.LineHeight(t.Style, t.Size) <= f.Height - f.Padding + 1e-6);
            // Centred.
            QVERIFY(qAbs((t.X - 0) - (f.Width - t.X - t.Width)) < 1e-9);
        }
        QCOMPARE(joined, item.Name);
        QVERIFY(back.Picture.Width > f.Width / 2);
    }
};

// Runs with a QCoreApplication, so no display is needed; the fixed metrics make that possible, as
// no font is ever measured.
QTEST_GUILESS_MAIN(TestCardLayout)
#include "test_cardlayout.moc"
