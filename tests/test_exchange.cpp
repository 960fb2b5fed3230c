// Tests of the exchange formats: CSV and JSON readers' rules, writers' exact bytes, round trips through each format.
// The text import format is written back too, and the round trips run on the sample and on lists with every byte
// value in names and descriptions.
#include "TestFiles.h"
#include "TestNotifier.h"
#include "ToolRun.h"

#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/Notify.h"
#include "files/CsvFile.h"
#include "files/DataFile.h"
#include "files/ImportRules.h"
#include "files/ItemExport.h"
#include "files/JsonFile.h"
#include "files/MarkdownFile.h"
#include "files/OpenFile.h"
#include "files/SafeFile.h"
#include "files/TextExport.h"
#include "files/TextFile.h"
#include "files/ValueText.h"
#include "output/ItemText.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// One item as the tests write it down: name|kind|xp|gp|source|[line][line]...
QByteArray Describe(const TItemRec& item)
{
    // The kind is written as its number, so a kind without a caption still compares: an item "Odd"
    // of kind 40 with no source and no description gives "Odd|40|0|0||". XP comes before GP here,
    // while many test files put the price first.
    QByteArray out = QByteArray::fromStdString(item.Name) + '|' + QByteArray::number(item.Kind) + '|'
        + QByteArray::number(item.XPValue) + '|' + QByteArray::number(item.GPValue) + '|'
        + QByteArray::fromStdString(item.Source) + '|';
    // Each stored line gets its own brackets, so one empty line shows as "[]" and differs from no
    // description, where the text ends at the last bar. Lines are taken as stored; a paragraph
    // split over two lines shows as two brackets.
    for (const AnsiString& line : UnpackDescriptionBlock(item.Desc, false))
        out += '[' + QByteArray::fromStdString(line) + ']';
    return out;
}

// Items are joined in table order with no line end after the last, so a comparison also checks the
// order. An empty table gives an empty text, which the "json: empty array" row relies on.
QByteArray Describe(const TItemTable& table)
{
    QByteArrayList items;
    for (int i = 0; i < table.Count(); ++i)
        items << Describe(table[i]);
    return items.join('\n');
}

// The same with the description's paragraphs: name|kind|xp|gp|source|[paragraph][paragraph]...
QByteArray DescribeParagraphs(const TItemTable& table)
{
    QByteArrayList items;
    for (int i = 0; i < table.Count(); ++i) {
        // The record is copied because its description is replaced. The table is const, and
        // roundTrips still needs it with its lines as they were stored.
        TItemRec item = table[i];
        item.Desc = PackDescription(UnpackParagraphs(item.Desc, false), SIZE_MAX).Block;
        items << Describe(item);
    }
    return items.join('\n');
}

// The table with each description stored as the program stores it: its paragraphs packed again.
TItemTable Restored(const TItemTable& table)
{
    TItemTable out;
    // This gives roundTrips its expected table. An import splits paragraphs into lines anew, so a
    // source table with lines that break elsewhere would differ in its stored lines although its
    // paragraphs are equal. Only the description is rebuilt; the other fields are copied with the
    // record.
    for (int i = 0; i < table.Count(); ++i) {
        TItemRec item = table[i];
        item.Desc = PackParagraphs(UnpackParagraphs(item.Desc, false)).Block;
        out.Append(item);
    }
    return out;
}

// Builds a record from plain values. The description goes through PackDescription, line by line as
// given, and not through PackParagraphs as in Restored, so a test can store lines that end in a
// blank or follow each other in ways an import would not leave. The kind is cast without a check,
// which lets tests store kinds such as 40 or 205.
TItemRec Item(const AnsiString& name, int kind, int xp, int gp, const AnsiString& source,
              const std::vector<AnsiString>& desc = {})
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

std::string_view View(const QByteArray& bytes)
{
    // The view borrows the bytes, so the array must outlive every use of it. Passing a temporary,
    // as in ParseCsvFile(View("..." + x), ...), works because the temporary lives until the whole
    // call expression ends; keeping such a view in a variable would leave it dangling.
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Reports what a read did as the open path does, for a file of that name.
bool ReportImport(const TImportResult& result, const QString& path)
{
    // Gives false for a refused file and true for one that was read, and the messages go to the
    // notifier that init() set, where the tests find them in m_notes.errors.
    return ReportOpen(OpenResultOf(result, path));
}

TImportResult ReadAs(bool json, const QByteArray& bytes, TItemTable& table)
{
    // The names "in.json" and "in.csv" are part of some refusal messages, so the expected messages
    // in refused_data must use the same names.
    return json ? ParseJsonFile(View(bytes), table, QStringLiteral("in.json"))
                : ParseCsvFile(View(bytes), table, QStringLiteral("in.csv"));
}

std::string Export(TExportFormat format, const TItemTable& table, QStringList* problems = nullptr)
{
    // The exporter takes pointers to records, so the table must not change between filling this
    // list and the return of ExportBytes. Problems the exporter reports are dropped unless the
    // caller passes a list for them.
    std::vector<const TItemRec*> items;
    for (int i = 0; i < table.Count(); ++i)
        items.push_back(&table[i]);
    QStringList ignored;
    return ExportBytes(format, items, DefaultExtraLines, problems ? *problems : ignored);
}

// Names of 1..80 bytes that, together, hold every byte value, each name
// distinct; descriptions that hold every byte but the line ends that would
// split a stored line (CR, LF) unless `lineEnds`, in lines of 0..255 bytes.
void BuildEveryByteTable(TItemTable& table, bool lineEnds, bool importSafe)
{
    // The pool of bytes that all texts are drawn from: all 256 values, or 253 when the list must
    // pass through the text import format, which writes CR, LF and byte 26 as blanks and reports a
    // problem for them.
    std::vector<unsigned char> bytes;
    for (int b = 0; b < 256; ++b) {
        const bool ends = b == '\r' || b == '\n';
        if (importSafe && (ends || b == 26))
            continue;
        bytes.push_back(static_cast<unsigned char>(b));
    }
    // The index wraps around the pool, so callers can start anywhere. Different start factors for
    // names, lines and sources (31, 101 and 17) spread the byte values over the items.
    const auto at = [&](std::size_t i) { return static_cast<char>(bytes[i % bytes.size()]); };
    for (int n = 0; n < 40; ++n) {
        // The number in the front keeps the names distinct, so that the import leaves none out as
        // a double. The whole name grows to 10 + (n * 7) % 70 bytes: n = 0 gives "Item 0 " and the
        // three bytes 0, 1 and 2, n = 9 gives 73 bytes, and n = 10 is back at 10.
        AnsiString name = "Item " + std::to_string(n) + " ";
        for (std::size_t i = 0; name.size() < std::size_t(10 + (n * 7) % 70); ++i)
            name.push_back(at(std::size_t(n) * 31 + i));
        if (importSafe && name.back() == ' ')
            name.back() = 'x';
        std::vector<AnsiString> desc;
        // Items get 0 to 5 lines, so every sixth item, from n = 0 on, has no description at all.
        for (int l = 0; l < n % 6; ++l) {
            AnsiString line;
            // Lengths spread over 0 to 255, the most one stored line holds: n = 1 has one line of
            // 53 bytes, and the second line of n = 2 has (106 + 97) % 256 = 203.
            const std::size_t len = std::size_t((n * 53 + l * 97) % 256);
            for (std::size_t i = 0; i < len; ++i) {
                char c = at(std::size_t(n) * 101 + std::size_t(l) * 7 + i);
                // A line break inside a stored line would be written as it stands and read back as
                // two lines. The blank put in its place may become the last byte of a line, which
                // joins that line to the next one; this is why roundTrips compares with
                // Restored(table) and not with the table itself.
                if (!lineEnds && (c == '\r' || c == '\n'))
                    c = ' ';
                line.push_back(c);
            }
            if (line.empty() && (importSafe || l == 0))
                line.assign(1, 'x'); // an empty line is a paragraph break; see the rows that test those
            desc.push_back(line);
        }
        // Sources run from 0 to 78 bytes: n = 26 gives 78, and n = 27 is back at 0. Unless
        // importSafe is set they keep CR and LF, as the names do, so CSV and JSON have to carry
        // line breaks in short fields too.
        AnsiString source;
        for (std::size_t i = 0; i < std::size_t(n * 3 % 81); ++i)
            source.push_back(at(std::size_t(n) * 17 + i + 5));
        // Item 39 has kind 5 + 200 = 205 where the format can carry any number, and kind 5 for the
        // text import format, which cannot name kinds above 16. XP runs from -20000 to 19000, so
        // both signs occur. GP stays near the ends of the 32-bit range: n = 0 gives the largest
        // value, n = 1 the smallest plus 1.
        table.Append(
            Item(name, n % 17 + (n == 39 ? 200 : 0) * (importSafe ? 0 : 1), n * 1000 - 20000,
                 n % 2 ? std::numeric_limits<std::int32_t>::min() + n : std::numeric_limits<std::int32_t>::max() - n,
                 source, desc));
    }
}

// Letters that differ from one place to the next, so that a byte put in the
// wrong place shows.
QByteArray Letters(int n, char first = 'a')
{
    QByteArray text;
    for (int i = 0; i < n; ++i)
        text += char('a' + (first - 'a' + i) % 26);
    return text;
}

// A CSV field in quotes, its quotes doubled.
QByteArray CsvQuoted(QByteArray text)
{
    // The text is taken by value because replace() changes it in place. For example a"b becomes
    // "a""b", and an empty text becomes two quotes, which the reader takes as one empty line in a
    // description.
    return '"' + text.replace('"', "\"\"") + '"';
}

// A JSON string of a text whose quotes, backslashes, CRs and LFs are escaped.
QByteArray JsonString(const QByteArray& text)
{
    QByteArray out = "\"";
    // Other control characters go through as they are, which strict JSON does not allow inside a
    // string; the reader under test takes them as they stand.
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\' + QByteArray(1, c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + '"';
}

// A text in UTF-16 with its byte-order mark.
QByteArray Utf16(const char* utf8, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // Iterating a QString gives UTF-16 units, so a character above U+FFFF would come out as its
    // two surrogates in order. U+20AC becomes the bytes 20 AC in big-endian order and AC 20 in
    // little-endian order.
    for (const QChar c : QString::fromUtf8(utf8)) {
        const char16_t unit = c.unicode();
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        out.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return out;
}

// The description lines as Describe writes them.
QByteArray Lines(const QByteArrayList& lines)
{
    QByteArray out;
    // An empty list gives an empty text and a list of one empty line gives "[]", the same
    // difference that Describe makes between no description and an empty one.
    for (const QByteArray& line : lines)
        out += '[' + line + ']';
    return out;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the rows for the
// test of the same name, which then runs once for each row. init() and cleanup() run around every
// such run, so each row starts with an empty list of recorded messages.
class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    // The notifier is set before each row, so messages raised while reading or reporting are
    // recorded in m_notes and can be compared.
    void init() { SetNotifier(&m_notes); }
    void cleanup()
    {
        // Runs after failed rows as well. Without the clearing, messages of one row would be
        // counted in the next, and tests such as refused compare the whole list of errors.
        SetNotifier(nullptr);
        m_notes.Clear();
    }

    void valueText_data();
    void valueText();
    void kinds_data();
    void kinds();
    void importNotes();
    void fullList();
    void csvWritten();
    void jsonWritten();
    void readFields_data();
    void readFields();
    void refused_data();
    void refused();
    void unknownKindsAndReplacedCharacters();
    void replacedCharactersOfWhatIsKept_data();
    void replacedCharactersOfWhatIsKept();
    void descriptionLimits();
    void descriptionCutWhereAParagraphWasSplit();
    void mergesAsTheDataFileReader();
    void roundTrips_data();
    void roundTrips();
    void textImportFormatProblems_data();
    void textImportFormatProblems();
    void markdownEscapes();
    void paragraphsInEveryFormat_data();
    void paragraphsInEveryFormat();
    void formatsByName();
    void specialBytesAtEveryPlace_data();
    void specialBytesAtEveryPlace();
    void notUtf8ReadAsWindows1252_data();
    void notUtf8ReadAsWindows1252();
    void refusedTextAsTheFileIsRead();
    void descriptionLines_data();
    void descriptionLines();
    void longLineAtTheDescriptionLimit();
    void longFields();
    void quotedFieldsOfOneRow();
    void filesLargerThanTheUsualReadLimit_data();
    void filesLargerThanTheUsualReadLimit();

private:
    // Registered by its address in init(), so it has to live as long as the notifier is set;
    // cleanup() takes it out again after each run.
    RecordingNotifier m_notes;
};

void TestExchange::valueText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("flags");

    // The flags are copied into ints because the column is declared as int: a test row accepts
    // only values of exactly the column's type, and several flags are combined with a bitwise or.
    const int coin = ValueConvertedCoin;
    const int none = ValueNoNumber;
    const int rounded = ValueRounded;
    const int range = ValueOutOfRange;
    const auto row = [](const char* name, const QByteArray& text, bool comma, int value, int flags) {
        QTest::newRow(name) << text << comma << value << flags;
    };
    // An empty or blank cell is simply 0 and raises no flag, unlike text without a number such as
    // "varies" below, which is flagged so that the report can count it.
    row("empty", "", false, 0, 0);
    row("blanks", "  \t", false, 0, 0);
    row("plain", "1500", false, 1500, 0);
    row("sign", "-25", false, -25, 0);
    row("plus", "+25 GP", false, 25, 0);
    row("gp", "500 gp", false, 500, 0);
    row("gp in capitals, no blank", "500GP", false, 500, 0);
    // Amounts are converted to gold pieces, 100 cp, 10 sp or 2 ep to one, and one pp to 10. So 1
    // cp is 0.01 and rounds to 0, 50 cp is 0.5 and rounds up to 1, and both flags are set; 300 cp
    // is exactly 3 and counts as converted but not as rounded.
    row("cp", "1 cp", false, 0, coin | rounded);
    row("cp, half", "50 cp", false, 1, coin | rounded);
    row("cp, whole", "300 CP", false, 3, coin);
    row("sp", "1 sp", false, 0, coin | rounded);
    row("sp, whole", "20 sp", false, 2, coin);
    row("sp, half up", "5 Sp", false, 1, coin | rounded);
    row("ep", "3 ep", false, 2, coin | rounded);
    row("pp", "4 pp", false, 40, coin);
    row("copper", "200 copper", false, 2, coin);
    row("silver", "30 Silver pieces", false, 3, coin);
    row("electrum", "10 electrum", false, 5, coin);
    row("gold", "7 gold pieces", false, 7, 0);
    row("platinum", "2 PLATINUM", false, 20, coin);
    // A unit has to be a whole word. "gpx" is no coin, so the number stands as it is and no flag
    // is set.
    row("not a coin word", "5 gpx", false, 5, 0);
    row("thousands comma", "1,500", false, 1500, 0);
    row("thousands commas", "1,000,000", false, 1000000, 0);
    row("thousands points", "1.000.000", false, 1000000, 0);
    row("thousands blank", "1 500 gp", false, 1500, 0);
    // The literal is split in two because a hex escape takes every hex digit that follows:
    // "\xA0500" in one piece would be read as a single, far too large escape.
    row("thousands no-break space",
        "12\xC2\xA0"
        "500",
        false, 12500, 0);
    // The same blank as one Windows-1252 byte. ParseValueText is given raw bytes here and takes
    // both forms as a thousands separator.
    row("thousands no-break space, Windows-1252",
        "12\xA0"
        "500",
        false, 12500, 0);
    row("thousands narrow no-break space",
        "12\xE2\x80\xAF"
        "500",
        false, 12500, 0);
    row("thousands apostrophe", "1'250'000", false, 1250000, 0);
    row("decimal point", "2.5", false, 3, rounded);
    row("decimal point, below half", "2.49", false, 2, rounded);
    row("decimal point, whole", "2.0", false, 2, 0);
    // One point with three digits after it is ambiguous. In a comma-separated file it is a decimal
    // point, so 1.500 rounds to 2; with decimalComma set, as for semicolon files, the next row
    // reads the same text as 1500.
    row("a point and three digits", "1.500", false, 2, rounded);
    row("a point and three digits, semicolon file", "1.500", true, 1500, 0);
    row("decimal comma, plainly", "2,5", false, 3, rounded);
    // A comma with three digits after it normally separates thousands, but no thousands can follow
    // a lone 0, so this is 0.75 and rounds to 1.
    row("decimal comma, nothing but 0 before", "0,750", false, 1, rounded);
    row("decimal comma 0,75", "0,75", false, 1, rounded);
    row("decimal comma, semicolon file", "1,500", true, 2, rounded);
    // With both marks present, the last one is the decimal mark: 1,234.5 is 1234.5 and rounds to
    // 1235, while 1.234,4 in the next row is 1234.4 and rounds to 1234.
    row("both marks, point last", "1,234.5", false, 1235, rounded);
    row("both marks, comma last", "1.234,4", false, 1234, rounded);
    row("negative half rounds away from zero", "-2.5", false, -3, rounded);
    // Reading stops after the first number and its unit, so the second price in the brackets has
    // no effect.
    row("first number counts", "5,550 gp (11,550 gp for a bane)", false, 5550, 0);
    row("two unit words", "102,660 gp gp", false, 102660, 0);
    row("words before", "about 40 sp each", false, 4, coin);
    // A blank joins digits only when three digits follow. Here two follow, so the value is 2 and
    // the rest is ignored without a flag.
    row("a blank and not three digits ends the number", "2 10", false, 2, 0);
    // The fraction is kept until the coin has been converted, and rounding comes last: 2.5 sp is
    // 0.25 and gives 0, where rounding first would give 3 sp. In the next row 1.25 pp is 12.5 and
    // gives 13.
    row("decimal sp", "2.5 sp", false, 0, coin | rounded);
    row("decimal pp", "1.25 pp", false, 13, coin | rounded);
    row("exponent", "1e3", false, 1000, 0);
    row("negative exponent", "25e-1", false, 3, rounded);
    row("varies", "varies", false, 0, none);
    row("dash", "-", false, 0, none);
    row("em dash", "\xE2\x80\x94", false, 0, none);
    row("largest", "2147483647", false, 2147483647, 0);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
    // minus sign would have a wider type.
    row("smallest", "-2147483648", false, -2147483647 - 1, 0);
    // A value outside the 32-bit range gives 0 and the range flag alone. The test applies after
    // conversion and rounding: 300000000 pp is 3000000000, and 2147483647.5 rounds up to one past
    // the largest value.
    row("one past the largest", "2147483648", false, 0, range);
    row("one below the smallest", "-2147483649", false, 0, range);
    row("far too many digits", "99999999999999999999999", false, 0, range);
    row("pp past the largest", "300000000 pp", false, 0, range);
    row("rounds up past the largest", "2147483647.5", false, 0, range);
    row("leading zeros", "000000000000000000042", false, 42, 0);
    row("a tiny fraction", "0.000000001", false, 0, rounded);
}

void TestExchange::valueText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, decimalComma);
    QFETCH(int, value);
    QFETCH(int, flags);
    // The flags are compared for equality, so a flag too many fails a row just as a missing one
    // does.
    const TValueText read = ParseValueText(View(text), decimalComma);
    QCOMPARE(read.Value, value);
    QCOMPARE(int(read.Flags), flags);
}

