// The one way a file is opened: every format by the same rules, into a table or the program's list, and its report.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "TestNotifier.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ListHistory.h"
#include "catalogue/Notify.h"
#include "files/DataFile.h"
#include "files/LastFile.h"
#include "files/OpenFile.h"
#include "files/RecoveryCopy.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

TItemRec Item(const AnsiString& name, int kind = 6)
{
    TItemRec item;
    item.Name = name;
    item.Kind = static_cast<TItemKind>(kind);
    item.Shown = true;
    return item;
}

// Names in table order, so a comparison checks the order of the items as well as which ones are
// there.
QByteArrayList Names(const TItemTable& table)
{
    QByteArrayList names;
    for (int i = 0; i < table.Count(); ++i)
        names << QByteArray::fromStdString(table[i].Name);
    return names;
}

// The items, a name given twice, in a file of each format.
bool WriteItems(const QString& path, const QStringList& names)
{
    // The format comes from the file's name, by the same function the tests use to open it, so
    // both sides agree. Names are written as they are, without quoting or escaping, so they must
    // hold no comma, quote or line break.
    switch (ImportFormatForName(path)) {
    case TImportFormat::Data: {
        TItemTable table;
        for (const QString& name : names)
            table.Append(Item(name.toStdString()));
        // The result of the write counts as true on failure, hence the negation: WriteItems
        // returns true when the file was written.
        return !WriteDataFileFrom(table, path);
    }
    case TImportFormat::Text: {
        QByteArray text;
        // One record is seven lines: the name, "M", "1", "2", "src" and two empty ones. The empty
        // lines belong to the record, so the next name starts right after them.
        for (const QString& name : names)
            text += name.toLatin1() + "\r\nM\r\n1\r\n2\r\nsrc\r\n\r\n\r\n";
        return WriteBytes(path, text);
    }
    case TImportFormat::Csv: {
        QByteArray csv = "name,kind\r\n";
        for (const QString& name : names)
            csv += name.toLatin1() + ",M\r\n";
        return WriteBytes(path, csv);
    }
    case TImportFormat::Json: {
        QByteArrayList records;
        for (const QString& name : names)
            records << "{\"name\": \"" + name.toLatin1() + "\"}";
        // JSON Lines takes one object per line, plain JSON an array of the same objects. Orb and
        // Lute become two lines in a .jsonl file, and one bracketed list with a comma between them
        // in a .json file.
        return WriteBytes(
            path, path.endsWith(QStringLiteral(".jsonl")) ? records.join('\n') + '\n' : '[' + records.join(", ") + ']');
    }
    case TImportFormat::RecoveryCopy:
        break; // never chosen by a name
    }
    return false;
}

} // namespace

// Opens files through ReadItemFile, into a table of the test's own, or through OpenIntoList, into
// the program's list. Messages go to a recorder instead of a box, so a test can compare their
// exact text and number. The list, the remembered file and the notifier are shared by the whole
// program, so init() and cleanup() reset them around each data row.
class TestOpenFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyFormatByOneRule_data();
    void everyFormatByOneRule();
    void intoTheList_data();
    void intoTheList();
    void failedOpenLeavesTheList_data();
    void failedOpenLeavesTheList();
    void doubtfulDataFile_data();
    void doubtfulDataFile();
    void beforeReadCanStop();
    void mergePastTheLimit_data();
    void mergePastTheLimit();
    void restoreRecoveryCopy_data();
    void restoreRecoveryCopy();
    void reportLines_data();
    void reportLines();
    void limitedLines_data();
    void limitedLines();
    void reportStopsAtTwentyLines();
    void doublesNamedFirstTen();
    void messagesNameTheFileOnce_data();
    void messagesNameTheFileOnce();

private:
    // Registered by address in init() and withdrawn in cleanup(), so the program holds no pointer
    // to it between tests.
    RecordingNotifier m_notes;
    // A new directory for each data row. Resetting the pointer deletes the directory with the
    // files in it, so no row finds a file left by another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOpenFile::init()
{
    // Qt Test calls this before each data row, not once per test function. The tests count history
    // steps and compare LastFile() with an empty name, so both must start afresh here.
    NewCatalogue();
    ForgetLastFile();
    m_notes.Clear();
    SetNotifier(&m_notes);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestOpenFile::cleanup()
{
    SetNotifier(nullptr);
    NewCatalogue();
    m_dir.reset();
}

void TestOpenFile::everyFormatByOneRule_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("keepsOwnDoubles"); // into an empty table

    QTest::newRow("data file") << QStringLiteral("in.dat") << false;
    // The upper-case ending, like "in.CSV" further down, checks that the format is found whatever
    // the case of the letters.
    QTest::newRow("text import") << QStringLiteral("in.TXT") << true;
    QTest::newRow("CSV") << QStringLiteral("in.csv") << false;
    QTest::newRow("JSON") << QStringLiteral("in.json") << false;
    QTest::newRow("JSON Lines") << QStringLiteral("in.jsonl") << false;
}

