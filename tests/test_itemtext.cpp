// Tests of one item as text: kind names, the saved layout byte for byte, the text output file, the print stream.
// The text output file is created, appended to after a Ctrl-Z, and made to fail; the print stream's line, tab and
// page rules run on fixed metrics.
#include "TestFiles.h"
#include "catalogue/Description.h"
#include "catalogue/ItemRec.h"
#include "catalogue/ItemTable.h"
#include "output/ItemText.h"
#include "output/OutputSelection.h"
#include "output/PrintStream.h"
#include "output/TextOutFile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;
// Lets the type be a test data column, for addColumn and QFETCH. It must stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Lines)

namespace {

// Packs the lines into the stored form of a description, a single block of bytes. The kind is cast
// without a range check, which lets a test make a record of a kind that does not exist, such as
// 40.
TItemRec Item(const std::string& name, int kind, int xp, int gp, const std::string& source, const Lines& desc)
{
    TItemRec r;
    r.Name = name;
    r.Kind = static_cast<TItemKind>(kind);
    r.XPValue = xp;
    r.GPValue = gp;
    r.Source = source;
    r.Desc = PackDescription(std::vector<AnsiString>(desc.begin(), desc.end())).Block;
    return r;
}

// Ends every line with CR LF, the last one too, and an empty entry gives an empty line: {"a", ""}
// becomes a, CR LF, CR LF.
QByteArray Crlf(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

QByteArray Blank(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += "\r\n";
    return out;
}

// Fixed metrics: every character is as wide as the font's point size in
// device units, the font is twice its point size high, and the average
// character is avgWidth wide whatever the font. Records what is drawn.
class FixedDevice final : public TPrintDevice
{
public:
    // One DrawText call, together with the page and font in force at that moment.
    struct Drawn
    {
        int page, x, y;
        std::string text;
        int style, size;
    };

    FixedDevice(int pageWidth, int pageHeight, int avgWidth = 10)
        : m_pageWidth(pageWidth)
        , m_pageHeight(pageHeight)
        , m_avgWidth(avgWidth)
    {
    }

    void SetFont(int style, int pointSize) override
    {
        m_style = style;
        m_size = pointSize;
    }
    // At 16 points "ABCDEF" is 6 * 16 = 96 wide and 32 high. The style has no influence, so bold
    // text measures the same as regular.
    TTextExtent Measure(std::string_view text) override { return {static_cast<int>(text.size()) * m_size, 2 * m_size}; }
    int CharHeight() override { return 2 * m_size; }
    // Independent of the font, so tab stops, which are 8 average characters apart, stay at
    // multiples of 80 with the default width of 10.
    int AverageCharWidth() override { return m_avgWidth; }
    int PageWidth() override { return m_pageWidth; }
    int PageHeight() override { return m_pageHeight; }
    void DrawText(int x, int y, std::string_view text) override
    {
        // The text is copied, since the view need not stay valid after the call.
        drawn.push_back({page, x, y, std::string(text), m_style, m_size});
    }
    // Pages are numbered from 0 here, so page 1 in a trace is the second sheet.
    void NewPage() override { ++page; }

    std::vector<Drawn> drawn;
    int page = 0;

private:
    int m_pageWidth, m_pageHeight, m_avgWidth;
    int m_style = 0;
    int m_size = 10;
};

QStringList Strs(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out.push_back(QString::fromLatin1(t));
    return out;
}

// "page:x,y:text" for each drawn piece, for readable comparisons.
QStringList Trace(const FixedDevice& device)
{
    // Style and size are left out of the trace; printedItem compares those fields itself.
    QStringList out;
    for (const auto& d : device.drawn)
        out << QStringLiteral("%1:%2,%3:%4").arg(d.page).arg(d.x).arg(d.y).arg(QString::fromLatin1(d.text));
    return out;
}

// Lowers the process's file size limit for one scope and puts it back on every way out, including
// a failed check that returns early. SIGXFSZ is ignored meanwhile: its default action ends the
// process, whereas an ignored signal lets the write fail with an error the program can handle.
class RestoreFileSizeLimit
{
public:
    RestoreFileSizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~RestoreFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool Limit(rlim_t bytes)
    {
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// Qt Test runs each slot once for every row that its _data partner adds. The class has no members:
// the directory, output file, device or table a test needs is made in that test, so the rows do
// not depend on each other or on their order.
class TestItemText : public QObject
{
    Q_OBJECT

private slots:
    void kindPrintName_data();
    void kindPrintName();
    void savedText_data();
    void savedText();
    void savedTextIsNotMapped();
    void outputFile_data();
    void outputFile();
    void openFailures_data();
    void openFailures();
    void appendNeverWipesAFileItCannotOpen_data();
    void appendNeverWipesAFileItCannotOpen();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void deviceFull();
    void streamBreaksLines_data();
    void streamBreaksLines();
    void streamLineHeight();
    void tabStops_data();
    void tabStops();
    void tabPastPageEndsLine();
    void pageBreakByLineHeight_data();
    void pageBreakByLineHeight();
    void lineBelowPageStartsNewPage();
    void controlCharacters_data();
    void controlCharacters();
    void wordAfterEarlierBlankMovesDown_data();
    void wordAfterEarlierBlankMovesDown();
    void characterWiderThanPage();
    void printedItem();
    void printedItemBreaksLongName();
    void printedParagraphs();
    void itemsToOutput_data();
    void itemsToOutput();
};

void TestItemText::kindPrintName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    const char* names[] = {"Armor",        "Book",
                           "Clothing",     "Container",
                           "Household",    "Jewel",
                           "Miscelenious", "Musical Instrument",
                           "Other",        "Potion or Elixir",
                           "Ring",         "Rod",
                           "Scroll",       "Staff",
                           "Wand",         "Weapon",
                           "Weird Stuff"};
    // The position in the array is the kind's number, and the array holds 17 names. Another kind
    // needs another name here, or the loop reads past the end.
    for (int k = 0; k < KindCount; ++k)
        QTest::addRow("kind %d", k) << k << QString::fromLatin1(names[k]);
    // The nearest values outside 0 to 16 on both sides, and one far beyond; none of them may index
    // a table.
    QTest::newRow("negative") << -1 << QStringLiteral("Unknown");
    QTest::newRow("17") << 17 << QStringLiteral("Unknown");
    QTest::newRow("255") << 255 << QStringLiteral("Unknown");
}

void TestItemText::kindPrintName()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(QString::fromLatin1(KindPrintName(kind)), name);
}

// The layout these rows fix: name, kind, XP, GP and source on a line each, an empty line, the
// description as stored, then as many empty lines as "extra" says. Every line ends in CR LF, and
// an empty name or source still takes its line.
void TestItemText::savedText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("xp");
    QTest::addColumn<int>("gp");
    QTest::addColumn<QString>("source");
    QTest::addColumn<Lines>("desc");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("values and two description lines")
        << "Ring of Warmth" << 10 << 1500 << -20 << "DMG 129" << Lines {"Keeps the wearer warm.", "Up to -20 F."} << 2
        << Crlf({"Ring of Warmth", "Ring", "XP Value:  1500", "GP Value:  -20", "Page/Source:  DMG 129", "",
                 "Keeps the wearer warm.", "Up to -20 F.", "", ""});
    QTest::newRow("empty name and source")
        << "" << 6 << 0 << 0 << "" << Lines {"x"} << 1
        << Crlf({"", "Miscelenious", "XP Value:  0", "GP Value:  0", "Page/Source:  ", "", "x", ""});
    QTest::newRow("entries of three, zero and one characters")
        << "Staff of Echoes" << 13 << 7 << 8 << "p. 3" << Lines {"abc", "", "d"} << 2
        << Crlf({"Staff of Echoes", "Staff", "XP Value:  7", "GP Value:  8", "Page/Source:  p. 3", "", "abc", "", "d",
                 "", ""});
    // The two ends of the int range. The lowest is written as a subtraction because 2147483648
    // alone does not fit an int. With no description the separating empty line still comes,
    // followed by the two extra ones: three in all.
    QTest::newRow("no description") << "Plain Bag" << 3 << -2147483647 - 1 << 2147483647 << "none" << Lines {} << 2
                                    << Crlf({"Plain Bag", "Container", "XP Value:  -2147483648",
                                             "GP Value:  2147483647", "Page/Source:  none", "", "", ""});
    QTest::newRow("one blank line") << "A" << 0 << 1 << 2 << "s" << Lines {"only"} << 1
                                    << Crlf({"A", "Armor", "XP Value:  1", "GP Value:  2", "Page/Source:  s", "",
                                             "only", ""});
    // The list ends with the separating empty line, so 67 empty lines follow the source.
    QTest::newRow("sixty-six blank lines")
        << "B" << 16 << 0 << 0 << "" << Lines {} << 66
        << Crlf({"B", "Weird Stuff", "XP Value:  0", "GP Value:  0", "Page/Source:  ", ""}) + Blank(66);
    // A kind outside the table is written as "Unknown"; the write itself still succeeds.
    QTest::newRow("unknown kind") << "C" << 40 << 5 << 5 << "" << Lines {} << 1
                                  << Crlf({"C", "Unknown", "XP Value:  5", "GP Value:  5", "Page/Source:  ", "", ""});
    const std::string longName(80, 'W');
    QTest::newRow("long name stays one line") << QString::fromStdString(longName) << 1 << 0 << 0 << "" << Lines {} << 1
                                              << Crlf({QByteArray::fromStdString(longName), "Book", "XP Value:  0",
                                                       "GP Value:  0", "Page/Source:  ", "", ""});
    // The file keeps the break between stored lines, unlike paper, where printedParagraphs expects
    // the same two lines to run together.
    QTest::newRow("a paragraph over two stored lines: saved as stored")
        << "P" << 9 << 0 << 0 << "" << Lines {"Keeps the ", "wearer warm."} << 1
        << Crlf({"P", "Potion or Elixir", "XP Value:  0", "GP Value:  0", "Page/Source:  ", "", "Keeps the ",
                 "wearer warm.", ""});
    // In the file a tab stays one byte; only the print stream turns it into a tab stop.
    QTest::newRow("tab kept") << "T" << 14 << 0 << 0 << "" << Lines {"a\tb"} << 1
                              << Crlf({"T", "Wand", "XP Value:  0", "GP Value:  0", "Page/Source:  ", "", "a\tb", ""});
}

void TestItemText::savedText()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, xp);
    QFETCH(int, gp);
    QFETCH(QString, source);
    QFETCH(Lines, desc);
    QFETCH(int, extra);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.Ind"));
    TTextOutFile out;
    // The file calls return an error that counts as true when something went wrong, so the
    // negation asks for success.
    QVERIFY(!out.Create(path));
    QVERIFY(!WriteItemText(out, Item(name.toStdString(), kind, xp, gp, source.toStdString(), desc), extra));
    // Closing comes before reading back: the last bytes may be written only then, and their
    // failure is reported here.
    QVERIFY(!out.Close());
    QCOMPARE(FileBytes(path), expected);
}