void TestExchange::kinds_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("kind"); // -1: no kind matches

    // The row's name is built from both texts, since the same type appears many times with
    // different item names.
    const auto row = [](const char* type, const char* name, int kind) {
        QTest::addRow("%s / %s", type, name) << QByteArray(type) << QByteArray(name) << kind;
    };
    row("Wondrous Item", "Stone of Luck", 6);
    row("Wondrous Item(s)", "Ioun Stone", 6);
    row("wondrous item, rare", "Dust of Dryness", 6);
    row("Miscellaneous", "Incense", 6);
    row("Misc", "Marbles", 6);
    // For the unspecific type "Wondrous Item" a word in the item's name picks the kind: "Bag of
    // Holding" goes to 3, "Cloak of Shadows" to 2. Names without such a word, like "Stone of Luck"
    // above, stay at 6.
    row("Wondrous Item", "Bag of Holding", 3);
    row("Wondrous Item", "Handy Sack", 3);
    row("Wondrous Item", "Smoke Bottle", 3);
    row("Wondrous Item", "Cloak of Shadows", 2);
    row("Wondrous Items", "Robe of Stars", 2);
    row("Wondrous Item", "Boots of Leaping", 2);
    row("Wondrous Item", "Gloves of Grip", 2);
    row("Wondrous Item", "Bracers of Guard", 2);
    row("Wondrous Item", "Belt of Might", 2);
    row("Wondrous Item", "Hat of Masks", 2);
    row("Wondrous Item", "Horn of Thunder", 7);
    row("Wondrous Item", "Pipes of Rats", 7);
    row("Wondrous Item", "Lyre of Walls", 7);
    row("Wondrous Item", "Drum of Panic", 7);
    row("Wondrous Item", "Gem of Sight", 5);
    row("Wondrous Item", "Pearl of Power", 5);
    row("Wondrous Item", "Manual of Health", 1);
    row("Wondrous Item", "Tome of Thought", 1);
    row("Wondrous Item", "Libram of Gold", 1);
    row("Ammunition", "Arrows +1", 15);
    row("Weapon (arrow)", "Arrow of Slaying", 15);
    row("Arrows", "x", 15);
    row("Bolt", "x", 15);
    row("Weapons", "x", 15);
    row("Staff", "x", 13);
    row("Staffs", "x", 13);
    row("Staves", "x", 13);
    row("Stave", "x", 13);
    row("Elixir", "x", 9);
    row("Oil", "x", 9);
    row("Potions", "x", 9);
    row("Tools", "x", 4);
    row("Household", "x", 4);
    row("Shield", "x", 0);
    row("Armour", "x", 0);
    row("Armor (light)", "x", 0);
    row("Gems", "x", 5);
    row("Jewels", "x", 5);
    row("Rings", "x", 10);
    // A type that names a kind itself wins over the item's name: with the type "ring", the word
    // "Bag" does not lead to kind 3.
    row("ring", "Bag of Tricks", 10);
    row("Rod", "x", 11);
    // When a type lists several kinds, the first word decides, so this gives 11 for the rods and
    // not 13 or 14.
    row("Rods, Staves and Wands", "x", 11);
    row("Scrolls", "x", 12);
    row("Map", "x", 12);
    row("Wand", "x", 14);
    row("Books", "x", 1);
    row("Musical Instrument", "x", 7);
    row("Instruments", "x", 7);
    row("Containers", "x", 3);
    row("Pouches", "x", 3);
    row("Clothing", "x", 2);
    row("Cloaks", "x", 2);
    row("Weird Stuff", "x", 16);
    row("Potion, Elixir, Oil, Philter", "x", 9);
    row("Other (not listed here)", "x", 8);
    row("r", "x", 10);
    row("N", "x", 15);
    row("16", "x", 16);
    // A number is taken as the kind itself, even where no caption exists for it. 200 is accepted
    // and 256, the first value above one byte, matches nothing.
    row("200", "x", 200);
    row("256", "x", -1);
    row("Adventuring Gear", "Rope", -1);
    // "Armor (light)" above matches because the word comes first; here "Light" comes first, and
    // the type is not searched for a known word further on.
    row("Light Armor", "x", -1);
    row("Item", "x", -1);
    row("Spaceship", "x", -1);
}

void TestExchange::kinds()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, name);
    QFETCH(int, kind);
    // Starts at a value that is not expected in any row, so a match that forgot to set the kind
    // would show. Without a match the variable is not looked at.
    TItemKind read = 99;
    const bool matched = ImportKind(View(type), View(name), read);
    QCOMPARE(matched, kind >= 0);
    if (matched)
        QCOMPARE(int(read), kind);
    // In a file, a type that matches nothing gives "Other (not listed here)".
    TItemTable table;
    // The same pair goes through the whole CSV reader. Both fields are quoted because types such
    // as "Rods, Staves and Wands" contain commas.
    const TImportResult result = ParseCsvFile(View("name,type\r\n" + CsvQuoted(name) + ',' + CsvQuoted(type) + "\r\n"),
                                              table, QStringLiteral("in.csv"));
    QCOMPARE(table.Count(), 1);
    QCOMPARE(int(table[0].Kind), kind >= 0 ? kind : 8);
    // The fallback to kind 8 has to be reported. A row that expects kind 8 through a match counts
    // nothing, so the count tells the two cases apart.
    QCOMPARE(result.Notes.UnmatchedTypeItems(), kind >= 0 ? 0 : 1);
}