// Whatever the format, a file's items join a table after its own, a name the
// table holds left out and named in the result; only the text import into an
// empty table keeps a name its file gives twice, as that format always has.
void TestOpenFile::everyFormatByOneRule()
{
    QFETCH(QString, file);
    QFETCH(bool, keepsOwnDoubles);
    const QString path = m_dir->filePath(file);
    QVERIFY(WriteItems(path, {QStringLiteral("Boots"), QStringLiteral("Cloak"), QStringLiteral("Boots")}));

    TItemTable fresh;
    // The file gives Boots, Cloak, Boots. Into an empty table the text import takes all three and
    // counts no double; the other formats take two and count one.
    const TOpenResult first = ReadItemFile(path, ImportFormatForName(path), fresh);
    QVERIFY(first.Taken());
    QCOMPARE(first.Path, path);
    QCOMPARE(Names(fresh),
             keepsOwnDoubles ? QByteArrayList({"Boots", "Cloak", "Boots"}) : QByteArrayList({"Boots", "Cloak"}));
    QCOMPARE(first.Doubles, keepsOwnDoubles ? 0 : 1);

    TItemTable list;
    list.Append(Item("Axe"));
    list.Append(Item("Cloak"));
    const TOpenResult added = ReadItemFile(path, ImportFormatForName(path), list);
    QVERIFY(added.Taken());
    // Cloak is already in the list and stays out. The first Boots joins, which makes the second a
    // double of an item added a moment before: one added, two doubles, named in the order of the
    // file. The text import does the same here, because the table was not empty.
    QCOMPARE(Names(list), (QByteArrayList {"Axe", "Cloak", "Boots"}));
    QCOMPARE(added.Added, 1);
    QCOMPARE(added.Doubles, 2);
    QCOMPARE(added.DoubleNames, (std::vector<AnsiString> {"Cloak", "Boots"}));
    // Only the second result is reported, so exactly one message is expected. The line with the
    // doubles ends it, as no line about a full table follows.
    QVERIFY(ReportOpen(added));
    QCOMPARE(m_notes.messages.size(), 1);
    QVERIFY2(m_notes.messages[0].endsWith(QStringLiteral("\n2 double(s) left out: \"Cloak\", \"Boots\".")),
             qPrintable(m_notes.messages[0]));
}

void TestOpenFile::intoTheList_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("steps"); // in the list's history

    // The list holds Axe before the open. Start and Replace drop it and take the file's two items;
    // Add keeps it in front of them.
    const QByteArrayList replaced {"Orb", "Lute"};
    const QByteArrayList added {"Axe", "Orb", "Lute"};
    for (const char* file : {"in.dat", "in.txt", "in.CSV", "in.json", "in.jsonl"}) {
        // The modes differ in what they leave behind. Start makes no history step, Replace makes
        // one that can be undone, and neither counts as a change, since the list then equals its
        // file. Add makes a step and leaves the list changed.
        QTest::addRow("%s, at start", file)
            << QString::fromLatin1(file) << int(TOpenMode::Start) << replaced << false << 0;
        QTest::addRow("%s, replacing", file)
            << QString::fromLatin1(file) << int(TOpenMode::Replace) << replaced << false << 1;
        QTest::addRow("%s, adding", file) << QString::fromLatin1(file) << int(TOpenMode::Add) << added << true << 1;
    }
}