void TestItemText::savedTextIsNotMapped()
{
    // 171, 174 and 248 show as other characters in the editor, never on paper or in the file.
    TItemRec r = Item("Map", 8, 0, 0, "", {});
    // Built by hand instead of through PackDescription. Each entry is a length byte followed by
    // that many bytes: three characters, then an empty entry, then the single byte 0x80. They must
    // reach the file unchanged.
    r.Desc = {3, 171, 174, 248, 0, 1, 0x80};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.Ind"));
    TTextOutFile out;
    QVERIFY(!out.Create(path));
    QVERIFY(!WriteItemText(out, r, 1));
    QVERIFY(!out.Close());
    QCOMPARE(
        FileBytes(path),
        Crlf({"Map", "Other", "XP Value:  0", "GP Value:  0", "Page/Source:  ", "", "\xAB\xAE\xF8", "", "\x80", ""}));

    // A last entry claiming more bytes than the block holds gives what is there.
    r.Desc = {2, 'o', 'k', 9, 'c', 'u'};
    // The entry claims 9 bytes but only 2 are left, so reading stops at the end of the block. The
    // last of the lines is the last description entry; the extra empty lines are not among them.
    QCOMPARE(ItemTextLines(r).back(), std::string("cu"));
}

void TestItemText::outputFile_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<bool>("append");
    QTest::addColumn<QByteArray>("after");

    // What the test appends for its one item: kind 11, no description, two extra lines, so three
    // empty lines at the end.
    const QByteArray item = Crlf({"N", "Rod", "XP Value:  1", "GP Value:  2", "Page/Source:  ", "", "", ""});
    QTest::newRow("replace an existing file") << QByteArray("old contents\r\n") << false << item;
    QTest::newRow("create a missing file") << QByteArray("<none>") << false << item;
    QTest::newRow("append to a missing file") << QByteArray("<none>") << true << item;
    QTest::newRow("append after the end") << QByteArray("old\r\n") << true << QByteArray("old\r\n") + item;
    // A Ctrl-Z at the end of the old text marks the end of the file, so it is cut off before the
    // new item is added; otherwise the item would stand behind the mark.
    QTest::newRow("append after a Ctrl-Z") << QByteArray("old\r\n\x1A") << true << QByteArray("old\r\n") + item;
    QTest::newRow("padding after the mark is cut with it")
        << QByteArray("old\r\n\x1A\r\n\0\x1A", 9) << true << QByteArray("old\r\n") + item;
    // "end" is real text behind both marks, so neither is an end mark and nothing is cut. The
    // literal is split before "end" because e is a hex digit and would be read as part of the \x
    // escape.
    QTest::newRow("text after a mark is kept") << QByteArray("old\x1A"
                                                             "middle\x1A"
                                                             "end")
                                               << true
                                               << QByteArray("old\x1A"
                                                             "middle\x1A"
                                                             "end")
            + item;
    // The run of marks and line ends at the tail is cut from its first mark on. The mark before
    // "more" has text behind it and stays.
    QTest::newRow("cut at the first mark of the padding")
        << QByteArray("text\x1Amore\x1A\x1A\r\n") << true << QByteArray("text\x1Amore") + item;
    // Only the last 128 bytes are searched for the mark. This file has 4 + 1 + 128 = 133 bytes, so
    // the search begins at offset 5, just behind the mark at offset 4.
    QByteArray farMark = QByteArray("head\x1A") + QByteArray(128, '\0');
    QTest::newRow("a mark before the last 128 bytes stays") << farMark << true << farMark + item;
    // One zero byte fewer: of 132 bytes the last 128 begin at offset 4, the mark itself, so it is
    // found and cut together with the zeros.
    QByteArray nearMark = QByteArray("head\x1A") + QByteArray(127, '\0');
    QTest::newRow("a mark 128 bytes from the end is cut") << nearMark << true << QByteArray("head") + item;
    QTest::newRow("append to an empty file") << QByteArray() << true << item;
}