void TestExchange::importNotes()
{
    // What the reader guessed is counted for the report.
    const QByteArray csv = "name,type,price,xp\r\n"
                           "A,Gear,1 sp,\r\n"
                           "B,Gear,varies,-\r\n"
                           ",,,\r\n"
                           "C,Trinket,2.5,1\r\n"
                           "D,Ring,30 CP,\r\n"
                           ",,,\r\n"
                           "E,Gear,7 pp,\r\n";
    TItemTable table;
    const TImportResult result = ParseCsvFile(View(csv), table, QStringLiteral("in.csv"));
    QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
    // The prices 1 sp, 2.5, 30 CP and 7 pp give 0, 3, 0 and 70. Three of them were converted (1
    // sp, 30 CP, 7 pp) and three rounded (1 sp, 2.5, 30 CP); "varies" and "-" are the two cells
    // without a number. The rows that hold only commas become no items and are counted apart.
    QCOMPARE(Describe(table), QByteArray("A|8|0|0||\nB|8|0|0||\nC|8|1|3||\nD|10|0|0||\nE|8|0|70||"));
    const TImportNotes& notes = result.Notes;
    QCOMPARE(notes.ItemsRead, 5);
    // Types are collected once each, in the order they first appear, with the number of items that
    // had them: "Gear" for A, B and E, "Trinket" for C.
    QCOMPARE(notes.UnmatchedTypes.size(), std::size_t(2));
    QCOMPARE(notes.UnmatchedTypes[0].Type, AnsiString("Gear"));
    QCOMPARE(notes.UnmatchedTypes[0].Count, 3);
    QCOMPARE(int(notes.UnmatchedTypes[0].Kind), 8);
    QCOMPARE(notes.UnmatchedTypes[1].Type, AnsiString("Trinket"));
    QCOMPARE(notes.UnmatchedTypes[1].Count, 1);
    QCOMPARE(notes.ConvertedCoins, 3);
    QCOMPARE(notes.NoNumberCells, 2);
    QCOMPARE(notes.RoundedValues, 3);
    QCOMPARE(notes.EmptyRowsSkipped, 2);

    // A refused file counts nothing.
    TItemTable none;
    // The bad value stands in the last row, after five rows that read well, so this shows that
    // their counts and items are dropped with the file and not reported for an import that did not
    // happen.
    const TImportResult refused = ParseCsvFile(View(csv + "F,Gear,9e99,\r\n"), none, QStringLiteral("in.csv"));
    QVERIFY(!refused.Refused.isEmpty());
    QCOMPARE(refused.Notes.ItemsRead, 0);
    QVERIFY(refused.Notes.UnmatchedTypes.empty());
    QCOMPARE(none.Count(), 0);
}

void TestExchange::fullList()
{
    // Past the list's limit the file is read no further: the rest are left out, and said so.
    for (const bool json : {false, true}) {
        // Builds a file of MaxItems + 3 short, distinct items, so that none is left out as a
        // double and the limit alone decides. The objects in the JSON array are separated by a
        // comma before each one but the first.
        QByteArray file = json ? "[" : "name\r\n";
        for (int i = 0; i < MaxItems + 3; ++i)
            file += json ? QByteArray(i ? ", " : "") + "{\"name\": \"I" + QByteArray::number(i) + "\"}"
                         : "I" + QByteArray::number(i) + "\r\n";
        if (json)
            file += "]";
        TItemTable table;
        const TImportResult result = ReadAs(json, file, table);
        QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
        QCOMPARE(table.Count(), MaxItems);
        QCOMPARE(result.Notes.ItemsRead, MaxItems);
        QCOMPARE(result.Merge.LeftOut, 3);
        // The last item kept is the one at the limit, so the three left out come from the end of
        // the file.
        QCOMPARE(table[MaxItems - 1].Name, "I" + std::to_string(MaxItems - 1));
    }
}

void TestExchange::csvWritten()
{
    TItemTable table;
    // Covers what needs care in a CSV field: a comma and quotes in the name, an empty line in the
    // description, and two bytes that change on the way to UTF-8. Byte E9 becomes C3 A9, and byte
    // 80, the euro sign in Windows-1252, becomes E2 82 AC.
    table.Append(Item("Ring, \"Warm\"", 10, 1500, -2, "Tome p. 3", {"First line", "", "Caf\xe9 \x80"}));
    table.Append(Item("Odd", 40, 0, 0, ""));
    const std::string csv = Export(TExportFormat::Csv, table);
    // Rows end in CR LF while the lines of a description are separated by LF within the quotes.
    // Fields without special characters stay unquoted. Kind 40 has no caption, so its kind_name is
    // empty, and the number in the kind column is what carries it.
    QCOMPARE(
        QByteArray::fromStdString(csv),
        QByteArray("\xEF\xBB\xBFname,kind,kind_name,xp,gp,source,description\r\n"
                   "\"Ring, \"\"Warm\"\"\",10,Ring,1500,-2,Tome p. 3,\"First line\n\nCaf\xC3\xA9 \xE2\x82\xAC\"\r\n"
                   "Odd,40,,0,0,,\r\n"));
}

void TestExchange::jsonWritten()
{
    TItemTable table;
    table.Append(Item("A \"q\" \\ \x01", 3, 7, 8, "s\xe9", {"l1", ""}));
    table.Append(Item("B", 0, 0, 0, ""));
    const QByteArray line1 = "{\"name\": \"A \\\"q\\\" \\\\ \\u0001\", \"kind\": 3, \"xp\": 7, \"gp\": 8, "
                             "\"source\": \"s\xC3\xA9\", \"desc\": [\"l1\", \"\"]}";
    const QByteArray line2 = "{\"name\": \"B\", \"kind\": 0, \"xp\": 0, \"gp\": 0, \"source\": \"\", \"desc\": []}";
    // Both forms write the same objects. JSON Lines ends each one with LF; the array form puts
    // brackets around them and a comma between them, and an empty table gives "[]" and a line end.
    QCOMPARE(QByteArray::fromStdString(Export(TExportFormat::JsonLines, table)), line1 + '\n' + line2 + '\n');
    QCOMPARE(QByteArray::fromStdString(Export(TExportFormat::Json, table)), "[\n" + line1 + ",\n" + line2 + "\n]\n");
    QCOMPARE(QByteArray::fromStdString(Export(TExportFormat::Json, TItemTable())), QByteArray("[]\n"));
}