void TestOpenFile::intoTheList()
{
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(QByteArrayList, names);
    QFETCH(bool, changed);
    QFETCH(int, steps);
    const QString path = m_dir->filePath(file);
    QVERIFY(WriteItems(path, {QStringLiteral("Orb"), QStringLiteral("Lute")}));
    // Appended straight to the table and not through the history, so the steps counted below come
    // from the open alone.
    Catalogue().Items.Append(Item("Axe"));
    Catalogue().CurrentFileName = m_dir->filePath(QStringLiteral("list.dat"));

    const TOpenResult result = OpenIntoList(Catalogue(), path, ImportFormatForName(path), static_cast<TOpenMode>(mode));
    QVERIFY(result.Taken());
    QCOMPARE(Names(Catalogue().Items), names);
    // Added to, the list keeps its file.
    const bool adding = mode == int(TOpenMode::Add);
    QCOMPARE(Catalogue().CurrentFileName, adding ? m_dir->filePath(QStringLiteral("list.dat")) : path);
    QCOMPARE(Catalogue().TableChanged(), changed);
    QCOMPARE(Catalogue().History().Stack().count(), steps);
    // Only a file that becomes the list's own is remembered as the last file. An added one leaves
    // the remembered name as init() set it, empty.
    QCOMPARE(LastFile(), adding ? QString() : path);
    // The history knows the file's print after all three modes, so also for a file that was only
    // added.
    QVERIFY(Catalogue().History().SeenPrint(path));
    QCOMPARE(m_notes.messages, QStringList()); // nothing to tell
}

void TestOpenFile::failedOpenLeavesTheList_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("message"); // before the file's name

    QTest::newRow("missing data file") << QStringLiteral("none.dat") << QByteArray()
                                       << QStringLiteral("File not found.");
    QTest::newRow("missing text file") << QStringLiteral("none.txt") << QByteArray()
                                       << QStringLiteral("File not found.");
    // This file exists and can be read but holds nothing except empty lines. That is refused with
    // its own message, not taken as an empty list, which would wipe the items on a replace.
    QTest::newRow("text file without an item")
        << QStringLiteral("blank.txt") << QByteArray("\r\n\r\n") << NoItemMessage();
    // The header has a column "title" but none called "name", so the whole file is refused
    // although it has a row.
    QTest::newRow("refused CSV") << QStringLiteral("bad.csv") << QByteArray("title\r\nOrb\r\n")
                                 << ImportNoNameMessage(QString());
}

void TestOpenFile::failedOpenLeavesTheList()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(file);
    if (!bytes.isEmpty())
        QVERIFY(WriteBytes(path, bytes));
    for (const TOpenMode mode : {TOpenMode::Start, TOpenMode::Replace, TOpenMode::Add}) {
        // Set again for each mode, because a failed Start or Replace leaves the path in
        // CurrentFileName. The history and the last file are not reset: they must stay untouched
        // through all three failures.
        Catalogue().CurrentFileName = QStringLiteral("list.dat");
        Catalogue().Items.Clear();
        Catalogue().Items.Append(Item("Axe"));
        m_notes.messages.clear();
        const TOpenResult result = OpenIntoList(Catalogue(), path, ImportFormatForName(path), mode);
        QVERIFY(!result.Taken());
        QCOMPARE(Names(Catalogue().Items), QByteArrayList {"Axe"});
        QCOMPARE(Catalogue().History().Stack().count(), 0);
        // An error puts the message first and the file on the second line, the reverse of a
        // report, which begins with the file.
        QCOMPARE(m_notes.messages, QStringList {message + QLatin1Char('\n') + QDir::toNativeSeparators(path)});
        // A save proposes the file the user named for the list, not one to add.
        QCOMPARE(Catalogue().CurrentFileName, mode == TOpenMode::Add ? QStringLiteral("list.dat") : path);
    }
    // Checked once after the loop, so it covers the failures of all three modes together.
    QCOMPARE(LastFile(), QString());
}

void TestOpenFile::doubtfulDataFile_data()
{
    QTest::addColumn<int>("answer"); // -1: nobody asked (the tool)
    QTest::newRow("nobody asked: read as it is, and said") << -1;
    QTest::newRow("asked, taken") << 1;
    QTest::newRow("asked, declined") << 0;
}

void TestOpenFile::doubtfulDataFile()
{
    QFETCH(int, answer);
    const QString path = Fixture("mostly_damaged.dat");
    TOpenQuestions questions;
    int asked = 0;
    // For -1 the callback stays unset, which stands for a caller with nobody to ask. The open then
    // goes ahead on its own and has to mention the doubt in its report.
    if (answer >= 0)
        questions.TakeDoubtfulFile = [&](const QString& file, const TOpenResult& read) {
            ++asked;
            // The callback checks its arguments too: the file must arrive with 3 of 5 blocks
            // counted as damaged. With other values it would decline, and the "taken" row would
            // fail on result.Declined.
            return file == path && read.Damaged == 3 && read.Blocks == 5 && answer == 1;
        };
    Catalogue().Items.Append(Item("Axe"));
    Catalogue().CurrentFileName = QStringLiteral("list.dat");
    const TOpenResult result = OpenIntoList(Catalogue(), path, TImportFormat::Data, TOpenMode::Add, questions);
    QCOMPARE(asked, answer >= 0 ? 1 : 0);
    QCOMPARE(result.Declined, answer == 0);
    // Axe plus the five items read makes 6, so the damaged blocks bring in items as well.
    // Declined, only Axe is left.
    QCOMPARE(Catalogue().Items.Count(), answer == 0 ? 1 : 6);
    // Added to, the list keeps its own file.
    QCOMPARE(Catalogue().CurrentFileName, QStringLiteral("list.dat"));
    // The line about a doubtful file is written only when no question was put. After an answer,
    // yes or no, there is no message at all.
    if (answer < 0)
        QCOMPARE(m_notes.messages,
                 QStringList {QDir::toNativeSeparators(path) + QLatin1Char('\n') + ItemsReadLine(5) + QLatin1Char('\n')
                              + NotDataFileLine(result)});
    else
        QCOMPARE(m_notes.messages, QStringList());
}