void TestItemText::outputFile()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, append);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Items.IND"));
    if (before != "<none>")
        QVERIFY(WriteBytes(path, before));
    TTextOutFile out;
    QVERIFY(!OpenTextOutput(out, path, append));
    QVERIFY(!WriteItemText(out, Item("N", 11, 1, 2, "", {}), 2));
    QVERIFY(!out.Close());
    QCOMPARE(FileBytes(path), after);
}

// The code depends on the cause and not on the mode: where a name is tried both ways, replacing
// and appending give the same one. A missing directory and a regular file in the middle of the
// path share code 3.
void TestItemText::openFailures_data()
{
    QTest::addColumn<QString>("name"); // relative to a fresh directory holding the regular file "plain"
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("code");

    QTest::newRow("empty name") << QString() << false << 2;
    QTest::newRow("empty name, append") << QString() << true << 2;
    QTest::newRow("under a regular file") << QStringLiteral("plain/out.IND") << false << 3;
    QTest::newRow("under a regular file, append") << QStringLiteral("plain/out.IND") << true << 3;
    QTest::newRow("missing directory") << QStringLiteral("nowhere/out.IND") << true << 3;
    QTest::newRow("a directory") << QStringLiteral("sub") << true << 5;
}

void TestItemText::openFailures()
{
    QFETCH(QString, name);
    QFETCH(bool, append);
    QFETCH(int, code);

    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("plain")), "keep"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    TTextOutFile out;
    // An empty name is passed on as it is, because filePath would turn it into the path of the
    // directory and so test another failure.
    const TIoError error = OpenTextOutput(out, name.isEmpty() ? QString() : dir.filePath(name), append);
    QCOMPARE(error.Code, code);
    QVERIFY(!out.IsOpen());
    // Nothing goes anywhere: a write to the unopened file fails too.
    QVERIFY(out.Write("x"));
    // The regular file that stood in the way of the path must not have been changed by the
    // attempt.
    QCOMPARE(FileBytes(dir.filePath(QStringLiteral("plain"))), QByteArray("keep"));
}