void TestExchange::readFields_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("items");

    QTest::newRow("csv: header as written, with BOM")
        << false
        << QByteArray("\xEF\xBB\xBFname,kind,kind_name,xp,gp,source,description\r\nA,10,Ring,5,6,src,\"l1\r\nl2\"\r\n")
        << QByteArray("A|10|5|6|src|[l1][l2]");
    // Column names are matched without regard to case: COST gives GP, Experience XP, Book the
    // source, and Text the description. The lone CR inside the quotes separates two lines.
    QTest::newRow("csv: aliases in any case and order, unknown columns ignored")
        << false << QByteArray("Notes,COST,Item,Experience,Book,Type,Text\nx,12,Wand of Mist,3,p. 9,wand,\"a\rb\"\n")
        << QByteArray("Wand of Mist|14|3|12|p. 9|[a][b]");
    // A file without any kind column gives kind 6. This differs from a kind that is present but
    // matches nothing, which gives 8 and is counted.
    QTest::newRow("csv: missing columns: kind 6, values 0, empty source")
        << false << QByteArray("name\nOnly a name\n\n") << QByteArray("Only a name|6|0|0||");
    // In the first row the unquoted caption falls apart into four fields. kind_name gets "Potion"
    // alone, which still matches, and the fields beyond the header are ignored.
    QTest::newRow("csv: kind_name stands in for a missing kind")
        << false << QByteArray("name,kind_name\nA,Potion, Elixir, Oil, Philter\nB,\"Potion, Elixir, Oil, Philter\"\n")
        << QByteArray("A|9|0|0||\nB|9|0|0||");
    QTest::newRow("csv: kinds by caption, printed name, first word, plural, letter, number")
        << false
        << QByteArray("name,kind\n1,Rings\n2,potion\n3,Weapons\n4,Books\n5,Musical Instrument\n6,r\n7,N\n8,16\n9,200\n"
                      "10,Household\n11,stave\n12,Staff\n13,scrolls\n14,\n")
        << QByteArray("1|10|0|0||\n2|9|0|0||\n3|15|0|0||\n4|1|0|0||\n5|7|0|0||\n6|10|0|0||\n7|15|0|0||\n8|16|0|0||\n"
                      "9|200|0|0||\n10|4|0|0||\n11|13|0|0||\n12|13|0|0||\n13|12|0|0||\n14|6|0|0||");
    QTest::newRow("csv: values with sign, separators and unit words")
        << false << QByteArray("name,xp,gp\nA,\"1,500\",1 500 gp\nB,-1'000,+25 GP\nC,-2147483648, 2147483647 \n")
        << QByteArray("A|6|1500|1500||\nB|6|-1000|25||\nC|6|-2147483648|2147483647||");
    QTest::newRow("csv: quoted fields with quotes, commas and line breaks; empty lines skipped")
        << false << QByteArray("name,source,description\r\n\r\n\"Say \"\"hi\"\", ok\",\"a,b\",\"x\r\n\r\ny\"\r\n")
        << QByteArray("Say \"hi\", ok|6|0|0|a,b|[x][][y]");
    // Forty more fields follow the two whose doubled quotes must be undone, so the text of those
    // two has to stay intact while the rest of the row is read.
    QTest::newRow("csv: a field with doubled quotes, then many more fields") << false
                                                                             << "name,source"
            + QByteArray(",x").repeated(40) + "\n\"A \"\"q\"\"\",\"s \"\"t\"\"\"" + QByteArray(",1").repeated(40) + "\n"
                                                                             << QByteArray("A \"q\"|6|0|0|s \"t\"|");
    QTest::newRow("csv: not UTF-8: read as Windows-1252")
        << false << QByteArray("name,source\nCaf\xe9 \x80,\xff\n") << QByteArray("Caf\xe9 \x80|6|0|0|\xff|");
    // The byte FF makes the whole file Windows-1252. There E2 80 AF is three characters and no
    // narrow no-break space, so the number ends after the 5; the single byte A0 is a no-break
    // space and gives 1000.
    QTest::newRow("csv: not UTF-8: values read as the same text in UTF-8")
        << false
        << QByteArray("name,xp,source\nA,5\xE2\x80\xAF"
                      "000,\xff\nB,1\xA0"
                      "000,s\n")
        << QByteArray("A|6|5|0|\xff|\nB|6|1000|0|s|");
    // Windows-1252 assigns no character to 81, yet U+0081 is kept as that byte and not replaced,
    // so a name with every byte value can make the round trip.
    QTest::newRow("csv: UTF-8 turned into Windows-1252")
        << false << QByteArray("name\nCaf\xC3\xA9 \xE2\x82\xAC \xC2\x81\n") << QByteArray("Caf\xe9 \x80 \x81|6|0|0||");
    // The name is cut to 80 bytes before it is tested for being blank. All that remains of this
    // one is blanks, so the row gives no item although an x stands further on.
    QTest::newRow("csv: a name blank in the 80 bytes a name holds is none")
        << false << "name\n" + QByteArray(84, ' ') + "x\nB\n"
        << QByteArray("B|6|0|0||");
    QTest::newRow("csv: names and sources cut to 80 bytes")
        << false << "name,source\n" + QByteArray(90, 'n') + ',' + QByteArray(85, 's') + '\n'
        << QByteArray(80, 'n') + "|6|0|0|" + QByteArray(80, 's') + '|';

    // The semicolon also sets the meaning of the marks in numbers: "1.500" is 1500 here, and 2,5
    // is 2.5 and rounds to 3.
    QTest::newRow("csv: semicolons separate the fields of a file whose header has no comma")
        << false << QByteArray("Name;Type;Price;Text\r\nRing of X;ring;\"1.500\";\"a;b\r\nc\"\r\nB;wand;2,5 gp;\r\n")
        << QByteArray("Ring of X|10|0|1500||[a;b][c]\nB|14|0|3||");
    QTest::newRow("csv: tabs, likewise") << false << QByteArray("name\tgp\tsource\nA\t5\ts, p. 2; 3\n")
                                         << QByteArray("A|6|0|5|s, p. 2; 3|");
    // With the comma as separator the header has the columns "name" and "x;y", a tab and "z". The
    // semicolon in the row therefore belongs to the name "A;B".
    QTest::newRow("csv: a comma anywhere in the header keeps the comma")
        << false << QByteArray("name,x;y\tz\nA;B,x;y\n") << QByteArray("A;B|6|0|0||");
    QTest::newRow("csv: a comma inside a quoted column name is not the separator")
        << false << QByteArray("\"x,y\";name\nq,r;A\n") << QByteArray("A|6|0|0||");

    QTest::newRow("json: the array that export writes")
        << true
        << QByteArray("[\n{\"name\": \"A\", \"kind\": 10, \"xp\": 5, \"gp\": 6, \"source\": \"s\", \"desc\": [\"l1\", "
                      "\"\", \"l2\"]}\n]\n")
        << QByteArray("A|10|5|6|s|[l1][][l2]");
    QTest::newRow("json: lines, keys in any case, aliases, desc as one text")
        << true
        << QByteArray("{\"Item\": \"A\", \"TYPE\": \"ring\", \"price\": \"1,200 gp\", \"text\": \"x\\ny\", \"extra\": "
                      "{\"n\": [1, {}]}}\n"
                      "{\"name\": \"B\", \"category\": 3, \"experience\": -4, \"page\": null}\n")
        << QByteArray("A|10|0|1200||[x][y]\nB|3|-4|0||");
    // Escapes are decoded to Unicode and then turned into Windows-1252: U+00E9 gives E9 and U+20AC
    // gives 80. The escaped slash is a plain slash.
    QTest::newRow("json: escapes, a control character as it stands")
        << true << QByteArray("[{\"name\": \"\\u00e9\\u20ac\\t\\\"\\/\\u0081\x01\"}]")
        << QByteArray("\xe9\x80\t\"/\x81\x01|6|0|0||");
    QTest::newRow("json: empty array") << true << QByteArray(" [ ] ") << QByteArray();
    // Shapes.
    QTest::newRow("json: records in an object's first array of objects")
        << true
        << QByteArray("{\"count\": 2, \"next\": null, \"tags\": [\"x\"], \"results\": [{\"name\": \"A\"}, "
                      "{\"name\": \"B\"}], \"more\": [{\"name\": \"C\"}]}")
        << QByteArray("A|6|0|0||\nB|6|0|0||");
    // "item" is otherwise another key for the name, as in the row with keys in any case. An array
    // of objects as its value makes it the list of records.
    QTest::newRow("json: records under \"item\", which is no name")
        << true << QByteArray("{\"item\": [{\"name\": \"A\", \"type\": \"wand\"}]}") << QByteArray("A|14|0|0||");
    QTest::newRow("json: wrapping objects one after another")
        << true << QByteArray("{\"data\": [{\"name\": \"A\"}]}\n{\"data\": [{\"name\": \"B\"}]}\n")
        << QByteArray("A|6|0|0||\nB|6|0|0||");
    // Fields in an inner object count when that object holds a name. "other" in the second record
    // has a kind but no name, so its 3 is ignored and B gets the default kind 6.
    QTest::newRow("json: fields in an object of their own")
        << true
        << QByteArray("[{\"model\": \"x.item\", \"pk\": 1, \"fields\": {\"name\": \"A\", \"cost\": \"50 sp\", "
                      "\"category\": \"Potions\"}}, {\"pk\": 2, \"other\": {\"kind\": 3}, \"fields\": {\"name\": "
                      "\"B\"}}]")
        << QByteArray("A|9|0|5||\nB|6|0|0||");
    QTest::newRow("json: two objects holding a name: neither is the fields")
        << true << QByteArray("[{\"a\": {\"name\": \"A\"}, \"b\": {\"name\": \"B\"}, \"name\": \"C\"}]")
        << QByteArray("C|6|0|0||");
    // An object in place of a value gives up its name or title, or an amount with a unit: 50 with
    // "sp" is 5, 2 with "pp" is 20, and "1,5" with "GP" is 1.5 and rounds to 2. The unit may
    // itself be an object with a name.
    QTest::newRow("json: objects as values: name, title, amount and unit")
        << true
        << QByteArray("[{\"name\": {\"title\": \"Rope\"}, \"type\": {\"index\": \"x\", \"name\": \"Tools\"}, "
                      "\"cost\": {\"quantity\": 50, \"unit\": \"sp\"}, \"source\": {\"name\": \"Book\"}}, "
                      "{\"name\": \"B\", \"price\": {\"value\": 2, \"currency\": {\"name\": \"pp\"}}}, "
                      "{\"name\": \"C\", \"price\": {\"amount\": \"1,5\", \"denomination\": \"GP\"}}]")
        << QByteArray("Rope|4|0|5|Book|\nB|6|0|20||\nC|6|0|2||");
    QTest::newRow("json: a description as an array of paragraphs")
        << true << QByteArray("[{\"name\": \"A\", \"description\": [\"First one.\", \"Second one.\"]}]")
        << QByteArray("A|6|0|0||[First one.][Second one.]");
    // A boolean is no number and leaves the value at 0. Of an array where one value belongs, the
    // first element counts.
    QTest::newRow("json: booleans and arrays where values belong")
        << true << QByteArray("[{\"name\": \"A\", \"gp\": true, \"xp\": [7, 8], \"source\": [\"S\", \"T\"]}]")
        << QByteArray("A|6|7|0|S|");
    QTest::newRow("csv: many fields with doubled quotes in one row")
        << false
        << "name,source,description,x\n\"A \"\"1\"\"\",\"S \"\"2\"\"\",\"D \"\"3\"\"\""
            + QByteArray(",\"x\"\"\"").repeated(40) + "\n"
        << QByteArray("A \"1\"|6|0|0|S \"2\"|[D \"3\"]");
    QTest::newRow("csv: a first line sep=;")
        << false << QByteArray("sep=;\r\nname;price;source\r\nA;2,5;p, 3\r\n") << QByteArray("A|6|0|3|p, 3|");
    // The sep line decides before the header is looked at. Without it the comma in "a,b" would
    // make the comma the separator, and "A,B" would be cut in two.
    QTest::newRow("csv: a first line sep=; over a header with a comma")
        << false << QByteArray("SEP=;\nname;a,b\nA,B;1\n") << QByteArray("A,B|6|0|0||");
    QTest::newRow("csv: UTF-16 little-endian with a byte-order mark")
        << false << Utf16("name,gp\r\nCaf\u00e9 \u20ac,5\r\n", false) << QByteArray("Caf\xe9 \x80|6|0|5||");
    QTest::newRow("csv: UTF-16 big-endian with a byte-order mark")
        << false << Utf16("name,gp\r\nCaf\u00e9,5\r\n", true) << QByteArray("Caf\xe9|6|0|5||");
    QTest::newRow("json: UTF-16 with a byte-order mark")
        << true << Utf16("[{\"name\": \"\u00e9\"}]", false) << QByteArray("\xe9|6|0|0||");
    // A row needs a name to become an item, however much else it holds: the third row has a price
    // and a source but only a blank as its name.
    QTest::newRow("csv: rows without a name are no items")
        << false << QByteArray("name,gp,source\r\n,,\r\nA,1,\r\n , 5,s\r\n,,\r\n") << QByteArray("A|6|0|1||");

    // Columns: by name, never by position.
    for (const auto& [header, row, item] :
         {std::tuple {"name,cost,price", "A,10,20", "A|6|0|20||"},
          std::tuple {"name,price,cost", "A,20,10", "A|6|0|20||"},
          std::tuple {"name,price,cost", "A,,10", "A|6|0|10||"}, std::tuple {"name,gp,value", "A,1,2", "A|6|0|2||"},
          std::tuple {"name,cost,gp", "A,1,2", "A|6|0|2||"},
          std::tuple {"name,category,type", "A,wand,ring", "A|10|0|0||"},
          std::tuple {"name,group,category", "A,Staffs,wands", "A|14|0|0||"},
          std::tuple {"name,group", "A,Staffs", "A|13|0|0||"},
          std::tuple {"name,Item Type", "A,Ammunition", "A|15|0|0||"},
          std::tuple {"name,item_type,kind", "A,Ammunition,ring", "A|10|0|0||"},
          std::tuple {"name,body,text,description", "A,b,t,d", "A|6|0|0||[d]"},
          std::tuple {"name,body,text", "A,b,t", "A|6|0|0||[t]"}, std::tuple {"name,body", "A,b", "A|6|0|0||[b]"},
          std::tuple {"name,desc,text", "A,,t", "A|6|0|0||[t]"},
          std::tuple {"name,document,page,book", "A,d,p,b", "A|6|0|0|b|"},
          std::tuple {"name,document,page", "A,d,p", "A|6|0|0|p|"}, std::tuple {"name,document", "A,d", "A|6|0|0|d|"},
          std::tuple {"item,name", "x,A", "A|6|0|0||"}, std::tuple {"name,experience,XP", "A,1,2", "A|6|2|0||"}}) {
        // Aliases of one field have fixed ranks, so swapping "cost" and "price" still gives the
        // price. A higher-ranked cell that is empty gives way to the next one: "A,,10" under
        // name,price,cost takes the 10.
        QTest::addRow("csv: columns %s", header) << false << QByteArray(header) + "\n" + row + "\n" << QByteArray(item);
        // The same record in JSON, keys in the same order.
        const QByteArrayList keys = QByteArray(header).split(',');
        // An index past the end of the row gives an empty text through value(i), so a short row
        // would become an empty string in the JSON record.
        const QByteArrayList values = QByteArray(row).split(',');
        QByteArray object = "{";
        for (int i = 0; i < keys.size(); ++i)
            object += (i ? ", " : "") + JsonString(keys[i]) + ": " + JsonString(values.value(i));
        QTest::addRow("json: keys %s", header) << true << object + "}" << QByteArray(item);
    }

    QTest::newRow("json: a line in desc that holds a line break is two lines")
        << true << QByteArray("{\"name\": \"A\", \"desc\": [\"a\\r\\nb\", \"\", \"c\"]}")
        << QByteArray("A|6|0|0||[a][b][][c]");
}

void TestExchange::readFields()
{
    QFETCH(bool, json);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, items);
    TItemTable table;
    const TImportResult result = ReadAs(json, file, table);
    QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
    QCOMPARE(Describe(table), items);
    // Each row starts with an empty table and distinct names, so the number added must equal the
    // number of items in the table.
    QCOMPARE(result.Merge.Added, table.Count());
    QVERIFY(ReportImport(result, QStringLiteral("in")));
    // A report only where the reader guessed.
    const TImportNotes& notes = result.Notes;
    // Repeats the reader's own conditions for a report: a file read without any guess stays
    // silent, and one with guesses gives exactly one message, however many kinds of guess it
    // holds.
    const bool guessed = !notes.UnmatchedTypes.empty() || notes.ConvertedCoins > 0 || notes.NoNumberCells > 0
        || notes.RoundedValues > 0 || notes.EmptyRowsSkipped > 0;
    QCOMPARE(m_notes.errors.size(), guessed ? 1 : 0);
}

void TestExchange::refused_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("csv: no name column") << false << QByteArray("title,kind\nA,1\n")
                                         << ImportNoNameMessage(QStringLiteral("in.csv"));
    // An empty file has no header and so no name column, which gives the same message as a header
    // without one.
    QTest::newRow("csv: empty file") << false << QByteArray() << ImportNoNameMessage(QStringLiteral("in.csv"));
    // Rows are counted from 1 with the header as row 1, so item B stands in row 3. The message
    // gives the column as the header spells it and the value as the file has it, unit included.
    QTest::newRow("csv: a value out of range in row 3")
        << false << QByteArray("name,Price\nA,5\nB,2147483648 gp\nC,7\n")
        << ImportRangeMessage(QStringLiteral("row 3"), QStringLiteral("Price"), QStringLiteral("2147483648 gp"));
    QTest::newRow("csv: below the range")
        << false << QByteArray("name,xp\nA,-2147483649\n")
        << ImportRangeMessage(QStringLiteral("row 2"), QStringLiteral("xp"), QStringLiteral("-2147483649"));
    QTest::newRow("csv: out of range once converted")
        << false << QByteArray("name,gp\nA,300000000 pp\n")
        << ImportRangeMessage(QStringLiteral("row 2"), QStringLiteral("gp"), QStringLiteral("300000000 pp"));
    QTest::newRow("json: no name key") << true << QByteArray("[{\"title\": \"A\"}]")
                                       << ImportNoNameMessage(QStringLiteral("in.json"));
    QTest::newRow("json: a value out of range in object 2")
        << true << QByteArray("{\"name\": \"A\", \"gp\": 1}\n{\"name\": \"B\", \"XP\": 1e12}\n")
        << ImportRangeMessage(QStringLiteral("object 2"), QStringLiteral("XP"), QStringLiteral("1e12"));
    // The message puts the amount and the unit together as one text, "9e9 gp", although the file
    // holds them in two keys.
    QTest::newRow("json: a value object out of range")
        << true << QByteArray("[{\"name\": \"A\", \"cost\": {\"quantity\": 9e9, \"unit\": \"gp\"}}]")
        << ImportRangeMessage(QStringLiteral("object 1"), QStringLiteral("cost"), QStringLiteral("9e9 gp"));
    // Positions are counted from 1. The first comma after the object is byte 15, and the second
    // one, where a value should begin, is byte 16.
    QTest::newRow("json: broken") << true << QByteArray("[{\"name\": \"A\"},, ]")
                                  << ImportSyntaxMessage(QStringLiteral("in.json"),
                                                         QStringLiteral("the JSON text is broken at byte 16"));
}