void TestOpenFile::mergePastTheLimit_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("counted"); // the items past the limit are counted, not left unread
    QTest::newRow("data file") << QStringLiteral("more.dat") << false;
    QTest::newRow("text import") << QStringLiteral("more.txt") << true;
    QTest::newRow("CSV") << QStringLiteral("more.csv") << true;
    QTest::newRow("JSON") << QStringLiteral("more.json") << true;
}

// A file added to a list two short of full: a double of the list stays out,
// the next two items fill it, the rest is left out and said so; undo takes
// the two away again, and redo brings them back.
void TestOpenFile::mergePastTheLimit()
{
    QFETCH(QString, file);
    QFETCH(bool, counted);
    // Fills the list to two short of the limit. With a limit of 100000 that is 99998 items, "Have
    // 0" to "Have 99997", so "Have 5" in the file is sure to be a double.
    for (int i = 0; i < MaxItems - 2; ++i)
        Catalogue().Items.Append(Item("Have " + std::to_string(i)));
    const QString path = m_dir->filePath(file);
    // Five items meet two free places: "Have 5" is a double and takes none, "New 1" and "New 2"
    // fill the list, "New 3" and "New 4" find it full.
    QVERIFY(WriteItems(path,
                       {QStringLiteral("Have 5"), QStringLiteral("New 1"), QStringLiteral("New 2"),
                        QStringLiteral("New 3"), QStringLiteral("New 4")}));
    Catalogue().CurrentFileName = QStringLiteral("list.dat");

    const TOpenResult result = OpenIntoList(Catalogue(), path, ImportFormatForName(path), TOpenMode::Add);
    QVERIFY(result.Taken());
    QCOMPARE(Catalogue().Items.Count(), MaxItems);
    // The list's own last item keeps its place at index MaxItems - 3, and the new ones come after
    // it in the order of the file.
    QCOMPARE(Catalogue().Items[MaxItems - 3].Name, "Have " + std::to_string(MaxItems - 3));
    QCOMPARE(Catalogue().Items[MaxItems - 2].Name, AnsiString("New 1"));
    QCOMPARE(Catalogue().Items[MaxItems - 1].Name, AnsiString("New 2"));
    QCOMPARE(result.Added, 2);
    QCOMPARE(result.Doubles, 1);
    // The formats that count go on through the file and find two items left out. The data file
    // stops reading at the limit, so it can't give a number: LeftOut stays 0 and RestNotRead says
    // why.
    QCOMPARE(result.LeftOut, counted ? 2 : 0);
    QCOMPARE(result.RestNotRead, !counted);
    QCOMPARE(m_notes.messages.size(), 1);
    const QString limitLine = counted ? TableFullMessage(2) : RestNotReadMessage();
    // The line about the limit comes last in the report, after the one about the double.
    QVERIFY2(m_notes.messages[0].endsWith(QLatin1Char('\n') + limitLine), qPrintable(m_notes.messages[0]));
    QVERIFY(m_notes.messages[0].contains(QStringLiteral("(100000 items)")));
    QCOMPARE(Catalogue().CurrentFileName, QStringLiteral("list.dat"));

    QCOMPARE(Catalogue().History().Stack().count(), 1);
    // Both added items belong to a single step, so one undo brings the count back to MaxItems - 2
    // and leaves the list's own items alone.
    Catalogue().History().Stack().undo();
    QCOMPARE(Catalogue().Items.Count(), MaxItems - 2);
    QCOMPARE(Catalogue().Items[MaxItems - 3].Name, "Have " + std::to_string(MaxItems - 3));
    Catalogue().History().Stack().redo();
    QCOMPARE(Catalogue().Items.Count(), MaxItems);
    QCOMPARE(Catalogue().Items[MaxItems - 1].Name, AnsiString("New 2"));
}