void TestItemText::appendNeverWipesAFileItCannotOpen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("othersFile"); // owned by someone other than the user who saves

    // Octal modes. 0200 lets the owner write but not read, and an append has to read the end of
    // the file to look for a Ctrl-Z.
    QTest::newRow("write-only file of the user's own") << 0200 << false;
    QTest::newRow("another user's read-only file") << 0444 << true;
    QTest::newRow("another user's private file") << 0600 << true;
}

void TestItemText::appendNeverWipesAFileItCannotOpen()
{
    QFETCH(int, mode);
    QFETCH(bool, othersFile);

    QTemporaryDir dir;
    // QTemporaryDir makes a directory that only its owner can enter. Opened to all, it leaves the
    // file's own mode and owner as the sole reason for a refusal.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString path = dir.filePath(QStringLiteral("Notes.IND"));
    const QByteArray old("Old notes the game master keeps\r\n");
    QVERIFY(WriteBytes(path, old));
    const QByteArray native = QFile::encodeName(path);
    // For another user's file the owner is root, or user 1 should the unprivileged user itself be
    // 0, so the two always differ.
    const uid_t owner = othersFile ? (UnprivilegedUid() == 0 ? 1 : 0) : UnprivilegedUid();
    if (owner != ::geteuid() && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QVERIFY(::chown(native.constData(), owner, static_cast<gid_t>(owner)) == 0);
    QVERIFY(::chmod(native.constData(), static_cast<mode_t>(mode)) == 0);

    // The open has to run without root rights, because root may read and write whatever the mode
    // bits say.
    const int code = AsUnprivilegedUser([&path] {
        TTextOutFile out;
        const TIoError error = OpenTextOutput(out, path, true);
        // If the open succeeds, the item is really written, so a file opened by mistake also shows
        // in its contents and not just in the code.
        if (!error)
            WriteItemText(out, Item("Wipe", 0, 0, 0, "", {}), 1);
        out.Close();
        return error.Code;
    });
    QCOMPARE(code, 5); // "File access denied"
    // Makes the file readable again before the comparison; with mode 0200 even its owner could not
    // read it back.
    QVERIFY(::chmod(native.constData(), 0644) == 0);
    QCOMPARE(FileBytes(path), old);
}

// Crosses both ways of writing with both ways of running out of room. The rows with a limit also
// run without root; those with a small disk need the right to mount one.
void TestItemText::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("smallDisk"); // a real disk that fills up, else a file size limit

    QTest::newRow("replacing") << false << false;
    QTest::newRow("appending") << true << false;
    QTest::newRow("replacing on a full disk") << false << true;
    QTest::newRow("appending on a full disk") << true << true;
}

void TestItemText::fullDiskKeepsTheOldFile()
{
    QFETCH(bool, append);
    QFETCH(bool, smallDisk);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    // A disk of 64 KiB that the old file fills by half.
    if (smallDisk && ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("no small disk can be mounted here (that needs root)");
    // Declared after the temporary directory, so it runs before that directory is deleted, which
    // could not succeed while a disk is mounted on it. It also covers the checks that return
    // early.
    const auto unmount = qScopeGuard([&] {
        if (smallDisk)
            ::umount(folder.constData());
    });
    const QString path = dir.filePath(QStringLiteral("full.IND"));
    // 1000 lines of 34 bytes make 34000, which fits both the 40000 byte limit and the 64 KiB disk.
    const QByteArray old = QByteArray("Notes kept from the last session\r\n").repeated(1000);
    QVERIFY(WriteBytes(path, old));
    // Each written item takes 4122 bytes: 20 lines of 202, 78 for the head with its empty line,
    // and 4 for two extra lines. Under the 40000 byte limit an append passes it with the second
    // item (34000 + 2 * 4122 = 42244), a replacement with the tenth.
    const TItemRec item = Item("Wand of Many Words", 14, 10, 20, "p. 1", Lines(20, std::string(200, 'w')));
    constexpr rlim_t limit = 40000;
    // Declared outside the block because it is compared after the limit has been lifted.
    TIoError error;
    {
        // Made before the output file, so the limit still holds while the file is written and
        // closed and goes away with the end of the block.
        RestoreFileSizeLimit restore;
        if (!smallDisk)
            QVERIFY(restore.Limit(limit));
        TTextOutFile out;
        // Opening must succeed even with little room left; only the writing runs into the end of
        // it.
        QVERIFY(!OpenTextOutput(out, path, append));
        for (int written = 0; written < 20 && !error; ++written)
            error = WriteItemText(out, item, 2);
        const TIoError closed = out.Close();
        QCOMPARE(closed.Code, error.Code ? error.Code : 101); // the error sticks, or comes at the last flush
        if (!error)
            error = closed;
    }
    QCOMPARE(error.Code, 101);
    QCOMPARE(error.Message(), QStringLiteral("Disk full"));
    // The old file is whole, and nothing else is left beside it.
    QCOMPARE(FileBytes(path), old);
    // Hidden entries are listed too, so a half-written file under a dot name would also be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("full.IND")});
}

// /dev/full can be opened, but each write to it fails for lack of space. One short item may still
// sit in a buffer after WriteItemText, so the error may come from there or only from Close, and
// the first of the two is taken.
void TestItemText::deviceFull()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    TTextOutFile out;
    QVERIFY(!OpenTextOutput(out, QStringLiteral("/dev/full"), true));
    TIoError error = WriteItemText(out, Item("X", 0, 0, 0, "", {}), 1);
    const TIoError closed = out.Close();
    if (!error)
        error = closed;
    QCOMPARE(error.Message(), QStringLiteral("Disk full"));
}