void TestExchange::refused()
{
    QFETCH(bool, json);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    TItemTable table;
    // One item stands in the table beforehand, so the test can tell a table that was left alone
    // from one that was emptied.
    table.Append(Item("Kept", 1, 2, 3, "s"));
    const TImportResult result = ReadAs(json, file, table);
    QCOMPARE(result.Refused, message);
    // Nothing is half-imported; what was there stays.
    QCOMPARE(Describe(table), QByteArray("Kept|1|2|3|s|"));
    QVERIFY(!ReportImport(result, QStringLiteral("in")));
    QCOMPARE(m_notes.errors, QStringList {message + QStringLiteral("\nin")});
}

void TestExchange::unknownKindsAndReplacedCharacters()
{
    TItemTable table;
    const TImportResult result
        = ParseCsvFile(View("name,kind\nA,Spaceship\nB,\xE2\x98\x83 snow\xE2\x98\x83\nC,Ring\n\xE2\x98\x83,zz\n"),
                       table, QStringLiteral("in.csv"));
    // The item names count as well: the last row's name is a single character without a
    // Windows-1252 form and becomes "?". The empty source and zero values show that nothing else
    // of the rows was taken.
    QCOMPARE(Describe(table), QByteArray("A|8|0|0||\nB|8|0|0||\nC|10|0|0||\n?|8|0|0||"));
    QCOMPARE(result.Notes.UnmatchedTypeItems(), 3);
    QCOMPARE(result.Notes.UnmatchedTypes.size(), std::size_t(3));
    QCOMPARE(result.Notes.UnmatchedTypes[1].Type, AnsiString("? snow?"));
    // Two characters were replaced in the type of B and one in the name of the last row.
    QCOMPARE(result.Replaced, 3);
    QVERIFY(ReportImport(result, QStringLiteral("in.csv")));
    // All findings go into one message, one line each: the file, the items read, the unmatched
    // types in the order they were found, then the replaced characters. The extra brackets keep
    // the commas of the list from splitting the macro's arguments.
    QCOMPARE(m_notes.errors,
             (QStringList {QStringList {QStringLiteral("in.csv"), ItemsReadLine(4),
                                        UnmatchedTypeLine(result.Notes.UnmatchedTypes[0]),
                                        UnmatchedTypeLine(result.Notes.UnmatchedTypes[1]),
                                        UnmatchedTypeLine(result.Notes.UnmatchedTypes[2]), ReplacedCharactersMessage(3)}
                               .join(QLatin1Char('\n'))}));
    QCOMPARE(
        UnmatchedTypeLine(result.Notes.UnmatchedTypes[0]),
        QStringLiteral("The type \"Spaceship\" matched no kind (1 item(s)): read as \"Other (not listed here)\"."));

    // In JSON: a surrogate pair outside Windows-1252, and a lone surrogate.
    TItemTable fromJson;
    const TImportResult json
        = ParseJsonFile(View("[{\"name\": \"a\\ud83d\\ude00b\\udc00c\"}]"), fromJson, QStringLiteral("in.json"));
    // The surrogate pair is one character and gives one "?", and the lone surrogate gives another,
    // hence a count of 2.
    QCOMPARE(Describe(fromJson), QByteArray("a?b?c|6|0|0||"));
    QCOMPARE(json.Replaced, 2);
}

void TestExchange::replacedCharactersOfWhatIsKept_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("items");
    // Counts replacements in text that ends up in an item. A description that is read first and
    // then gives way to a better-ranked one must not raise the count, or the report would name
    // losses the list does not show.
    QTest::addColumn<int>("replaced");

    // U+2603 (a snowman) has no Windows-1252 character.
    QTest::newRow("csv: a description that gives way to one of a lower rank")
        << false << QByteArray("name,text,description\nA,\xE2\x98\x83,kept\n") << QByteArray("A|6|0|0||[kept]") << 0;
    QTest::newRow("csv: the description of a row without a name")
        << false << QByteArray("name,description\n,\xE2\x98\x83\nB,b\n") << QByteArray("B|6|0|0||[b]") << 0;
    QTest::newRow("csv: the description kept")
        << false << QByteArray("name,description,text\nA,\xE2\x98\x83,b\n") << QByteArray("A|6|0|0||[?]") << 1;
    QTest::newRow("json: a description that gives way to one of a lower rank")
        << true << QByteArray("[{\"name\": \"A\", \"body\": [\"\\u2603\"], \"desc\": \"kept\"}]")
        << QByteArray("A|6|0|0||[kept]") << 0;
    QTest::newRow("json: the record's own description gives way to its fields' one")
        << true << QByteArray("[{\"pk\": 1, \"desc\": \"\\u2603\", \"fields\": {\"name\": \"A\", \"desc\": \"kept\"}}]")
        << QByteArray("A|6|0|0||[kept]") << 0;
    QTest::newRow("json: the description kept")
        << true << QByteArray("[{\"name\": \"A\", \"desc\": [\"a\\u2603\", \"\\u2603\"]}]")
        << QByteArray("A|6|0|0||[a?][?]") << 2;
}

void TestExchange::replacedCharactersOfWhatIsKept()
{
    QFETCH(bool, json);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, items);
    QFETCH(int, replaced);
    TItemTable table;
    const TImportResult result = ReadAs(json, file, table);
    QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
    QCOMPARE(Describe(table), items);
    QCOMPARE(result.Replaced, replaced);
}

void TestExchange::descriptionLimits()
{
    // A long paragraph splits after its last blank before 255, which stays at
    // the end of the line, or at 255 without one; blanks at its end go.
    const QByteArray words = QByteArray(250, 'a') + " bbbbbbbbbb";
    const QByteArray solid(300, 'c');
    TItemTable table;
    TImportResult result = ParseCsvFile(View("name,description\nA,\"" + words + "\n" + solid + "   \n  \"\n"), table,
                                        QStringLiteral("in.csv"));
    // The first paragraph has 261 bytes with its blank at offset 250, so the first line has 251
    // bytes and keeps that blank. The second has no blank among its first 255 bytes and splits
    // into 255 and 45 once its three blanks at the end are gone. The last holds blanks alone and
    // becomes an empty line.
    QCOMPARE(Describe(table),
             "A|6|0|0||[" + QByteArray(250, 'a') + " ][bbbbbbbbbb][" + QByteArray(255, 'c') + "][" + QByteArray(45, 'c')
                 + "][]");
    QCOMPARE(result.CutDescriptions, 0);

    // Over 30000 bytes: cut at the last whole line that fits, and said so.
    QByteArrayList lines(200, QByteArray(199, 'd')); // 200 bytes packed each: 150 fit
    TItemTable big;
    result = ParseJsonFile(
        View("[{\"name\": \"Big\", \"desc\": [\"" + lines.join("\", \"") + "\"]}, {\"name\": \"Small\"}]"), big,
        QStringLiteral("in.json"));
    QCOMPARE(big.Count(), 2);
    // Exactly 30000 still fits: 150 lines of 199 bytes, each with one more byte in the packed
    // form, make 150 * 200.
    QCOMPARE(big[0].DescLen(), 30000);
    QCOMPARE(UnpackDescription(big[0]).size(), std::size_t(150));
    QCOMPARE(big[1].DescLen(), 0);
    // Counts descriptions and not lines: fifty lines were dropped here, and the number is 1.
    QCOMPARE(result.CutDescriptions, 1);
    QVERIFY(ReportImport(result, QStringLiteral("in.json")));
    QCOMPARE(
        m_notes.errors,
        QStringList {QStringLiteral("in.json\n") + ItemsReadLine(2) + QLatin1Char('\n') + DescriptionsCutMessage(1)});
}

void TestExchange::descriptionCutWhereAParagraphWasSplit()
{
    // Cut where a long paragraph was split, the last line kept ends it,
    // without the blank that joined it to the next line: the description
    // reads back from every exchange format as it is stored.
    const QByteArray piece = QByteArray(202, 'd') + ' '; // 204 bytes a stored line: 147 fit
    // Two pieces have 406 bytes and do not fit in a line, so the split falls after each piece's
    // blank. 147 lines take 147 * 204 = 29988 bytes, and one more would make 30192, above the
    // limit.
    TItemTable table;
    const TImportResult result
        = ParseCsvFile(View("name,description\nA,\"" + piece.repeated(160) + "\"\n"), table, QStringLiteral("in.csv"));
    QCOMPARE(result.CutDescriptions, 1);
    const std::vector<AnsiString> lines = UnpackDescription(table[0]);
    QCOMPARE(lines.size(), std::size_t(147));
    QCOMPARE(QByteArray::fromStdString(lines.front()), piece);
    // The first line keeps its blank because the paragraph goes on, and the last one loses it
    // because the paragraph now ends there.
    QCOMPARE(QByteArray::fromStdString(lines.back()), QByteArray(202, 'd'));
    const std::vector<const TItemRec*> items {&table[0]};
    for (const TExportFormat format : {TExportFormat::Csv, TExportFormat::Json, TExportFormat::JsonLines}) {
        QStringList problems;
        const std::string bytes = ExportBytes(format, items, 0, problems);
        QVERIFY(problems.isEmpty());
        TItemTable back;
        const TImportResult again = format == TExportFormat::Csv ? ParseCsvFile(bytes, back, QStringLiteral("out"))
                                                                 : ParseJsonFile(bytes, back, QStringLiteral("out"));
        QVERIFY2(again.Refused.isEmpty(), qPrintable(again.Refused));
        QCOMPARE(back.Count(), 1);
        // Compares whole records. If the blank had stayed on the last line, the exported paragraph
        // would come back without it, and the stored bytes would differ after one round trip.
        QVERIFY(back[0] == table[0]);
    }
}

void TestExchange::mergesAsTheDataFileReader()
{
    // Leaves room for exactly two more items.
    TItemTable table;
    for (int i = 0; i < MaxItems - 2; ++i)
        table.Append(Item("Have " + std::to_string(i), 1, 0, 0, ""));
    // A double of the table, a double within the file, two that fit, two left out.
    const QByteArray csv = "name\nHave 5\nNew 1\nNew 1\nNew 2\nNew 3\nNew 4\n";
    // "Have 5" counts as a double although its kind differs, 1 in the table and 6 by default from
    // the file. "New 1" and "New 2" take the last two places, and "New 3" and "New 4" are left
    // out.
    const TImportResult result = ParseCsvFile(View(csv), table, QStringLiteral("in.csv"));
    QCOMPARE(table.Count(), MaxItems);
    QCOMPARE(QByteArray::fromStdString(table[MaxItems - 1].Name), QByteArray("New 2"));
    QCOMPARE(result.Merge.Added, 2);
    QVERIFY(result.Merge.Doubles);
    QCOMPARE(result.Merge.LeftOut, 2);
    QVERIFY(ReportImport(result, QStringLiteral("in.csv")));
    // The six rows read are two added, two doubles and two left out. Doubles and items without
    // room are reported apart, and the doubles are named.
    QCOMPARE(
        m_notes.errors,
        (QStringList {QStringLiteral("in.csv\n") + ItemsReadLine(6) + QLatin1Char('\n') + DoublesMessage()
                      + QStringLiteral("\n2 double(s) left out: \"Have 5\", \"New 1\".\n") + TableFullMessage(2)}));
}

void TestExchange::roundTrips_data()
{
    // The format travels as an int in the row and is cast back to the enum in roundTrips.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("list");
    for (const auto& [format, name] : {std::pair {TExportFormat::Csv, "CSV"}, std::pair {TExportFormat::Json, "JSON"},
                                       std::pair {TExportFormat::JsonLines, "JSON Lines"},
                                       std::pair {TExportFormat::TextImport, "text import format"}}) {
        QTest::addRow("%s, the sample", name) << int(format) << QStringLiteral("sample");
        QTest::addRow("%s, every byte value", name) << int(format) << QStringLiteral("bytes");
    }
}