void TestOpenFile::beforeReadCanStop()
{
    const QString path = m_dir->filePath(QStringLiteral("in.dat"));
    QVERIFY(WriteItems(path, {QStringLiteral("Orb")}));
    Catalogue().Items.Append(Item("Axe"));
    Catalogue().CurrentFileName = QStringLiteral("list.dat");
    QStringList asked;
    TOpenQuestions questions;
    // Returning false here stops the open before the file is read. The path is noted so that the
    // test can tell it was asked once, about the right file.
    questions.BeforeRead = [&](const QString& file) {
        asked << file;
        return false;
    };
    const TOpenResult result = OpenIntoList(Catalogue(), path, TImportFormat::Data, TOpenMode::Replace, questions);
    QCOMPARE(asked, QStringList {path});
    QVERIFY(result.Declined);
    QCOMPARE(Names(Catalogue().Items), QByteArrayList {"Axe"});
    // The name stays as it was, unlike after a failed replace, which sets it to the file that
    // could not be read. Declining changes nothing and says nothing.
    QCOMPARE(Catalogue().CurrentFileName, QStringLiteral("list.dat"));
    QCOMPARE(m_notes.messages, QStringList());
}

void TestOpenFile::restoreRecoveryCopy_data()
{
    QTest::addColumn<QString>("how"); // "restore", "decline", "damaged"
    QTest::newRow("restored") << QStringLiteral("restore");
    QTest::newRow("declined") << QStringLiteral("decline");
    QTest::newRow("damaged") << QStringLiteral("damaged");
}

// A recovery copy comes back through the same open: the list it held, the
// file it came from, changed until saved; a damaged copy is reported once.
void TestOpenFile::restoreRecoveryCopy()
{
    QFETCH(QString, how);
    const QString origin = m_dir->filePath(QStringLiteral("list.dat"));
    // The origin must exist before TFileFingerprint::Of() reads it below. It holds Orb alone while
    // the copy holds Orb and Lute, so the names tell whether the items came from the copy or from
    // the file.
    QVERIFY(WriteItems(origin, {QStringLiteral("Orb")}));
    TItemTable list;
    list.Append(Item("Orb"));
    list.Append(Item("Lute"));
    const TRecoveryInfo info {origin, QDateTime::currentDateTimeUtc(), TFileFingerprint::Of(origin)};
    std::vector<std::uint8_t> bytes = RecoveryBytes(list, info);
    // Flipping the lowest bit of the last byte always changes it, whatever its value. The damage
    // has to be noticed and blamed on the items, as the expected message shows.
    if (how == QLatin1String("damaged"))
        bytes.back() ^= 1;
    const QString copy = m_dir->filePath(QStringLiteral("copy"));
    QVERIFY(WriteBytes(copy, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))));

    Catalogue().CurrentFileName = QStringLiteral("before.dat");
    int asked = 0;
    TOpenQuestions questions;
    // Asked after the copy was read but before the list is touched, so the origin in the result
    // can already be checked. A damaged copy never gets this far, which is why it is asked about 0
    // times.
    questions.BeforeTake = [&](const TOpenResult& read) {
        ++asked;
        return read.Recovered.Origin == origin && how == QLatin1String("restore");
    };
    const TOpenResult result
        = OpenIntoList(Catalogue(), copy, TImportFormat::RecoveryCopy, TOpenMode::Restore, questions);
    QCOMPARE(result.Taken(), how == QLatin1String("restore"));
    QCOMPARE(asked, how == QLatin1String("damaged") ? 0 : 1);
    QCOMPARE(LastFile(), QString()); // a copy is never remembered
    if (how == QLatin1String("restore")) {
        QCOMPARE(Names(Catalogue().Items), (QByteArrayList {"Orb", "Lute"}));
        QCOMPARE(Catalogue().CurrentFileName, origin);
        // The restored list counts as changed although the undo stack is empty, so the changed
        // state can't be worked out from the number of steps alone.
        QVERIFY(Catalogue().TableChanged());
        QCOMPARE(Catalogue().History().Stack().count(), 0);
        QVERIFY(Catalogue().History().SeenPrint(origin));
        QCOMPARE(m_notes.messages, QStringList());
        return;
    }
    // Nothing was put into the list in this test, so after a declined or damaged copy it must
    // still be empty and keep its earlier name.
    QVERIFY(Catalogue().Items.IsEmpty());
    QCOMPARE(Catalogue().CurrentFileName, QStringLiteral("before.dat"));
    if (how == QLatin1String("damaged")) {
        QCOMPARE(m_notes.messages, QStringList {DamagedCopyMessage(copy, QStringLiteral("its items were altered"))});
        QCOMPARE(m_notes.messages[0].count(copy), 1);
    } else {
        QCOMPARE(m_notes.messages, QStringList());
    }
}