// The rule these rows fix: a line takes what fits and breaks after the last blank in it; a word is
// split only if it is wider than a whole line. Each new line is the font's height plus 2 further
// down.
void TestItemText::streamBreaksLines_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("trace");

    // 16 points: characters 16 wide, lines 32 + 2 high.
    QTest::newRow("name wider than the page")
        << 100 << 16 << QStringLiteral("ABCDEFGHIJKLMN") << Strs({"0:0,0:ABCDEF", "0:0,34:GHIJKL", "0:0,68:MN"});
    QTest::newRow("exact fit stays on one line") << 96 << 16 << QStringLiteral("ABCDEF") << Strs({"0:0,0:ABCDEF"});
    // Five characters take 80 units and six take 96, one more than the page has.
    QTest::newRow("one more character breaks")
        << 95 << 16 << QStringLiteral("ABCDEF") << Strs({"0:0,0:ABCDE", "0:0,34:F"});
    // 10 points: characters 10 wide, ten to a line of 100.
    QTest::newRow("breaks after the last blank, not inside a word")
        << 100 << 10 << QStringLiteral("aaaa bbbbbbbb") << Strs({"0:0,0:aaaa ", "0:0,22:bbbbbbbb"});
    // The first ten characters end inside "three", so the line goes back to the blank after "two".
    // "three four" is exactly ten, and the blank behind it is dropped.
    QTest::newRow("words line after line") << 100 << 10 << QStringLiteral("one two three four five")
                                           << Strs({"0:0,0:one two ", "0:0,22:three four", "0:0,44:five"});
    // The ten letters fill the line, and the blank that follows is drawn on neither line.
    QTest::newRow("the blank right after what fits")
        << 100 << 10 << QStringLiteral("aaaaaaaaaa bbb") << Strs({"0:0,0:aaaaaaaaaa", "0:0,22:bbb"});
    QTest::newRow("blanks in a row") << 100 << 10 << QStringLiteral("aaaa   bbbbbbbb")
                                     << Strs({"0:0,0:aaaa   ", "0:0,22:bbbbbbbb"});
    // The word of 14 letters moves down first and is then split into 10 and 4.
    QTest::newRow("a word wider than the line is still broken")
        << 100 << 10 << QStringLiteral("aa bbbbbbbbbbbbbb") << Strs({"0:0,0:aa ", "0:0,22:bbbbbbbbbb", "0:0,44:bbbb"});
    QTest::newRow("a blank only at the start")
        << 100 << 10 << QStringLiteral(" bbbbbbbbbbbbbb") << Strs({"0:0,0: ", "0:0,22:bbbbbbbbbb", "0:0,44:bbbb"});
}

void TestItemText::streamBreaksLines()
{
    QFETCH(int, pageWidth);
    QFETCH(int, size);
    QFETCH(QString, text);
    QFETCH(QStringList, trace);

    // The page is so high that no page break can mix with the line breaks.
    FixedDevice device(pageWidth, 10000);
    TPrintStream stream(device);
    stream.SetFont(psBoldItalic, size);
    stream.Write(text.toStdString());
    QCOMPARE(Trace(device), trace);
}

// H is the line's height so far. A font raises it to its own height plus 2, but only if that
// height is above the present H: 11 points (22) leave 22 as it is, 12 points (24) make it 26.
// Ending the line adds H to Y and sets H back to 0.
void TestItemText::streamLineHeight()
{
    FixedDevice device(1000, 10000);
    TPrintStream stream(device);
    stream.SetFont(0, 10); // h 20
    stream.Write("a");
    QCOMPARE(stream.H(), 22);
    stream.SetFont(0, 11); // h 22 is not above 22
    stream.Write("b");
    QCOMPARE(stream.H(), 22);
    stream.SetFont(0, 12); // h 24
    stream.Write("c");
    QCOMPARE(stream.H(), 26);
    QCOMPARE(stream.X(), 10 + 11 + 12);
    stream.EndLine();
    QCOMPARE(stream.Y(), 26);
    QCOMPARE(stream.H(), 0);
    // A line with nothing drawn moves down by the font's height.
    stream.SetFont(0, 12);
    stream.EndLine();
    // An empty line adds the bare font height of 24, without the 2 that drawn text adds.
    QCOMPARE(stream.Y(), 26 + 24);
}

