// Tests of the printed cards, read back from the PDF file hoardex-tool cards writes (pdftotext -bbox, pdftoppm):
// every word of every description on a card and in order, every word inside its card, the cards per page and
// their places, the backs mirrored for a long-edge flip, the pictures drawn, and the tool's errors.
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/ItemRec.h"
#include "catalogue/ItemTable.h"
#include "files/DataFile.h"
#include "output/CardLayout.h"
#include "output/ItemText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

// Runs the tool's cards command on small item files and judges it by its PDF, exit code and error
// text. A test builds TestItems, has WriteItems store them in a Scratch folder, starts the tool
// through RunTool and, where a PDF is expected, reads it back. ReadBoxes turns the PDF into words
// with boxes, and CardsOfPage sorts these onto the slots of a TCardGrid worked out here, so text
// and place are checked together. The tests share no state, since each makes its own Scratch,
// which must live until the test has finished with its files.
Q_DECLARE_METATYPE(TCardSize)

namespace {

// What a test varies in an item; WriteItems gives the values and the source, the same for all.
struct TestItem
{
    std::string Name;
    // Cast to TItemKind when written, and passed as it is to KindPrintName for the expected words.
    int Kind = 0;
    std::vector<AnsiString> Desc;
};
using TestItems = std::vector<TestItem>;

struct Word
{
    // In points, with y growing downwards, so YMin is the top of the word and a smaller YMin
    // stands higher on the page.
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    QString Text;
};

struct Page
{
    double Width = 0, Height = 0;
    std::vector<Word> Words;
};

QString Unescape(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand must come last: the text "&amp;lt;" stands for "&lt;", and undoing "&amp;"
    // first would make it "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The words of every page with their boxes, in points from the page's top left.
std::vector<Page> ReadBoxes(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A program that did not start, ran over a minute or failed gives no pages, so the callers'
    // checks on the number of pages fail instead of passing on half-read output.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Page> pages;
    const QStringList parts = html.split(QStringLiteral("<page "));
    // Part 0 is the HTML before the first page, so the loop starts at 1. The split takes the
    // "<page " marker away, and it is put back for the page pattern to match.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = QStringLiteral("<page ") + parts[i];
        const QRegularExpressionMatch m = page.match(part);
        if (!m.hasMatch())
            continue;
        Page pg;
        pg.Width = m.captured(1).toDouble();
        pg.Height = m.captured(2).toDouble();
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            pg.Words.push_back({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                                w.captured(4).toDouble(), Unescape(w.captured(5))});
        }
        pages.push_back(std::move(pg));
    }
    return pages;
}

// Splits at runs of control characters and spaces after decoding to Unicode, so an empty line
// gives no words and a no-break space stays inside its word.
QStringList SplitWords(const AnsiString& line)
{
    return AnsiToUnicode(line).split(QRegularExpression(QStringLiteral("[\\x00-\\x20]+")), Qt::SkipEmptyParts);
}

// Description lines of about `bytes` bytes; the words numbered, so that order shows.
std::vector<AnsiString> LongDescription(std::size_t bytes)
{
    std::vector<AnsiString> lines;
    std::size_t size = 0;
    int n = 0;
    while (size < bytes) {
        AnsiString line;
        // A line ends with the word that takes it to 230 bytes or beyond, so a word is never cut.
        // At four-digit numbers a word adds 9 bytes with its space, which makes 238 bytes the
        // longest line.
        while (line.size() < 230)
            line += (line.empty() ? "" : " ") + std::string("word") + std::to_string(n++);
        lines.push_back(line);
        // One byte more than the text, for the line's end, so that the sum follows the size of the
        // joined description. The last line may carry it past the target: 29900 can end a little
        // above 30000.
        size += line.size() + 1;
        // The blank line counts as an entry too: the first comes after five lines of text and
        // becomes the sixth entry, the later ones after four lines each, at 10, 15 and so on.
        if (lines.size() % 5 == 0) {
            lines.emplace_back();
            ++size;
        }
    }
    return lines;
}