void TestExchange::roundTrips()
{
    QFETCH(int, format);
    QFETCH(QString, list);
    const auto out = static_cast<TExportFormat>(format);
    const bool text = out == TExportFormat::TextImport;
    TItemTable table;
    if (list == QStringLiteral("sample")) {
        // The sample is read through the text reader and must give more than ten items, so that an
        // empty or misplaced sample file cannot let the row pass with nothing compared.
        QVERIFY(!ReadTextFileInto(QStringLiteral(HOARDEX_SAMPLE_TEXT), table).Error);
        QVERIFY(table.Count() > 10);
    } else {
        // The text import format gets the list without CR, LF, byte 26 and kinds above 16, because
        // it cannot carry them; the other formats get every byte value in the names.
        BuildEveryByteTable(table, false, text);
    }
    QStringList problems;
    const std::string bytes = Export(out, table, &problems);
    // The lists are built to be expressible in each format, so a reported problem means that the
    // exporter or the list has changed.
    QCOMPARE(problems, QStringList());
    TItemTable back;
    if (text) {
        const TTextReadResult read
            = ParseTextFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), back);
        QCOMPARE(read.NumberErrorLine, 0);
    } else {
        const TImportResult read = ReadAs(out != TExportFormat::Csv, QByteArray::fromStdString(bytes), back);
        QVERIFY2(read.Refused.isEmpty(), qPrintable(read.Refused));
        QCOMPARE(read.Replaced, 0);
        // Each kind must be recognised on the way back, the 205 of the last item included, which
        // has no caption.
        QCOMPARE(read.Notes.UnmatchedTypeItems(), 0);
    }
    // The paragraphs come back as they went, stored as the program stores
    // them (lines that ended in a blank were joined to the next and split
    // again), and the next export is the same, byte for byte.
    QCOMPARE(DescribeParagraphs(back), DescribeParagraphs(table));
    QCOMPARE(Describe(back), Describe(Restored(table)));
    // The data file's bytes cover all that the program stores of a list, so this catches
    // differences that Describe does not write down.
    QVERIFY(SerializeDataFile(back) == SerializeDataFile(Restored(table)));
    if (list == QStringLiteral("sample"))
        QVERIFY(SerializeDataFile(back) == SerializeDataFile(table)); // stored so already
    // Exporting what was read gives the same bytes, so repeated exports and imports settle after
    // the first.
    QVERIFY(Export(out, back) == bytes);
}

void TestExchange::textImportFormatProblems_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("kind");
    // Lines as they are stored. The expected text has the name, the kind's letter and word, GP,
    // XP, source and description, each ended by CR LF, then two empty lines. The item is built
    // with XP 1 and GP 2, which is why 2 comes first.
    QTest::addColumn<QByteArrayList>("desc");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("readsBackSame"); // by this program's import, not every text editor

    QTest::newRow("exact") << QByteArray("Ring") << 10 << QByteArrayList {"", "a", "", "b"}
                           << QByteArray("Ring\r\nR Ring\r\n2\r\n1\r\ns\r\n\r\na\r\n\r\nb\r\n\r\n\r\n") << QString()
                           << true;
    // An empty line cannot stand for a name, so one blank is written. It reads back as a name of
    // one blank and not as the empty one.
    QTest::newRow("empty name") << QByteArray() << 0 << QByteArrayList {}
                                << QByteArray(" \r\nA Armor\r\n2\r\n1\r\ns\r\n\r\n\r\n")
                                << QStringLiteral("\"\": a name that is empty or only blanks") << false;
    // This name is written unchanged and comes back equal, yet it is still reported: the last
    // column tells whether it reads back, which is a separate matter from the problem.
    QTest::newRow("only blanks") << QByteArray("  ") << 0 << QByteArrayList {}
                                 << QByteArray("  \r\nA Armor\r\n2\r\n1\r\ns\r\n\r\n\r\n")
                                 << QStringLiteral("\"  \": a name that is empty or only blanks") << true;
    // Two empty lines in a row end a description in this format, so they are written as one, and
    // the empty line at the end is left out.
    QTest::newRow("two empty lines in a row")
        << QByteArray("W") << 14 << QByteArrayList {"a", "", "", "b", ""}
        << QByteArray("W\r\nW Wand\r\n2\r\n1\r\ns\r\na\r\n\r\nb\r\n\r\n\r\n")
        << QStringLiteral("\"W\": a description with two empty lines in a row or empty lines at its end") << false;
    QTest::newRow("kind above 16") << QByteArray("K") << 17 << QByteArrayList {}
                                   << QByteArray("K\r\n? Unknown\r\n2\r\n1\r\ns\r\n\r\n\r\n")
                                   << QStringLiteral("\"K\": kind 17, which the text import cannot name") << false;
    // Each of the three bytes is replaced by one blank, so the item keeps its place in the file
    // but comes back with other text.
    QTest::newRow("line ends inside a line")
        << QByteArray("L\rM") << 6 << QByteArrayList {"x\ny\x1a"}
        << QByteArray("L M\r\nM Miscelenious\r\n2\r\n1\r\ns\r\nx y \r\n\r\n\r\n")
        << QStringLiteral("\"L\rM\": a line break or end-of-file character inside a line") << false;
}

void TestExchange::textImportFormatProblems()
{
    QFETCH(QByteArray, name);
    QFETCH(int, kind);
    QFETCH(QByteArrayList, desc);
    QFETCH(QByteArray, written);
    QFETCH(QString, problem);
    QFETCH(bool, readsBackSame);
    std::vector<AnsiString> lines;
    for (const QByteArray& line : desc)
        lines.push_back(line.toStdString());
    TItemTable table;
    table.Append(Item(name.toStdString(), kind, 1, 2, "s", lines));
    QStringList problems;
    // Checks the exact bytes first, so that the parse of "written" below works on what the
    // exporter really gives.
    QCOMPARE(QByteArray::fromStdString(Export(TExportFormat::TextImport, table, &problems)), written);
    QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList {problem});
    TItemTable back;
    ParseTextFile(std::span(reinterpret_cast<const std::uint8_t*>(written.constData()), std::size_t(written.size())),
                  back);
    // Even with a problem the text holds exactly one item. What is lost stays within that item and
    // does not break the list around it.
    QCOMPARE(back.Count(), 1);
    if (readsBackSame)
        QCOMPARE(Describe(back), Describe(table));
    else
        QVERIFY(Describe(back) != Describe(table));
}

void TestExchange::markdownEscapes()
{
    std::string out;
    // Characters that can start or close Markdown are escaped. The point is escaped after the
    // leading 1, where it would begin a numbered list, and left alone at the end of the sentence.
    AppendMarkdownText("1. *a* _b_ [c](d) <e> `f` # g \\ h & i | j ~ k $l$ %m% =n -o +p !q, r: s; t? u/v@w.", out);
    QCOMPARE(QByteArray::fromStdString(out),
             QByteArray("1\\. \\*a\\* \\_b\\_ \\[c\\]\\(d\\) \\<e\\> \\`f\\` \\# g \\\\ h \\& i \\| j \\~ k \\$l\\$ "
                        "\\%m\\% \\=n \\-o \\+p \\!q, r: s; t? u/v@w."));
    // The function appends, so the text has to be emptied between the cases.
    out.clear();
    // Blanks at either end, tabs and control characters are written as numeric references, since
    // Markdown would strip or change them; blanks inside the text stay as they are.
    AppendMarkdownText("  lead\ttab\x01 trail ", out);
    QCOMPARE(QByteArray::fromStdString(out), QByteArray("&#32;&#32;lead&#9;tab&#1; trail&#32;"));

    // The line under the heading names the source only when there is one.
    for (const auto& [source, line] : {std::pair {"p. 3", "Ring \\| XP: 1 \\| GP: \\-2 \\| Source: p. 3"},
                                       std::pair {"", "Ring \\| XP: 1 \\| GP: \\-2"}}) {
        out.clear();
        AppendMarkdownItem(Item("R", 10, 1, -2, source, {}), out);
        QCOMPARE(QByteArray::fromStdString(out), "## R\n\n" + QByteArray(line) + "\n\n");
    }
}

void TestExchange::paragraphsInEveryFormat_data()
{
    QTest::addColumn<QByteArrayList>("stored"); // the stored lines
    QTest::addColumn<QByteArray>("csv"); // the description field
    QTest::addColumn<QByteArray>("json"); // the desc array
    QTest::addColumn<QByteArray>("markdown"); // after the line under the heading
    QTest::addColumn<QByteArray>("text"); // the text import format's description lines, each ended by CR LF

    // Stored lines that end in a blank belong to the same paragraph as the next one, so three
    // stored lines are written as one in every format.
    QTest::newRow("display lines of an earlier version")
        << QByteArrayList {"The lantern hums ", "when danger is ", "near.", "", "It never goes out."}
        << QByteArray("\"The lantern hums when danger is near.\n\nIt never goes out.\"")
        << QByteArray("[\"The lantern hums when danger is near.\", \"\", \"It never goes out.\"]")
        << QByteArray("The lantern hums when danger is near.\n\nIt never goes out.\n\n")
        << QByteArray("The lantern hums when danger is near.\r\n\r\nIt never goes out.\r\n");
    QByteArray paragraph;
    // The sentence has 69 bytes with its blank, so the loop stops at 11 of them, 759 bytes.
    while (paragraph.size() < 700)
        paragraph += "Whoever carries it lit pauses for one breath before every rash deed. ";
    // The last blank has to go, or the paragraph would be joined to "Short one." in the row below.
    paragraph.chop(1);
    QByteArrayList split;
    for (const AnsiString& line : SplitParagraphs({paragraph.toStdString()}))
        split << QByteArray::fromStdString(line);
    // A comparison that fails here ends the function, so a change in splitting shows at once and
    // not as a puzzling mismatch in three formats.
    QCOMPARE(split.size(), 3);
    QTest::newRow("a long paragraph stored in three lines")
        << split + QByteArrayList {"Short one."} << "\"" + paragraph + "\nShort one.\""
        << "[\"" + paragraph + "\", \"Short one.\"]" << paragraph + "\\\nShort one.\n\n"
        << paragraph + "\r\nShort one.\r\n";
    // One empty line and no line at all differ in CSV, a pair of quotes against nothing, and in
    // JSON, an array with an empty text against an empty array. Markdown and the text import
    // format write nothing for either.
    QTest::newRow("one empty line") << QByteArrayList {""} << QByteArray("\"\"") << QByteArray("[\"\"]") << QByteArray()
                                    << QByteArray();
    QTest::newRow("none") << QByteArrayList {} << QByteArray() << QByteArray("[]") << QByteArray() << QByteArray();
    // A blank before an empty line joins nothing, so it is dropped and the empty line remains a
    // separator between two paragraphs.
    QTest::newRow("a blank before an empty line")
        << QByteArrayList {"Glows. ", "", "Hums."} << QByteArray("\"Glows.\n\nHums.\"")
        << QByteArray("[\"Glows.\", \"\", \"Hums.\"]") << QByteArray("Glows.\n\nHums.\n\n")
        << QByteArray("Glows.\r\n\r\nHums.\r\n");
}

// Every format writes the paragraphs, however they are stored; what it
// writes reads back as the same paragraphs, and is written again the same,
// byte for byte.
void TestExchange::paragraphsInEveryFormat()
{
    QFETCH(QByteArrayList, stored);
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, markdown);
    QFETCH(QByteArray, text);

    std::vector<AnsiString> lines;
    for (const QByteArray& line : stored)
        lines.push_back(line.toStdString());
    TItemTable table;
    table.Append(Item("Lamp", 4, 400, 1500, "p. 7", lines));
    const auto exported
        = [](TExportFormat format, const TItemTable& from) { return QByteArray::fromStdString(Export(format, from)); };
    // The expected texts around the description are the same for all rows, so a row differs only
    // in how its paragraphs are written. CSV and Markdown use the kind's full caption, while the
    // text import format uses its letter and short word.
    QCOMPARE(exported(TExportFormat::Csv, table),
             "\xEF\xBB\xBFname,kind,kind_name,xp,gp,source,description\r\n"
             "Lamp,4,Household Items & Tools,400,1500,p. 7,"
                 + csv + "\r\n");
    QCOMPARE(exported(TExportFormat::JsonLines, table),
             "{\"name\": \"Lamp\", \"kind\": 4, \"xp\": 400, \"gp\": 1500, \"source\": \"p. 7\", \"desc\": " + json
                 + "}\n");
    QCOMPARE(exported(TExportFormat::Markdown, table),
             "## Lamp\n\nHousehold Items \\& Tools \\| XP: 400 \\| GP: 1500 \\| Source: p. 7\n\n" + markdown);
    QCOMPARE(exported(TExportFormat::TextImport, table),
             "Lamp\r\nH Household\r\n1500\r\n400\r\np. 7\r\n" + text + "\r\n\r\n");

    // Paragraphs are compared and not stored lines, because an import may split them at other
    // places than the table has them.
    const QByteArray paragraphs = DescribeParagraphs(table);
    for (const TExportFormat format :
         {TExportFormat::Csv, TExportFormat::Json, TExportFormat::JsonLines, TExportFormat::TextImport}) {
        const QByteArray once = exported(format, table);
        TItemTable back;
        if (format == TExportFormat::TextImport)
            ParseTextFile(std::span(reinterpret_cast<const std::uint8_t*>(once.constData()), std::size_t(once.size())),
                          back);
        else
            QVERIFY(ReadAs(format != TExportFormat::Csv, once, back).Refused.isEmpty());
        QCOMPARE(back.Count(), 1);
        // The text import format ends a description at two empty lines: one empty line alone is none there.
        if (format == TExportFormat::TextImport && stored == QByteArrayList {""})
            QCOMPARE(back[0].DescLen(), 0);
        else
            QCOMPARE(DescribeParagraphs(back), paragraphs);
        QCOMPARE(exported(format, back), once);
        // Markdown has no reader here, so it is checked through the item that came back from
        // another format: equal paragraphs must give equal Markdown.
        QCOMPARE(exported(TExportFormat::Markdown, back), exported(TExportFormat::Markdown, table));
    }
}