void TestItemText::tabStops_data()
{
    QTest::addColumn<int>("before"); // characters (1 unit wide each) before the tab
    QTest::addColumn<int>("x"); // where the text after it starts

    // T = 8 * 10 = 80; X becomes X + T + 1 - ((X + 1) mod T).
    QTest::newRow("at 0") << 0 << 80;
    QTest::newRow("at 10") << 10 << 80;
    QTest::newRow("at 78") << 78 << 80;
    // From 79 the formula gives 79 + 81 - (80 mod 80) = 160, so the stop at 80, only one unit
    // away, is passed over. From 78 it is 78 + 81 - 79 = 80.
    QTest::newRow("at 79") << 79 << 160;
    QTest::newRow("at 80") << 80 << 160;
    QTest::newRow("at 100") << 100 << 160;
}

void TestItemText::tabStops()
{
    QFETCH(int, before);
    QFETCH(int, x);

    FixedDevice device(1000, 1000, 10);
    TPrintStream stream(device);
    // At 1 point a character is one unit wide, so the number of characters before the tab is also
    // X.
    stream.SetFont(0, 1);
    stream.Write(std::string(static_cast<std::size_t>(before), 'i') + "\tafter");
    QVERIFY(!device.drawn.empty());
    // The last piece is taken rather than the second, because with nothing before the tab "after"
    // is the only piece drawn.
    const auto& last = device.drawn.back();
    QCOMPARE(last.text, std::string("after"));
    QCOMPARE(last.x, x);
    QCOMPARE(last.y, 0);
}

// A tab that would land beyond the page's width acts as a line end: the text after it starts at x
// 0, not at a tab stop.
void TestItemText::tabPastPageEndsLine()
{
    FixedDevice device(150, 1000, 10);
    TPrintStream stream(device);
    stream.SetFont(0, 10); // h 20, H 22
    stream.Write("0123456789\tz");
    // X 100 tabs to 160, past 150: the line ends and z starts the next one.
    QCOMPARE(Trace(device), (Strs({"0:0,0:0123456789", "0:0,22:z"})));
}

// Traced for the first row: after a, b and c, Y is 22, 44 and 66. Only 66 is above 100 - 44 = 56,
// so d opens the second page.
void TestItemText::pageBreakByLineHeight_data()
{
    QTest::addColumn<QStringList>("lines"); // "" is an empty line
    QTest::addColumn<QStringList>("trace");

    // Page 100 high, 10-point text: h 20, H 22. After a line Y > 100 - 44 starts a page.
    QTest::newRow("three text lines a page")
        << Strs({"a", "b", "c", "d", "e"}) << Strs({"0:0,0:a", "0:0,22:b", "0:0,44:c", "1:0,0:d", "1:0,22:e"});
    // An empty line moves by 20 and compares with 100 - 0.
    QTest::newRow("empty lines fill the page")
        << QStringList {QString(), QString(), QString(), QString(), QStringLiteral("a"),
                        QString(), QString(), QString(), QString(), QStringLiteral("b")}
        << Strs({"0:0,80:a", "1:0,80:b"});
    // Five empty lines bring Y to 100, which is not above 100; the sixth makes it 120 and starts
    // the page.
    QTest::newRow("the sixth empty line starts a page")
        << QStringList {QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("a")}
        << Strs({"1:0,0:a"});
}

void TestItemText::pageBreakByLineHeight()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, trace);

    FixedDevice device(1000, 100);
    TPrintStream stream(device);
    stream.SetFont(0, 10);
    for (const QString& line : lines) {
        // Writing an empty text draws nothing and leaves H at 0, so the EndLine that follows moves
        // by the font's height alone.
        stream.Write(line.toStdString());
        stream.EndLine();
    }
    QCOMPARE(Trace(device), trace);
}

void TestItemText::lineBelowPageStartsNewPage()
{
    // Five empty lines leave Y at 100, which passes the page-end test (not
    // above 100); a line drawn there would fall off the page.
    FixedDevice device(1000, 100);
    TPrintStream stream(device);
    stream.SetFont(0, 10);
    for (int i = 0; i < 5; ++i)
        stream.EndLine();
    QCOMPARE(stream.Y(), 100);
    QCOMPARE(device.page, 0);
    // The stream also checks for room before it draws: at Y 100 the page is used up, so the new
    // page starts with this text and not with the line end before it.
    stream.Write("kept");
    QCOMPARE(Trace(device), Strs({"1:0,0:kept"}));
    // Pages counts the sheets, starting with 1, while the device's page number starts with 0.
    QCOMPARE(stream.Pages(), 2);
}