// The slot of the grid whose card holds the whole box; -1 for none.
int SlotOf(const TCardGrid& grid, const Word& w, bool back)
{
    // A twentieth of a point, to absorb rounding in the coordinates without letting a word that
    // really sticks out pass.
    constexpr double Tolerance = 0.05;
    for (int s = 0; s < grid.PerPage(); ++s) {
        // With back set, slot s keeps its number but lies at its mirrored place, so a back is
        // found under the same index as its front.
        const TCardRect r = grid.Place(s, back);
        if (w.XMin >= r.X - Tolerance && w.XMax <= r.X + r.Width + Tolerance && w.YMin >= r.Y - Tolerance
            && w.YMax <= r.Y + r.Height + Tolerance)
            return s;
    }
    return -1;
}

// A page's words card by card (slot order), each card's in reading order.
std::vector<std::vector<Word>> CardsOfPage(const TCardGrid& grid, const Page& page, bool back, QString* stray)
{
    std::vector<std::vector<Word>> cards(static_cast<std::size_t>(grid.PerPage()));
    for (const Word& w : page.Words) {
        const int s = SlotOf(grid, w, back);
        if (s < 0) {
            // Text is appended and never cleared here, so one string can gather the strays of
            // several pages, as Backs does. A null pointer drops them.
            if (stray)
                *stray += w.Text + QStringLiteral(" at %1,%2-%3,%4; ").arg(w.XMin).arg(w.YMin).arg(w.XMax).arg(w.YMax);
            continue;
        }
        cards[static_cast<std::size_t>(s)].push_back(w);
    }
    for (auto& card : cards)
        std::stable_sort(card.begin(), card.end(), [](const Word& a, const Word& b) {
            if (std::abs(a.YMin - b.YMin) > 1.0)
                return a.YMin < b.YMin;
            return a.XMin < b.XMin;
        });
    // Only empty slots at the end go. The size is then the last used slot plus one, and a gap
    // between cards stays as an empty entry for the caller to find.
    while (!cards.empty() && cards.back().empty())
        cards.pop_back();
    return cards;
}

// A temporary folder that serves as the tool's home, settings, state and runtime directories, so
// that a run neither reads nor changes those of the user. It is deleted with the object, together
// with the item file and the PDF in it.
class Scratch
{
public:
    Scratch()
    {
        for (const char* sub : {"home", "config", "state", "runtime"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        // The XDG rules want the runtime directory open to its owner alone, and Qt complains on
        // standard error about other permissions, which is the stream the tests read.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QProcessEnvironment Environment() const
    {
        // Starts from the real environment so that the search path and the like still hold; only
        // the directories below are turned to the scratch folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), Path(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool chooses offscreen itself
        return env;
    }

private:
    QTemporaryDir m_dir;
};

// Writes the items as a data file and returns its path, or an empty string on failure. Values
// looks for the 1200, the 250 and the word "Vault" set here, so a change to them must be made
// there too.
QString WriteItems(const Scratch& scratch, const TestItems& items)
{
    TItemTable table;
    for (const TestItem& t : items) {
        TItemRec r;
        r.Name = t.Name;
        r.Kind = static_cast<TItemKind>(t.Kind);
        r.GPValue = 1200;
        r.XPValue = 250;
        r.Source = "Test Vault p. 7";
        r.Desc = PackDescription(t.Desc).Block;
        table.Append(r);
    }
    const QString file = scratch.Path(QStringLiteral("items.dat"));
    // A true result means that the write failed.
    if (WriteDataFileFrom(table, file))
        return {};
    return file;
}

struct Run
{
    // Stays -1 when the tool did not start, ran out of time or crashed, so it cannot be taken for
    // one of the exit codes 0 to 3 the tests expect.
    int Code = -1;
    QString Err;
};

// Starts the tool in the scratch environment and waits up to two minutes. The program is a
// parameter because LibraryMissing runs a copy from another folder.
Run RunTool(const Scratch& scratch, const QStringList& args, const QString& program = QStringLiteral(HOARDEX_TOOL))
{
    QProcess tool;
    tool.setProcessEnvironment(scratch.Environment());
    tool.start(program, args);
    if (!tool.waitForFinished(120000))
        return {};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardError())};
}

// Every expected word in order among the words read, heading words between
// them left aside; a word broken over lines comes back as its pieces.
bool InOrder(const QStringList& expected, const QStringList& got, QString* where)
{
    // Kept across all expected words and only moved forward, so a word that was read serves once
    // and a word in the wrong order is not found.
    qsizetype j = 0;
    for (const QString& e : expected) {
        QString rest = e;
        while (!rest.isEmpty()) {
            // Skips what is neither the whole rest of the expected word nor a shorter beginning of
            // it. For "word12" read back as "word" and "12", the first is taken as a piece, the
            // rest becomes "12", and the next word completes it.
            while (j < got.size() && !(got[j] == rest || (got[j].size() < rest.size() && rest.startsWith(got[j]))))
                ++j;
            if (j >= got.size()) {
                *where = QStringLiteral("missing or out of order: ") + e;
                return false;
            }
            rest = rest.mid(got[j].size());
            ++j;
        }
    }
    return true;
}

} // namespace