void TestExchange::formatsByName()
{
    QCOMPARE(ExportFormatForName(QStringLiteral("a.CSV")), TExportFormat::Csv);
    QCOMPARE(ExportFormatForName(QStringLiteral("a.Json")), TExportFormat::Json);
    QCOMPARE(ExportFormatForName(QStringLiteral("a.jsonl")), TExportFormat::JsonLines);
    QCOMPARE(ExportFormatForName(QStringLiteral("a.md")), TExportFormat::Markdown);
    QCOMPARE(ExportFormatForName(QStringLiteral("a.TXT")), TExportFormat::TextImport);
    // An ending that is not known falls back to the plain item text on export. Only the last
    // ending counts, so "notes.csv.bak" is no CSV name.
    QCOMPARE(ExportFormatForName(QStringLiteral("Hoardex.Ind")), TExportFormat::ItemText);
    QCOMPARE(ExportFormatForName(QStringLiteral("notes.csv.bak")), TExportFormat::ItemText);
    QCOMPARE(ImportFormatForName(QStringLiteral("x.JSONL")), TImportFormat::Json);
    QCOMPARE(ImportFormatForName(QStringLiteral("x.csv")), TImportFormat::Csv);
    QCOMPARE(ImportFormatForName(QStringLiteral("x.txt")), TImportFormat::Text);
    // On import the fallback is the program's own data file, unlike the plain text on export.
    QCOMPARE(ImportFormatForName(QStringLiteral("x.dat")), TImportFormat::Data);
    QVERIFY(IsExchangeFileName(QStringLiteral("x.Csv")) && !IsExchangeFileName(QStringLiteral("x.txt")));
}

void TestExchange::specialBytesAtEveryPlace_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<int>("replaced");

    // Plain bytes are taken 16 at a time: a byte that needs a look is put
    // at every place around the first blocks of a field, with more plain
    // bytes after it.
    const QByteArray csvHead = "name,description\r\n";
    const auto csvRow = [&csvHead](const QByteArray& field) { return csvHead + "X," + field + "\r\n"; };
    const auto jsonLine = [](const QByteArray& line) { return "[{\"name\": \"X\", \"desc\": [" + line + "]}]"; };
    // The lengths lie around the multiples of 16 up to 64, so the special byte falls on the last
    // place of a block, the first of the next one and the places beside them.
    for (const int n : {0, 1, 2, 14, 15, 16, 17, 30, 31, 32, 33, 47, 48, 63, 64, 65, 66}) {
        const QByteArray p = Letters(n);
        // Starts at k, so the text after the special byte does not continue the letters before it,
        // and a block copied twice or left out shows.
        const QByteArray s = Letters(40, 'k');
        const QByteArray item = "X|6|0|0||";
        // The return type is written out because the row is returned by reference; without it the
        // lambda would return a copy, which the stream operators would fill in place of the real
        // row.
        const auto row = [n](const char* what) -> QTestData& { return QTest::addRow("%s at %d", what, n); };
        row("csv: a doubled quote") << false << csvRow(CsvQuoted(p + '"' + s)) << item + Lines({p + '"' + s}) << 0;
        row("csv: a comma in quotes") << false << csvRow(CsvQuoted(p + ',' + s)) << item + Lines({p + ',' + s}) << 0;
        row("csv: LF") << false << csvRow(CsvQuoted(p + '\n' + s)) << item + Lines({p, s}) << 0;
        row("csv: CR LF") << false << csvRow(CsvQuoted(p + "\r\n" + s)) << item + Lines({p, s}) << 0;
        row("csv: CR") << false << csvRow(CsvQuoted(p + '\r' + s)) << item + Lines({p, s}) << 0;
        row("csv: two-byte UTF-8") << false << csvRow(CsvQuoted(p + "\xC3\xA9" + s)) << item + Lines({p + "\xE9" + s})
                                   << 0;
        row("csv: three-byte UTF-8") << false << csvRow(CsvQuoted(p + "\xE2\x82\xAC" + s))
                                     << item + Lines({p + "\x80" + s}) << 0;
        // One character of four bytes gives one "?" and a count of 1, not one for each byte.
        row("csv: four-byte UTF-8, not in Windows-1252")
            << false << csvRow(CsvQuoted(p + "\xF0\x9F\x98\x80" + s)) << item + Lines({p + '?' + s}) << 1;
        row("csv: unquoted, with UTF-8") << false << csvRow(p + "\xC3\xA9" + s) << item + Lines({p + "\xE9" + s}) << 0;
        // No line end follows, so the reader meets the end of the data right after the quote, and
        // looking one byte ahead for a doubled quote must not pass it.
        row("csv: the closing quote, last in the file")
            << false << csvHead + "X," + CsvQuoted(p) << item + Lines({p}) << 0; // "" is one empty line
        // The tail is cut to ten letters to keep the name within its 80 bytes: at the longest, 66
        // + 1 + 10 = 77.
        row("csv: a doubled quote in a name") << false << "name\r\n" + CsvQuoted(p + '"' + s.left(10)) + "\r\n"
                                              << p + '"' + s.left(10) + "|6|0|0||" << 0;

        row("json: an escaped quote") << true << jsonLine('"' + p + "\\\"" + s + '"') << item + Lines({p + '"' + s})
                                      << 0;
        row("json: an escaped backslash")
            << true << jsonLine('"' + p + "\\\\" + s + '"') << item + Lines({p + '\\' + s}) << 0;
        row("json: an escaped LF") << true << jsonLine('"' + p + "\\n" + s + '"') << item + Lines({p, s}) << 0;
        row("json: escaped CR LF") << true << jsonLine('"' + p + "\\r\\n" + s + '"') << item + Lines({p, s}) << 0;
        row("json: an escaped character")
            << true << jsonLine('"' + p + "\\u00e9" + s + '"') << item + Lines({p + "\xE9" + s}) << 0;
        row("json: an escaped pair, not in Windows-1252")
            << true << jsonLine('"' + p + "\\ud83d\\ude00" + s + '"') << item + Lines({p + '?' + s}) << 1;
        row("json: two-byte UTF-8") << true << jsonLine('"' + p + "\xC3\xA9" + s + '"')
                                    << item + Lines({p + "\xE9" + s}) << 0;
        row("json: four-byte UTF-8, not in Windows-1252")
            << true << jsonLine('"' + p + "\xF0\x9F\x98\x80" + s + '"') << item + Lines({p + '?' + s}) << 1;
        row("json: a control character") << true << jsonLine('"' + p + '\x01' + s + '"')
                                         << item + Lines({p + '\x01' + s}) << 0;
        // With n = 0 this is an array holding an empty text, which is one empty line, just as with
        // the two quotes in CSV.
        row("json: the closing quote") << true << jsonLine('"' + p + '"') << item + Lines({p}) << 0;
        row("json: an escaped quote in a name")
            << true << "{\"name\": \"" + p + "\\\"" + s.left(10) + "\"}" << p + '"' + s.left(10) + "|6|0|0||" << 0;
    }
}

void TestExchange::specialBytesAtEveryPlace()
{
    QFETCH(bool, json);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, items);
    QFETCH(int, replaced);
    TItemTable table;
    const TImportResult result = ReadAs(json, file, table);
    QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
    QCOMPARE(Describe(table), items);
    QCOMPARE(result.Replaced, replaced);
}

void TestExchange::notUtf8ReadAsWindows1252_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("items");

    // A file is UTF-8 or not as a whole: one byte that is not, anywhere and
    // however late, has every text read as Windows-1252, the well-formed
    // "\xC3\xA9" of the name included.
    const QByteArray longLines = (Letters(60) + '\n').repeated(20);
    const auto csv = [](const QByteArray& header, const QByteArray& extra, const QByteArray& desc) {
        // The name shows which reading was chosen: in a UTF-8 file it is "Caf" and the one byte
        // E9, otherwise the two bytes C3 and A9 stay as they are.
        return header + "\r\nCaf\xC3\xA9," + extra + ',' + desc + "\r\n";
    };
    const QByteArray header = "name,extra,description";
    QTest::newRow("csv: UTF-8 throughout")
        << false << csv(header, "x", CsvQuoted(longLines + "d"))
        << "Caf\xE9|6|0|0||" + QByteArray("[" + Letters(60) + "]").repeated(20) + "[d]";
    QTest::newRow("csv: at the end of a long description")
        << false << csv(header, "x", CsvQuoted(longLines + "d\xFF"))
        << "Caf\xC3\xA9|6|0|0||" + QByteArray("[" + Letters(60) + "]").repeated(20) + "[d\xFF]";
    // C3 opens a character of two bytes, but a bracket follows, so the text is not UTF-8. The
    // column is unknown to the reader and still counts for the decision.
    QTest::newRow("csv: in a column that is not read")
        << false << csv(header, Letters(100) + "\xC3(", "d") << QByteArray("Caf\xC3\xA9|6|0|0||[d]");
    QTest::newRow("csv: in the header") << false << csv("name,ex\xFFtra,description", "x", "d")
                                        << QByteArray("Caf\xC3\xA9|6|0|0||[d]");
    // The name is cut to 80 bytes, the B and 79 letters, so the deciding byte itself appears in no
    // item.
    QTest::newRow("csv: in a later row") << false << csv(header, "x", "d") + "B" + Letters(200) + "\x80,,\r\n"
                                         << "Caf\xC3\xA9|6|0|0||[d]\nB" + Letters(200).left(79) + "|6|0|0||";
    // C0 80 would be a zero byte written in two. The next rows go on with forms that UTF-8 forbids
    // although their lead and following bytes look regular: ED A0 80 for U+D800 and F4 90 80 80
    // for U+110000.
    QTest::newRow("csv: an overlong form")
        << false << csv(header, "\xC0\x80", "d") << QByteArray("Caf\xC3\xA9|6|0|0||[d]");
    QTest::newRow("csv: a surrogate") << false << csv(header, "\xED\xA0\x80", "d")
                                      << QByteArray("Caf\xC3\xA9|6|0|0||[d]");
    QTest::newRow("csv: above U+10FFFF") << false << csv(header, "\xF4\x90\x80\x80", "d")
                                         << QByteArray("Caf\xC3\xA9|6|0|0||[d]");
    // Cutting the CR LF off puts the first two bytes of a three-byte character at the very end.
    // Both are kept as Windows-1252 characters of the description.
    QTest::newRow("csv: a character cut short by the file's end")
        << false << csv(header, "x", "d").chopped(2) + "\xE2\x82" << QByteArray("Caf\xC3\xA9|6|0|0||[d\xE2\x82]");

    const auto json
        = [](const QByteArray& pair) { return "[{\"name\": \"Caf\xC3\xA9\", " + pair + ", \"desc\": [\"d\"]}]"; };
    QTest::newRow("json: UTF-8 throughout") << true << json("\"extra\": \"x\"") << QByteArray("Caf\xE9|6|0|0||[d]");
    QTest::newRow("json: in a value that is not read")
        << true << json("\"extra\": {\"a\": [\"" + Letters(100) + "\xFF\"]}") << QByteArray("Caf\xC3\xA9|6|0|0||[d]");
    // Escapes name Unicode characters whatever the file's encoding is, so the raw byte E9 and the
    // escape for U+00E9 give the same byte in the name.
    QTest::newRow("json: escapes in a Windows-1252 text")
        << true << QByteArray("[{\"name\": \"Caf\xE9 \\u00e9\\u20ac\", \"k\xE9y\": \"\\u00e9\"}]")
        << QByteArray("Caf\xE9 \xE9\x80|6|0|0||");
    // A backslash before a character that forms no escape is dropped and the character is kept.
    // This must also hold for a byte above 7F.
    QTest::newRow("json: a backslash before a Windows-1252 letter")
        << true << QByteArray("[{\"name\": \"Caf\xE9\", \"desc\": [\"x \\\x9C y\"]}]")
        << QByteArray("Caf\xE9|6|0|0||[x \x9C y]");
    QTest::newRow("json: in a key") << true << json("\"ex\xFFtra\": 1") << QByteArray("Caf\xC3\xA9|6|0|0||[d]");
    QTest::newRow("json: in a later line of the description")
        << true << "[{\"name\": \"Caf\xC3\xA9\", \"desc\": [\"" + Letters(100) + "\", \"" + Letters(50) + "\xC3\"]}]"
        << "Caf\xC3\xA9|6|0|0||[" + Letters(100) + "][" + Letters(50) + "\xC3]";
}