void TestOpenFile::reportLines_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fields"); // field=value, blank-separated
    QTest::addColumn<QStringList>("lines");

    const int data = int(TImportFormat::Data);
    const int text = int(TImportFormat::Text);
    const int csv = int(TImportFormat::Csv);
    // Added items alone give no line. The line with the number read appears only along with
    // something else worth telling.
    QTest::newRow("nothing to tell") << data << QStringLiteral("added=5") << QStringList();
    // The number read includes the doubles: 3 added and 2 left out make 5.
    QTest::newRow("doubles, named") << data << QStringLiteral("added=3 doubles=2 names=Orb,Lute")
                                    << QStringList {ItemsReadLine(5), DoublesMessage(),
                                                    QStringLiteral("2 double(s) left out: \"Orb\", \"Lute\".")};
    // Items that found no room count as read too: 2 added and 4 left out make 6.
    QTest::newRow("a full list") << csv << QStringLiteral("added=2 leftOut=4")
                                 << QStringList {ItemsReadLine(6), TableFullMessage(4)};
    QTest::newRow("a cut item") << data << QStringLiteral("added=1 cut=1")
                                << QStringList {ItemsReadLine(1), CutItemMessage()};
    // The message about the number error already holds the number of items, so it stands in place
    // of the usual line with the number read.
    QTest::newRow("a number error says how many were read")
        << text << QStringLiteral("added=2 numberError=11") << QStringList {NumberErrorMessage(11, 2)};
    QTest::newRow("a full list, the rest not read")
        << text << QStringLiteral("added=20 restNotRead=1") << QStringList {ItemsReadLine(20), RestNotReadMessage()};
    // The same field gives a different message for each format: the text import has its own
    // wording, the CSV row below another.
    QTest::newRow("cut descriptions, text import") << text << QStringLiteral("added=1 cutDescriptions=1")
                                                   << QStringList {ItemsReadLine(1), CutDescriptionsMessage(1)};
    QTest::newRow("cut descriptions, CSV") << csv << QStringLiteral("added=1 cutDescriptions=2")
                                           << QStringList {ItemsReadLine(1), DescriptionsCutMessage(2)};
    QTest::newRow("characters") << csv << QStringLiteral("added=4 replaced=7")
                                << QStringList {ItemsReadLine(4), ReplacedCharactersMessage(7)};
    // The last number is the kind the type was read as; 8 is the one shown as "Other (not listed
    // here)". The tilde becomes a blank, since a real blank would split the field in two.
    QTest::newRow("types not matched, each with its count and kind")
        << csv << QStringLiteral("added=5 type=Wondrous~Item:3:8 type=Gizmo:2:8")
        << QStringList {ItemsReadLine(5),
                        QStringLiteral("The type \"Wondrous Item\" matched no kind (3 item(s)): read as \"Other (not "
                                       "listed here)\"."),
                        QStringLiteral("The type \"Gizmo\" matched no kind (2 item(s)): read as \"Other (not listed "
                                       "here)\".")};
    QTest::newRow("coins, cells without a number, rounding, empty rows")
        << csv << QStringLiteral("added=9 coins=4 noNumber=3 rounded=2 emptyRows=1")
        << QStringList {ItemsReadLine(9), ConvertedCoinsLine(4), NoNumberCellsLine(3), RoundedValuesLine(2),
                        EmptyRowsLine(1)};
    // Fixes the order of the lines, whatever the order of the fields: first the number read, 1 + 1
    // + 1 = 3, then the notes of the import, then replaced characters, cut descriptions, doubles
    // and the full table.
    QTest::newRow("everything, in order")
        << csv
        << QStringLiteral("added=1 doubles=1 names=A leftOut=1 replaced=1 cutDescriptions=1 "
                          "type=T:1:8 coins=1 noNumber=1 rounded=1 emptyRows=1")
        << QStringList {ItemsReadLine(3),
                        UnmatchedTypeLine({"T", 1, 8}),
                        ConvertedCoinsLine(1),
                        NoNumberCellsLine(1),
                        RoundedValuesLine(1),
                        EmptyRowsLine(1),
                        ReplacedCharactersMessage(1),
                        DescriptionsCutMessage(1),
                        DoublesMessage(),
                        QStringLiteral("1 double(s) left out: \"A\"."),
                        TableFullMessage(1)};
}