// The _data slots fill the tables for the tests of the same name, which Qt runs once for each row.
// A failed check returns from its test function, so the lines after it can rely on what it
// checked.
class TestCards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the other tests, so a missing program shows as one
        // clear message and not as a row of empty page lists.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed; scripts/setup.sh installs it");
    }

    // The hard cases: each file's cards read back from the PDF.
    void Cards_data()
    {
        // The values in a row must follow in the order of these columns, and QFETCH finds them by
        // these names.
        QTest::addColumn<TestItems>("items");
        QTest::addColumn<TCardSize>("size");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("minCards");

        // An item without a description still gets its card, hence two cards for two items.
        QTest::newRow("empty description") << TestItems {{"Plain Stone", 8, {}}, {"Pebble", 8, {"Smooth."}}}
                                           << TCardSize::Poker << QStringLiteral("a4") << 2;
        // The short second item shows that the long one stops in order and that the next begins on
        // a card of its own.
        QTest::newRow("30000 bytes over several cards")
            << TestItems {{"Tome of Endless Footnotes", 1, LongDescription(29900)}, {"Next", 1, {"After it."}}}
            << TCardSize::Poker << QStringLiteral("a4") << 6;
        QTest::newRow("30000 bytes, tarot on Letter")
            << TestItems {{"Tome of Endless Footnotes", 1, LongDescription(29900)}} << TCardSize::Tarot
            << QStringLiteral("letter") << 3;
        QTest::newRow("30000 bytes, index cards")
            << TestItems {{"Tome of Endless Footnotes", 1, LongDescription(29900)}} << TCardSize::Index
            << QStringLiteral("a4") << 3;
        // 220 letters without a space must be broken over lines. InOrder puts the pieces together
        // again.
        QTest::newRow("a word wider than the card")
            << TestItems {{"Scroll of the Long Word",
                           12,
                           {"The word is " + std::string(120, 'm') + std::string(100, 'W') + " and no more."}}}
            << TCardSize::Poker << QStringLiteral("letter") << 1;
        // Bytes above 0x7F, decoded by SplitWords on the expected side and read as UTF-8 from
        // pdftotext on the other. The character after each escape is no hex digit; a letter from a
        // to f there would become part of the escape.
        QTest::newRow("Windows-1252") << TestItems {{"Caf\xE9 Ring",
                                                     10,
                                                     {"The smith\x92s ring \x97 \x93warm\x94 to the touch, na\xEFve "
                                                      "and cr\xE8me-coloured \x85 \xBD price."}}}
                                      << TCardSize::Poker << QStringLiteral("a4") << 1;
        TestItems kinds;
        // One item of each kind. The 17 cards fill two pages at nine to a page and five pages at
        // four to a page, so both tables also have a last page that is not full.
        for (int k = 0; k < KindCount; ++k)
            kinds.push_back({"Thing" + std::to_string(k), k, {"Item of kind " + std::to_string(k) + "."}});
        QTest::newRow("the 17 kinds") << kinds << TCardSize::Poker << QStringLiteral("a4") << 17;
        QTest::newRow("the 17 kinds, tarot") << kinds << TCardSize::Tarot << QStringLiteral("a4") << 17;
    }
    void Cards()
    {
        QFETCH(TestItems, items);
        QFETCH(TCardSize, size);
        QFETCH(QString, page);
        QFETCH(int, minCards);
        Scratch scratch;
        const QString file = WriteItems(scratch, items);
        QVERIFY(!file.isEmpty());
        const QString pdf = scratch.Path(QStringLiteral("cards.pdf"));
        const QString sizeWord = size == TCardSize::Poker ? QStringLiteral("poker")
            : size == TCardSize::Tarot                    ? QStringLiteral("tarot")
                                                          : QStringLiteral("index");
        const Run run = RunTool(
            scratch,
            {QStringLiteral("cards"), QStringLiteral("--size"), sizeWord, QStringLiteral("--page"), page, file, pdf});
        QVERIFY2(run.Code == 0, qPrintable(run.Err));
        const std::vector<Page> pages = ReadBoxes(pdf);
        QVERIFY(!pages.empty());
        const TPageExtent extent
            = CardPaperExtent(page == QLatin1String("letter") ? TCardPaper::Letter : TCardPaper::A4);
        const TCardGrid grid = CardGrid(extent, size);
        // Pins the grid itself: nine poker cards to a page, four of the two larger sizes.
        // Otherwise a changed grid could shift the places and the checks below together.
        QCOMPARE(grid.PerPage(), size == TCardSize::Poker ? 9 : 4);

        QStringList got;
        QStringList firstWords; // of each card: the first word of its heading
        int cards = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // One point of slack, since A4 is not a whole number of points in either direction.
            QVERIFY(qAbs(pages[p].Width - extent.Width) < 1 && qAbs(pages[p].Height - extent.Height) < 1);
            QString stray;
            const auto onPage = CardsOfPage(grid, pages[p], false, &stray);
            QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("words outside every card: ") + stray));
            // Every page but the last is full, and no card is left empty between.
            if (p + 1 < pages.size())
                QCOMPARE(static_cast<int>(onPage.size()), grid.PerPage());
            for (const auto& card : onPage) {
                QVERIFY(!card.empty());
                ++cards;
                // The words are sorted, so the front one is the top left word of the card. A
                // continued card repeats the name there, which is what lets the parts be counted
                // below.
                firstWords << card.front().Text;
                for (const Word& w : card)
                    got << w.Text;
            }
        }
        QVERIFY2(cards >= minCards, qPrintable(QString::number(cards)));
        // No page too many: 17 poker cards on two pages pass as 17 > 9, but on three they would
        // fail, as 17 is not above 18.
        QVERIFY(cards > (static_cast<int>(pages.size()) - 1) * grid.PerPage());
        QVERIFY(run.Err.contains(QStringLiteral("%1 cards on %2 pages").arg(cards).arg(pages.size())));

        // Every word of every description, in order; each item under its name.
        QStringList expected;
        // Name, kind and description are expected in the order they stand on a card. What else is
        // printed, such as the values or a repeated heading, is passed over by InOrder.
        for (const TestItem& t : items) {
            expected << SplitWords(t.Name);
            expected << SplitWords(KindPrintName(t.Kind));
            for (const AnsiString& line : t.Desc)
                expected << SplitWords(line);
        }
        QString where;
        QVERIFY2(InOrder(expected, got, &where), qPrintable(where));
        // An item over several cards: each headed with its part.
        for (const TestItem& t : items) {
            // Counts the cards that begin with the first word of the name. Items in one row
            // therefore need names with different first words, and no name may be empty.
            const int parts = static_cast<int>(firstWords.count(SplitWords(t.Name).constFirst()));
            if (parts > 1) {
                // For six parts these are "(1/6)", "(2/6)" and "(6/6)"; the total must agree with
                // the cards counted.
                const QString last = QStringLiteral("(%1/%1)").arg(parts);
                QVERIFY2(got.contains(QStringLiteral("(1/%1)").arg(parts)), qPrintable(last));
                QVERIFY2(got.contains(QStringLiteral("(2/%1)").arg(parts)), qPrintable(last));
                QVERIFY2(got.contains(last), qPrintable(last));
            }
        }
    }

    // With backs, each page of fronts is followed by their backs, each back
    // in the mirrored column of its front's row.
    void Backs()
    {
        Scratch scratch;
        // Eleven names at nine to a page make two pages of fronts, and so four pages with the
        // backs. Each is a single word, because the back is compared with one word below.
        const QStringList names
            = {QStringLiteral("Alpha"), QStringLiteral("Bravo"),   QStringLiteral("Charlie"), QStringLiteral("Delta"),
               QStringLiteral("Echo"),  QStringLiteral("Foxtrot"), QStringLiteral("Golf"),    QStringLiteral("Hotel"),
               QStringLiteral("India"), QStringLiteral("Juliet"),  QStringLiteral("Kilo")};
        TestItems items;
        for (qsizetype i = 0; i < names.size(); ++i)
            items.push_back({names[i].toStdString(), static_cast<int>(i), {"Words on the front."}});
        const QString file = WriteItems(scratch, items);
        const QString pdf = scratch.Path(QStringLiteral("backs.pdf"));
        const Run run = RunTool(scratch, {QStringLiteral("cards"), QStringLiteral("--backs"), file, pdf});
        QVERIFY2(run.Code == 0, qPrintable(run.Err));
        const std::vector<Page> pages = ReadBoxes(pdf);
        QCOMPARE(pages.size(), std::size_t(4));
        const TCardGrid grid = CardGrid(CardPaperExtent(TCardPaper::A4), TCardSize::Poker);
        int checked = 0;
        // Fronts are on the even indexes and their backs on the next. The check for four pages
        // above keeps p + 1 in range.
        for (std::size_t p = 0; p < pages.size(); p += 2) {
            QString stray;
            const auto fronts = CardsOfPage(grid, pages[p], false, &stray);
            const auto backs = CardsOfPage(grid, pages[p + 1], true, &stray);
            QVERIFY2(stray.isEmpty(), qPrintable(stray));
            // The second sheet has two cards only, and its backs must lie in slots 0 and 1 as seen
            // from the back, not at the left edge where the fronts are.
            QCOMPARE(backs.size(), fronts.size());
            for (std::size_t s = 0; s < fronts.size(); ++s) {
                const QString name = fronts[s].front().Text;
                QVERIFY(names.contains(name));
                // Mirrored: slot s of the back page lies at the mirrored place.
                QCOMPARE(backs[s].size(), std::size_t(1));
                QCOMPARE(backs[s].front().Text, name);
                const TCardRect front = grid.Place(static_cast<int>(s), false);
                const TCardRect back = grid.Place(static_cast<int>(s), true);
                // The middle of the back is the page width less the middle of the front: on a page
                // 595 points wide, a front centred at 100 needs its back centred at 495.
                QVERIFY(qAbs(back.X + back.Width / 2 - (pages[p].Width - front.X - front.Width / 2)) < 0.5);
                const Word& w = backs[s].front();
                // Centred on the back's card.
                QVERIFY(qAbs((w.XMin + w.XMax) / 2 - (back.X + back.Width / 2)) < 2);
                ++checked;
            }
        }
        // Guards against a loop that passes because it saw too few cards.
        QCOMPARE(checked, static_cast<int>(names.size()));
    }

    // The option for the text brings the backs by itself, without --backs: one item gives two
    // pages, and the second holds the given words and not the item's name.
    void BackText()
    {
        Scratch scratch;
        const QString file = WriteItems(scratch, {{"Alpha", 3, {"Words."}}});
        const QString pdf = scratch.Path(QStringLiteral("text.pdf"));
        const Run run = RunTool(
            scratch, {QStringLiteral("cards"), QStringLiteral("--back-text"), QStringLiteral("Wyrm Hoard"), file, pdf});
        QVERIFY2(run.Code == 0, qPrintable(run.Err));
        const std::vector<Page> pages = ReadBoxes(pdf);
        QCOMPARE(pages.size(), std::size_t(2));
        QStringList back;
        for (const Word& w : pages[1].Words)
            back << w.Text;
        QCOMPARE(back, (QStringList {QStringLiteral("Wyrm"), QStringLiteral("Hoard")}));
    }

    void Values_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The words are compared whole, so a number has to be printed apart from its unit to be
        // found, and "250" is not found inside a longer number.
        QTest::newRow("default: both values")
            << QStringList {} << QStringList {QStringLiteral("1200"), QStringLiteral("250")}
            << QStringList {QStringLiteral("Vault")};
        QTest::newRow("none, with the source")
            << QStringList {QStringLiteral("--values"), QStringLiteral("none"), QStringLiteral("--source")}
            << QStringList {QStringLiteral("Vault")} << QStringList {QStringLiteral("1200"), QStringLiteral("250")};
        QTest::newRow("xp only") << QStringList {QStringLiteral("--values"), QStringLiteral("xp")}
                                 << QStringList {QStringLiteral("250"), QStringLiteral("XP")}
                                 << QStringList {QStringLiteral("1200"), QStringLiteral("GP")};
    }
    void Values()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Scratch scratch;
        const QString file = WriteItems(scratch, {{"Alpha", 3, {"Words."}}});
        const QString pdf = scratch.Path(QStringLiteral("values.pdf"));
        const Run run = RunTool(scratch, QStringList {QStringLiteral("cards")} + options + QStringList {file, pdf});
        QVERIFY2(run.Code == 0, qPrintable(run.Err));
        const std::vector<Page> pages = ReadBoxes(pdf);
        QCOMPARE(pages.size(), std::size_t(1));
        QStringList words;
        for (const Word& w : pages.front().Words)
            words << w.Text;
        for (const QString& p : present)
            QVERIFY2(words.contains(p), qPrintable(p));
        for (const QString& a : absent)
            QVERIFY2(!words.contains(a), qPrintable(a));
    }

    // The kind's picture is drawn beside the kind's name: ink where it stands.
    void Picture()
    {
        Scratch scratch;
        const QString file = WriteItems(scratch, {{"Alpha", 15, {"Words."}}});
        const QString pdf = scratch.Path(QStringLiteral("picture.pdf"));
        QCOMPARE(RunTool(scratch, {QStringLiteral("cards"), file, pdf}).Code, 0);
        QProcess render;
        // At 144 dots per inch a point is two pixels, which the sampling below relies on. With
        // -singlefile the name is page.png, without a page number.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, scratch.Path(QStringLiteral("page"))});
        QVERIFY(render.waitForFinished(60000));
        const QImage page(scratch.Path(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        const TCardRect card = CardGrid(CardPaperExtent(TCardPaper::A4), TCardSize::Poker).Place(0, false);
        const TCardFormat f = CardFormat(TCardSize::Poker);
        // Left of the kind's name, below the one line of the name.
        int ink = 0;
        // Half a point is one pixel, so each pixel of the area is looked at once: 40 rows, from 24
        // to 44 points below the top of the card.
        for (double y = card.Y + 24; y < card.Y + 44; y += 0.5)
            for (double x = card.X + f.Padding; x < card.X + f.Padding + f.PictureSide; x += 0.5) {
                const QColor c = page.pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
                // Dark and more red than blue: white paper fails the first test, and black or
                // grey, with equal red and blue, fails the second. Plain black text would not
                // count as the picture.
                if (c.red() < 0x90 && c.red() > c.blue())
                    ++ink;
            }
        // 100 pixels are 25 square points, more than a few stray dots would give.
        QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
    }

    // Options with a bad value end with code 2 and a message listing the choices. In "gp,cp" the
    // first half is valid, and the list is still refused as a whole.
    void Errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("size") << QStringList {QStringLiteral("--size"), QStringLiteral("huge")} << 2
                              << QStringLiteral("--size takes poker, tarot or index");
        QTest::newRow("page") << QStringList {QStringLiteral("--page"), QStringLiteral("a3")} << 2
                              << QStringLiteral("--page takes a4 or letter");
        QTest::newRow("values") << QStringList {QStringLiteral("--values"), QStringLiteral("gp,cp")} << 2
                                << QStringLiteral("--values takes gp, xp, gp,xp or none");
    }
    void Errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        Scratch scratch;
        const QString file = WriteItems(scratch, {{"Alpha", 3, {"Words."}}});
        const QString pdf = scratch.Path(QStringLiteral("never.pdf"));
        const Run run = RunTool(scratch, QStringList {QStringLiteral("cards")} + args + QStringList {file, pdf});
        QCOMPARE(run.Code, code);
        QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
        // A refused command must not leave a PDF behind, not even an empty one.
        QVERIFY(!QFile::exists(pdf));
    }

    // A valid file without items has its own code, 3, apart from the 2 for bad options and the 1
    // for files or a library that fail.
    void NoItems()
    {
        Scratch scratch;
        const QString file = WriteItems(scratch, {});
        const QString pdf = scratch.Path(QStringLiteral("none.pdf"));
        const Run run = RunTool(scratch, {QStringLiteral("cards"), file, pdf});
        QCOMPARE(run.Code, 3);
        QVERIFY2(run.Err.contains(QStringLiteral("no cards were written")), qPrintable(run.Err));
        QVERIFY(!QFile::exists(pdf));
    }

    // A file that cannot be written (its folder is a file) is named in the message.
    void UnwritableFile()
    {
        Scratch scratch;
        const QString file = WriteItems(scratch, {{"Alpha", 3, {"Words."}}});
        // The path runs through items.dat as if it were a folder. That fails for any user, while a
        // folder without write permission would not stop root.
        const QString pdf = file + QStringLiteral("/cards.pdf");
        const Run run = RunTool(scratch, {QStringLiteral("cards"), file, pdf});
        QCOMPARE(run.Code, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("could not be written")), qPrintable(run.Err));
        QVERIFY2(run.Err.contains(pdf), qPrintable(run.Err));
    }

    // Without its cards library beside it, the tool says what is missing.
    void LibraryMissing()
    {
        Scratch scratch;
        const QString file = WriteItems(scratch, {{"Alpha", 3, {"Words."}}});
        const QString lonely = scratch.Path(QStringLiteral("lonely"));
        QVERIFY(QDir().mkpath(lonely));
        const QString tool = lonely + QStringLiteral("/hoardex-tool");
        // Only the program is copied, so no library lies beside it. QFile::copy takes the
        // permissions along, which leaves the copy executable.
        QVERIFY(QFile::copy(QStringLiteral(HOARDEX_TOOL), tool));
        const QString pdf = scratch.Path(QStringLiteral("never.pdf"));
        const Run run = RunTool(scratch, {QStringLiteral("cards"), file, pdf}, tool);
        QCOMPARE(run.Code, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("libhoardex_cards.so")), qPrintable(run.Err));
        // The message must name the folder of the copy, which shows that the library was looked
        // for beside the running program.
        QVERIFY2(run.Err.contains(lonely), qPrintable(run.Err));
        QVERIFY(!QFile::exists(pdf));
    }
};

// A main without a GUI application is enough, as QImage needs none. The moc file has to be
// included after the class, because a Q_OBJECT class in a .cpp file has no header for its
// generated code.
QTEST_GUILESS_MAIN(TestCards)
#include "test_cards.moc"