void TestExchange::notUtf8ReadAsWindows1252()
{
    QFETCH(bool, json);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, items);
    TItemTable table;
    const TImportResult result = ReadAs(json, file, table);
    QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
    QCOMPARE(Describe(table), items);
    // Every byte has a place in Windows-1252, so reading a file that way replaces nothing.
    QCOMPARE(result.Replaced, 0);
}

void TestExchange::refusedTextAsTheFileIsRead()
{
    // A refusal quotes the field as the whole file is read: the same bytes
    // are "9e99 \u00e9" in a UTF-8 file, and "9e99 \u00c3\u00a9" where a
    // byte after the refused field, which the reader stops before, is not UTF-8.
    for (const bool json : {false, true}) {
        for (const auto& [later, text] : {std::pair {QByteArray("1"), QStringLiteral("9e99 \u00e9")},
                                          std::pair {QByteArray("\xFF"), QStringLiteral("9e99 \u00c3\u00a9")}}) {
            const QByteArray file = json
                ? "[{\"name\": \"A\", \"gp\": \"9e99 \xC3\xA9\"}, {\"name\": \"B\", \"gp\": \"" + later + "\"}]"
                : "name,gp\r\nA,9e99 \xC3\xA9\r\nB," + later + "\r\n";
            TItemTable table;
            const TImportResult result = ReadAs(json, file, table);
            QCOMPARE(result.Refused,
                     ImportRangeMessage(json ? QStringLiteral("object 1") : QStringLiteral("row 2"),
                                        QStringLiteral("gp"), text));
            // Nothing of the file is added, neither the refused item nor the one after it.
            QCOMPARE(table.Count(), 0);
        }
    }
}

void TestExchange::descriptionLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("lines");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    // A CR followed by CR LF is two line ends, so an empty line lies between. LF followed by CR in
    // the next row is two as well, since only CR LF counts as one.
    QTest::newRow("CR, CR LF") << QByteArray("a\r\r\nb") << Lines({"a", "", "b"});
    QTest::newRow("LF, CR") << QByteArray("a\n\rb") << Lines({"a", "", "b"});
    QTest::newRow("only CR LF") << QByteArray("\r\n") << Lines({"", ""});
    QTest::newRow("a line end last") << QByteArray("a\n") << Lines({"a", ""});
    QTest::newRow("255 bytes") << QByteArray(255, 'a') << Lines({QByteArray(255, 'a')});
    QTest::newRow("256 bytes") << QByteArray(256, 'a') << Lines({QByteArray(255, 'a'), "a"});
    // The blank at offset 254 is the 255th byte and still fits, so it stays at the end of the
    // first line.
    QTest::newRow("a blank at 254 ends the line")
        << QByteArray(254, 'a') + ' ' + QByteArray(10, 'b') << Lines({QByteArray(254, 'a') + ' ', QByteArray(10, 'b')});
    // The blank lies just past the 255 bytes that fit, so the line is cut without one, and the
    // blank begins the next line.
    QTest::newRow("a blank at 255 is past the limit")
        << QByteArray(255, 'a') + " bbb" << Lines({QByteArray(255, 'a'), " bbb"});
    // The split goes after the last blank that fits, even when that is the first byte, which
    // leaves a line of one blank.
    QTest::newRow("a blank only at 0") << ' ' + QByteArray(300, 'c')
                                       << Lines({" ", QByteArray(255, 'c'), QByteArray(45, 'c')});
    // 300 bytes: the first 85 groups fill a line of exactly 255 bytes and keep their last blank,
    // and the remaining 45 lose theirs at the end of the paragraph.
    QTest::newRow("words, the blank at the end gone")
        << QByteArray("ab ").repeated(100)
        << Lines({QByteArray("ab ").repeated(85), QByteArray("ab ").repeated(15).chopped(1)});
    QTest::newRow("split three times") << QByteArray(600, 'x')
                                       << Lines({QByteArray(255, 'x'), QByteArray(255, 'x'), QByteArray(90, 'x')});
    QTest::newRow("long lines between short ones")
        << "s\n" + QByteArray(300, 'y') + "\r\nt\n" + QByteArray(100, 'z') + ' ' + QByteArray(200, 'w')
        << Lines(
               {"s", QByteArray(255, 'y'), QByteArray(45, 'y'), "t", QByteArray(100, 'z') + ' ', QByteArray(200, 'w')});
}

void TestExchange::descriptionLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, lines);
    // In each form that holds a description as one text, and as one line of
    // an array, where an empty text is one empty line.
    const QByteArrayList files = {
        "name,description\r\nX," + CsvQuoted(text) + "\r\n",
        "{\"name\": \"X\", \"desc\": " + JsonString(text) + "}",
        "{\"name\": \"X\", \"desc\": [" + JsonString(text) + "]}",
    };
    // The first form is CSV and the other two are JSON. All three must give the same lines, so the
    // splitting cannot depend on how the text arrived.
    for (int form = 0; form < files.size(); ++form) {
        TItemTable table;
        const TImportResult result = ReadAs(form > 0, files[form], table);
        QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
        QCOMPARE(result.CutDescriptions, 0);
        // An empty text is one empty line in quotes or in an array, and no line as a JSON string.
        QCOMPARE(Describe(table), "X|6|0|0||" + (form != 1 && text.isEmpty() ? Lines({""}) : lines));
    }
}

void TestExchange::longLineAtTheDescriptionLimit()
{
    // 116 lines of 255 bytes take 29696 of the 30000: of a long line after
    // them, the first 255 bytes fit, the 100 after them no longer do.
    const QByteArray lines = (QByteArray(255, 'a') + '\n').repeated(116) + QByteArray(355, 'b') + "\nc";
    // Both forms that hold the description as one text are tried, and the first byte of the file
    // tells which reader to use.
    for (const QByteArray& file : {"name,description\r\nX," + CsvQuoted(lines) + "\r\n",
                                   "{\"name\": \"X\", \"desc\": " + JsonString(lines) + "}"}) {
        TItemTable table;
        const TImportResult result = ReadAs(file.startsWith('{'), file, table);
        QCOMPARE(result.CutDescriptions, 1);
        QCOMPARE(table.Count(), 1);
        const std::vector<AnsiString> stored = UnpackDescriptionBlock(table[0].Desc, false);
        QCOMPARE(stored.size(), std::size_t(117));
        QCOMPARE(stored.front(), AnsiString(255, 'a'));
        QCOMPARE(stored.back(), AnsiString(255, 'b'));
        // Each line of 255 bytes takes 256 in the packed form, 29952 in all.
        QCOMPARE(table[0].DescLen(), 117 * 256);
    }
}

void TestExchange::quotedFieldsOfOneRow()
{
    // Short fields with doubled quotes, one after another in a row: each
    // unquoted field stays whole while the next is read.
    const QByteArray csv = "name,source,kind_name\n\"a\"\"b\",\"c\"\"d\",\"e\"\"f\"\n";
    TItemTable table;
    const TImportResult result = ParseCsvFile(View(csv), table, QStringLiteral("in.csv"));
    QVERIFY(!result.Error);
    QCOMPARE(table.Count(), 1);
    // Each field has doubled quotes to undo, so a reader that put the results into one shared
    // buffer would show a later field's text here.
    QCOMPARE(QByteArray::fromStdString(table[0].Name), QByteArray("a\"b"));
    QCOMPARE(QByteArray::fromStdString(table[0].Source), QByteArray("c\"d"));
}

void TestExchange::longFields()
{
    // Fields far longer than most, in both readers: a value quoted whole in
    // the refusal, a kind that matches nothing, a name cut at 80 bytes just
    // after a character of two.
    const QByteArray value(700, '9');
    // In UTF-8 the last character to be kept takes bytes 80 and 81, but in Windows-1252 it is one
    // byte and the 80th. The cut has to count converted bytes, or the character would be split or
    // lost.
    const QByteArray name = QByteArray(79, 'n') + "\xC3\xA9" + QByteArray(300, 'm');
    for (const bool json : {false, true}) {
        TItemTable table;
        TImportResult result = ReadAs(
            json, json ? "{\"name\": \"A\", \"gp\": \"" + value + "\"}" : "name,gp\r\nA," + value + "\r\n", table);
        QCOMPARE(result.Refused,
                 ImportRangeMessage(QLatin1String(json ? "object 1" : "row 2"), QStringLiteral("gp"),
                                    QString::fromLatin1(value)));
        // The same table is used again. The refused read added nothing to it, so the item read now
        // is the only one in the comparison below.
        result = ReadAs(json,
                        json ? "{\"name\": \"" + name + "\", \"kind\": \"" + Letters(600) + "\"}"
                             : "name,kind\r\n" + name + ',' + Letters(600) + "\r\n",
                        table);
        QVERIFY2(result.Refused.isEmpty(), qPrintable(result.Refused));
        QCOMPARE(result.Notes.UnmatchedTypeItems(), 1);
        // The report keeps 80 bytes of an unmatched type, while the refusal above quotes its value
        // whole.
        QCOMPARE(result.Notes.UnmatchedTypes[0].Type, Letters(600).left(80).toStdString());
        QCOMPARE(Describe(table), QByteArray(79, 'n') + "\xE9|8|0|0||");
    }
}

void TestExchange::filesLargerThanTheUsualReadLimit_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("CSV") << false;
    QTest::newRow("JSON") << true;
}

void TestExchange::filesLargerThanTheUsualReadLimit()
{
    QFETCH(bool, json);
    // A long list's file passes the 64 MiB that other readers stop at.
    TItemTable table;
    // Twelve lines of 99 bytes come to 1200 bytes for each item, so 60000 items hold about 72
    // million bytes of descriptions, above the 67108864 of 64 MiB.
    const std::vector<AnsiString> lines(12, AnsiString(99, 'x'));
    // Packed once and copied into every record, since the descriptions are alike and only the size
    // matters.
    const std::vector<std::uint8_t> block = PackDescription(lines).Block;
    for (int i = 0; i < 60000; ++i) {
        TItemRec item;
        item.Name = "Item " + std::to_string(i);
        item.Kind = static_cast<TItemKind>(i % KindCount);
        item.XPValue = i;
        item.Desc = block;
        table.Append(item);
    }
    // The pointers are gathered after the table is complete, because adding items could move the
    // records they point to.
    std::vector<const TItemRec*> items;
    for (int i = 0; i < table.Count(); ++i)
        items.push_back(&table[i]);
    QStringList problems;
    const std::string bytes = ExportBytes(json ? TExportFormat::Json : TExportFormat::Csv, items, 2, problems);
    QVERIFY(problems.isEmpty());
    // Makes sure that the file really passes the limit; if the format grew shorter, the test would
    // otherwise pass without testing anything.
    QVERIFY(bytes.size() > DefaultReadLimit);
    QTemporaryDir dir;
    const QString path = dir.filePath(json ? QStringLiteral("big.json") : QStringLiteral("big.csv"));
    // Unlike the other tests, this one writes a real file and reads it through
    // ReadExchangeFileInto, where a limit on file size would apply. The temporary directory is
    // removed with its object at the end of the run.
    QVERIFY(!WriteExportFile(path, bytes));
    TItemTable read;
    const TImportResult result = ReadExchangeFileInto(json ? TImportFormat::Json : TImportFormat::Csv, path, read);
    QVERIFY2(!result.Error, qPrintable(result.Error.Message()));
    QCOMPARE(result.Merge.Added, table.Count());
    // Compares the whole table, so an import that stopped early or mixed up records far into the
    // file would fail.
    QVERIFY(read == table);
}

// Starts the tests with an application object that needs no display. The moc output is included
// below because a class with Q_OBJECT that is declared in a .cpp file needs its generated code in
// the same unit.
QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