void TestOpenFile::reportLines()
{
    QFETCH(int, format);
    QFETCH(QString, fields);
    QFETCH(QStringList, lines);
    TOpenResult result;
    result.Path = QStringLiteral("in");
    result.Format = static_cast<TImportFormat>(format);
    for (const QString& field : fields.split(QLatin1Char(' '))) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign, so "doubles=2" gives the name "doubles" and the
        // value "2".
        const QString value = field.section(QLatin1Char('='), 1);
        if (name == QLatin1String("names")) {
            for (const QString& double_ : value.split(QLatin1Char(',')))
                result.DoubleNames.push_back(double_.toStdString());
            continue;
        }
        if (name == QLatin1String("type")) { // text:count:kind, ~ for a blank
            const QStringList parts = value.split(QLatin1Char(':'));
            result.Notes.UnmatchedTypes.push_back(
                {QString(parts[0]).replace(QLatin1Char('~'), QLatin1Char(' ')).toStdString(), parts[1].toInt(),
                 static_cast<TItemKind>(parts[2].toInt())});
            continue;
        }
        // Names and types are handled above because their values aren't plain numbers. A field
        // that matches none of the names below fails the test, so a misspelt one in a row can't
        // pass unnoticed.
        const int n = value.toInt();
        if (name == QLatin1String("added"))
            result.Added = n;
        else if (name == QLatin1String("doubles"))
            result.Doubles = n;
        else if (name == QLatin1String("leftOut"))
            result.LeftOut = n;
        else if (name == QLatin1String("cut"))
            result.CutItem = n != 0;
        else if (name == QLatin1String("numberError"))
            result.NumberErrorLine = n;
        else if (name == QLatin1String("restNotRead"))
            result.RestNotRead = n != 0;
        else if (name == QLatin1String("cutDescriptions"))
            result.CutDescriptions = n;
        else if (name == QLatin1String("replaced"))
            result.Replaced = n;
        else if (name == QLatin1String("coins"))
            result.Notes.ConvertedCoins = n;
        else if (name == QLatin1String("noNumber"))
            result.Notes.NoNumberCells = n;
        else if (name == QLatin1String("rounded"))
            result.Notes.RoundedValues = n;
        else if (name == QLatin1String("emptyRows"))
            result.Notes.EmptyRowsSkipped = n;
        else
            QFAIL(qPrintable(name));
    }
    QCOMPARE(OpenReportLines(result), lines);
    // One box when there is something to tell, naming the file first; none otherwise.
    QVERIFY(ReportOpen(result));
    // ReportOpen returns true for a taken file even when it had nothing to show, so the messages
    // are compared as well.
    QCOMPARE(m_notes.messages,
             lines.isEmpty() ? QStringList() : QStringList {QStringLiteral("in\n") + lines.join(QLatin1Char('\n'))});
}

void TestOpenFile::limitedLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown"); // lines shown of the count, before the last one
    QTest::addColumn<QString>("last");

    // An empty last line means that there is none to check; without that test constLast() would be
    // called on an empty list.
    QTest::newRow("none") << 0 << 0 << QString();
    QTest::newRow("twenty: all") << 20 << 20 << QStringLiteral("line 20");
    // The extra line comes on top of the twenty, so twenty-one lines give twenty-one again, the
    // last replaced by "and 1 more."
    QTest::newRow("twenty-one: twenty and one more") << 21 << 20 << QStringLiteral("and 1 more.");
    QTest::newRow("a hundred") << 100 << 20 << QStringLiteral("and 80 more.");
}

void TestOpenFile::limitedLines()
{
    QFETCH(int, count);
    QFETCH(int, shown);
    QFETCH(QString, last);
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QStringList limited = LimitedLines(lines);
    QCOMPARE(limited.mid(0, shown), lines.mid(0, shown));
    // The line with the rest is added only above the limit: 100 lines give 20 + 1, while 20 stay
    // 20.
    QCOMPARE(limited.size(), shown + (count > MaxReportLines ? 1 : 0));
    if (!last.isEmpty())
        QCOMPARE(limited.constLast(), last);
}