void TestItemText::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("trace");

    QTest::newRow("form feed starts a page") << QStringLiteral("ab\fcd") << Strs({"0:0,0:ab", "1:0,0:cd"});
    // The text after a carriage return goes on at x 20, behind "ab", instead of returning to 0.
    // That is why CR LF ends just one line.
    QTest::newRow("carriage return does nothing else") << QStringLiteral("ab\rcd") << Strs({"0:0,0:ab", "0:20,0:cd"});
    QTest::newRow("line feed ends the line") << QStringLiteral("ab\ncd") << Strs({"0:0,0:ab", "0:0,22:cd"});
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd") << Strs({"0:0,0:ab", "0:0,22:cd"});
}

void TestItemText::controlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, trace);

    FixedDevice device(1000, 1000);
    TPrintStream stream(device);
    stream.SetFont(0, 10);
    stream.Write(text.toStdString());
    QCOMPARE(Trace(device), trace);
}

void TestItemText::wordAfterEarlierBlankMovesDown_data()
{
    QTest::addColumn<QStringList>("pieces"); // written one after the other on one line
    QTest::addColumn<QStringList>("trace");

    // Page 100 wide, 10 points: ten characters a line.
    QTest::newRow("caption and value") << Strs({"Source:  ", "Tomeofages"})
                                       << Strs({"0:0,0:Source:  ", "0:0,22:Tomeofages"});
    // Only one character fits behind the 90 units of the caption, so the value moves down. There
    // ten characters would end inside "ages", and the line breaks after "of ".
    QTest::newRow("value with blanks") << Strs({"Source:  ", "Tome of ages"})
                                       << Strs({"0:0,0:Source:  ", "0:0,22:Tome of ", "0:0,44:ages"});
    // The line so far holds no blank to break at, so the three characters that fit in the
    // remaining 30 units are drawn and the word is split.
    QTest::newRow("no blank before: broken where it must be")
        << Strs({"Source:", "Tomeofages"}) << Strs({"0:0,0:Source:", "0:70,0:Tom", "0:0,22:eofages"});
    // The tab moves X to 80, leaving room for two of the six characters. A tab counts as a blank
    // here, so the word moves down whole.
    QTest::newRow("after a tab") << Strs({"ab\tcdefgh"}) << Strs({"0:0,0:ab", "0:0,22:cdefgh"});
    // The word moves down although it is too wide for any line; it is split only there, after ten
    // characters.
    QTest::newRow("a word wider than a line after a blank")
        << Strs({"Source: ", "abcdefghijkl"}) << Strs({"0:0,0:Source: ", "0:0,22:abcdefghij", "0:0,44:kl"});
}

void TestItemText::wordAfterEarlierBlankMovesDown()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, trace);

    FixedDevice device(100, 10000, 10);
    TPrintStream stream(device);
    stream.SetFont(0, 10);
    // Each piece is a separate Write, so the stream has to remember between calls that the line
    // ended in a blank.
    for (const QString& piece : pieces)
        stream.Write(piece.toStdString());
    QCOMPARE(Trace(device), trace);
}

void TestItemText::characterWiderThanPage()
{
    // Not even one character fits: each is drawn on a line of its own, and
    // the stream does not start line after line for ever.
    FixedDevice device(5, 1000);
    TPrintStream stream(device);
    stream.SetFont(0, 10);
    stream.Write("xyz");
    QCOMPARE(Trace(device), (Strs({"0:0,0:x", "0:0,22:y", "0:0,44:z"})));

    // At the end of a line that cannot take one more character, the line ends.
    FixedDevice narrow(25, 1000);
    TPrintStream second(narrow);
    second.SetFont(0, 10);
    // "ab" takes 20 of the 25 units, and no further character of 10 fits. The second Write must
    // end the line first instead of drawing past the edge.
    second.Write("ab");
    second.Write("cd");
    QCOMPARE(Trace(narrow), (Strs({"0:0,0:ab", "0:0,22:cd"})));
}

void TestItemText::printedItem()
{
    FixedDevice device(1000, 10000);
    TPrintStream stream(device);
    // The three entries bring a plain line, an empty one and one with a tab; the 2 asks for two
    // empty lines at the end.
    PrintItem(stream, Item("Ring of Warmth", 10, 1500, -20, "DMG", {"abc", "", "d\te"}), 2);

    // Caption and value are separate pieces on one line, so a value's x is the width of its
    // caption: 11 characters of 10 units give 110, and the 14 of "Page/Source:  " give 140.
    struct Expect
    {
        const char* text;
        int style, size, x, y;
    };
    // Heights: 16 pt 34, 11 pt 24, 10 pt 22; empty lines 24 (12 pt) and 22 (11 pt).
    const Expect expected[] = {
        {"Ring of Warmth", psBoldItalic, 16, 0, 0},
        {"Ring", psBoldItalic, 11, 0, 34},
        {"XP Value:  ", psBoldItalic, 10, 0, 58},
        {"1500", psRegular, 10, 110, 58},
        {"GP Value:  ", psBoldItalic, 10, 0, 80},
        {"-20", psRegular, 10, 110, 80},
        {"Page/Source:  ", psBoldItalic, 10, 0, 102},
        {"DMG", psRegular, 10, 140, 102},
        {"abc", psRegular, 11, 0, 148}, // after the 12-point empty line: 124 + 24
        {"d", psRegular, 11, 0, 194}, // after the empty entry: 172 + 22
        {"e", psRegular, 11, 80, 194}, // the tab stop at 8 average characters
    };
    // Compared before the loop, since a mismatch ends the test here and the loop then cannot index
    // past the drawn pieces.
    QCOMPARE(device.drawn.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& d = device.drawn[i];
        QCOMPARE(d.text, std::string(expected[i].text));
        QCOMPARE(d.style, expected[i].style);
        QCOMPARE(d.size, expected[i].size);
        QCOMPARE(d.x, expected[i].x);
        QCOMPARE(d.y, expected[i].y);
    }
    // The two blank lines at 12 points follow the last description line.
    QCOMPARE(stream.Y(), 194 + 24 + 24 + 24);
}

// On paper a description is its paragraphs: stored lines that end in a
// blank go on in the next, and the page's width alone breaks the lines.
void TestItemText::printedParagraphs()
{
    FixedDevice device(1000, 10000);
    TPrintStream stream(device);
    // 11-point characters are 11 wide: 90 fit on a line of 1000.
    const std::string words = "Whoever carries it lit pauses for one breath before every rash deed, and so does every ";
    // "Keeps the " ends in a blank and joins the next entry; the empty entry separates paragraphs.
    // The long line has 87 characters and makes 100 with "hound nearby.". Of these 90 fit, and the
    // last blank among them is the 87th, so the break falls where the stored line ended.
    PrintItem(stream, Item("Lamp", 4, 0, 0, "", {"Keeps the ", "wearer warm.", "", words, "hound nearby."}), 1);
    // Pairs of text and y also show that a joined paragraph is drawn in one piece, not one piece
    // for each stored line.
    std::vector<std::pair<std::string, int>> description; // text and y of what is drawn after the head lines
    const int first = 148; // after the 12-point empty line, as in printedItem
    for (const FixedDevice::Drawn& d : device.drawn)
        if (d.y >= first)
            description.emplace_back(d.text, d.y);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Keeps the wearer warm.", first},
        {words, first + 24 + 22}, // after the empty line: the words up to the last blank that fits
        {"hound nearby.", first + 24 + 22 + 24},
    };
    QCOMPARE(description, expected);
}

void TestItemText::printedItemBreaksLongName()
{
    // 600 / 16 is 37.5, so 37 characters fit. The name has no blank to break at and splits into
    // 37, 37 and 6.
    FixedDevice device(600, 10000);
    TPrintStream stream(device);
    const std::string name(80, 'N');
    PrintItem(stream, Item(name, 1, 0, 0, "", {}), 1);
    // 16-point characters are 16 wide: 37 fit in 600, the other 43 make the second line... and a third.
    QCOMPARE(device.drawn[0].text, std::string(37, 'N'));
    QCOMPARE(device.drawn[1].text, std::string(37, 'N'));
    QCOMPARE(device.drawn[2].text, std::string(6, 'N'));
    QCOMPARE(device.drawn[1].y, 34);
    QCOMPARE(device.drawn[3].text, std::string("Book"));
    // The kind follows below all three lines of the name, at 3 * 34 = 102.
    QCOMPARE(device.drawn[3].y, 3 * 34);
}

void TestItemText::itemsToOutput_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("items");

    // The table: Orb, Rod, Orb, Cup, Wand (index 0..4).
    const QStringList listed {QStringLiteral("Cup"), QStringLiteral("Orb"), QStringLiteral("Orb"),
                              QStringLiteral("Rod")};
    // The whole table comes in its own order; neither the current item nor the list plays a part.
    QTest::newRow("Full: the whole table, listed or not") << int(osFull) << 1 << listed << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("Current") << int(osCurrent) << 3 << listed << QList<int> {3};
    // The last index is 4, so 5 is the first one outside. The result is empty, without falling
    // back to another item.
    QTest::newRow("Current outside the table") << int(osCurrent) << 5 << listed << QList<int> {};
    QTest::newRow("Current below the table") << int(osCurrent) << -1 << listed << QList<int> {};
    // The order is that of the list, not of the table: Cup is 3 and Rod is 1. Both lines "Orb"
    // lead to record 2, the later of the two with that name, so it comes out twice and record 0
    // not at all.
    QTest::newRow("Minimized: the lines, twins both to the last record")
        << int(osListed) << 0 << listed << QList<int> {3, 2, 2, 1};
    QTest::newRow("Minimized: a line no record has is left out")
        << int(osListed) << 0 << QStringList {QStringLiteral("Wand"), QStringLiteral("Staff")} << QList<int> {4};
    QTest::newRow("Minimized: an empty list") << int(osListed) << 0 << QStringList {} << QList<int> {};
    // 7 is none of the three scopes named above, and the listed lines decide what comes out.
    QTest::newRow("another tag counts as Minimized") << 7 << 0 << QStringList {QStringLiteral("Rod")} << QList<int> {1};
}

void TestItemText::itemsToOutput()
{
    QFETCH(int, scope);
    QFETCH(int, current);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, items);

    TItemTable table;
    // Appending in this order gives the indices 0 to 4 that the rows refer to.
    for (const char* name : {"Orb", "Rod", "Orb", "Cup", "Wand"})
        table.Append(Item(name, 6, 0, 0, std::string(), {}));
    const std::vector<int> got = ItemsToOutput(table, scope, current, lines);
    QCOMPARE(QList<int>(got.begin(), got.end()), items);
}

// No GUI application is needed, because FixedDevice takes the place of a real printer and its
// fonts.
QTEST_GUILESS_MAIN(TestItemText)
#include "test_itemtext.moc"