// A report of many types not matched stops at twenty lines and counts the rest.
void TestOpenFile::reportStopsAtTwentyLines()
{
    TOpenResult result;
    result.Path = QStringLiteral("in.csv");
    result.Format = TImportFormat::Csv;
    result.Added = 30;
    for (int i = 0; i < 30; ++i)
        result.Notes.UnmatchedTypes.push_back({"Type " + std::to_string(i), 1, 8});
    const QStringList lines = OpenReportLines(result);
    QCOMPARE(lines.size(), MaxReportLines + 1);
    QCOMPARE(lines.constFirst(), ItemsReadLine(30));
    // The line with the number read takes the first place, so nineteen types fit, index 0 to 18.
    // Of 31 lines in all, 20 are shown, which leaves the 11 named in the last one.
    QCOMPARE(lines[MaxReportLines - 1], UnmatchedTypeLine(result.Notes.UnmatchedTypes[18]));
    QCOMPARE(lines.constLast(), QStringLiteral("and 11 more."));
}

// Of many doubles the report names the first ten, each once, and counts the rest.
void TestOpenFile::doublesNamedFirstTen()
{
    QStringList names;
    for (int i = 1; i <= 13; ++i)
        names << QStringLiteral("Item %1").arg(i);
    const QString path = m_dir->filePath(QStringLiteral("in.csv"));
    // Thirteen names three times over make 39 rows: 13 join the table and 26 are doubles.
    QVERIFY(WriteItems(path, names + names + names));
    TItemTable table;
    const TOpenResult result = ReadItemFile(path, TImportFormat::Csv, table);
    QCOMPARE(table.Count(), 13);
    QCOMPARE(result.Doubles, 26);
    QCOMPARE(result.DoubleNames.size(), MaxDoubleNames);
    // Item 1 to Item 10 are named on their second appearance. Their third is counted in Doubles
    // but not here, so the line ends with "and 6 more" and not with 16.
    QCOMPARE(result.UnnamedDoubles, 3 + 3); // the three names past the tenth, the second time and the third
    QCOMPARE(DoubleNamesLine(result),
             QStringLiteral("26 double(s) left out: \"Item 1\", \"Item 2\", \"Item 3\", \"Item 4\", \"Item 5\", "
                            "\"Item 6\", \"Item 7\", \"Item 8\", \"Item 9\", \"Item 10\" and 6 more."));
}

void TestOpenFile::messagesNameTheFileOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // empty: a fixture of that name

    // A dash means that no file is written at all, so the path leads nowhere. Empty bytes can't
    // say this, as they stand for a fixture.
    QTest::newRow("missing file") << QStringLiteral("none.dat") << QByteArray("-");
    QTest::newRow("refused CSV") << QStringLiteral("bad.csv") << QByteArray("name,gp\r\nOrb,lots\r\n");
    QTest::newRow("doubles") << QStringLiteral("doubles.dat") << QByteArray();
    QTest::newRow("a cut item") << QStringLiteral("cut_header.dat") << QByteArray();
    QTest::newRow("not a data file") << QStringLiteral("mostly_damaged.dat") << QByteArray();
    QTest::newRow("a number error") << QStringLiteral("number_error.txt") << QByteArray();
    QTest::newRow("a text file without an item") << QStringLiteral("blank.txt") << QByteArray("\r\n");
}

// Every message about a file names it once: a report first, an error on its second line.
void TestOpenFile::messagesNameTheFileOnce()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    // Starts as the path of the fixture and is replaced by one in the temporary directory when the
    // row gives bytes.
    QString path = Fixture(file.toLatin1().constData());
    if (!bytes.isEmpty()) {
        path = m_dir->filePath(file);
        if (bytes != "-")
            QVERIFY(WriteBytes(path, bytes));
    }
    OpenIntoList(Catalogue(), path, ImportFormatForName(path), TOpenMode::Start);
    QCOMPARE(m_notes.messages.size(), 1);
    const QString& message = m_notes.messages[0];
    QCOMPARE(message.count(QDir::toNativeSeparators(path)), 1);
    // The full path contains the file's name, so a count of one also rules out a second mention
    // without the directory.
    QCOMPARE(message.count(QFileInfo(path).fileName()), 1);
    // Two forms are allowed: a report that starts with the path on a line of its own, or an error
    // with the path as all that follows its first line.
    QVERIFY2(message.startsWith(QDir::toNativeSeparators(path) + QLatin1Char('\n'))
                 || message.section(QLatin1Char('\n'), 1) == QDir::toNativeSeparators(path),
             qPrintable(message));
}

// Runs without a GUI application, which is enough because the recorder takes the messages and no
// box is opened.
QTEST_GUILESS_MAIN(TestOpenFile)
#include "test_openfile.moc"
