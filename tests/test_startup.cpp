// Tests of start-up: the windows made at start, the readme in the About box, from the load dialog to the end.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "app/CommandLine.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "files/DataFile.h"
#include "files/LastFile.h"
#include "files/NativePath.h"
#include "files/TLoad.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"
#include "search/TSearchWhat.h"
#include "search/TXGF.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Polls until `ready` holds, then runs `action` once.
class Driver
{
public:
    // Nothing blocks here: the constructor only starts a timer, so a driver must exist before the
    // call that runs the event loops. Both functions are copied into the connection, but what they
    // capture by reference must outlive the driver.
    Driver(std::function<bool()> ready, std::function<void()> action)
    {
        // An interval of 0 fires whenever the event loop has no events left to handle, and that
        // includes the nested loop of a modal dialog. This is how the test acts on a dialog while
        // the code that opened it is still waiting.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, ready, action] {
            if (!ready())
                return;
            // Stopped before the action, not after it: the action clicks buttons and closes
            // dialogs, and any events handled meanwhile could otherwise fire the timer again and
            // run the action twice.
            m_timer.stop();
            m_done = true;
            action();
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    QTimer m_timer;
    bool m_done = false;
};

// Gives null when there is no modal window, when it is of another type such as a message box, or
// when it is not visible yet. The pointer converts to bool, so the function also serves as a
// driver's condition.
TLoad* ModalLoadDialog()
{
    auto* load = qobject_cast<TLoad*>(QApplication::activeModalWidget());
    return load && load->isVisible() ? load : nullptr;
}

// Visible alone is not enough: with a modal dialog over it the main window takes no input, and a
// click on its Exit button would be lost.
bool MainWindowRunning()
{
    return MainWindow() && MainWindow()->isVisible() && !QApplication::activeModalWidget();
}

} // namespace

// Each case gets an empty temporary folder as the program's folder and writes the files it needs
// into it. A file that a case does not write is therefore truly missing.
class TestStartup : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createWindows();
    void readReadme_data();
    void readReadme();
    void missingReadmeText();
    void startupChain_data();
    void startupChain();
    void startWithFile_data();
    void startWithFile();
    void startWithNameThatIsNotUtf8();

private:
    // Held by pointer so that init() can make a fresh folder for each case. Deleting the object
    // removes the folder and the files in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStartup::initTestCase()
{
    InitWindowTests(Icons::None); // each case has a program's folder of its own
}

void TestStartup::init()
{
    InitCase();
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here leaves init() before the program's folder is set, and Qt Test then does not
    // run the case.
    QVERIFY(m_dir->isValid());
    SetProgramDir(m_dir->path());
}

void TestStartup::cleanup()
{
    // The case is cleaned up while its folder still exists; only then is the folder removed.
    CleanupCase();
    m_dir.reset();
}

void TestStartup::createWindows()
{
    QVERIFY(!MainWindow());
    Windows().CreateWindows();
    QVERIFY(MainWindow() && MainWindow()->SearchWhat() && MainWindow()->XGF() && MainWindow()->Form2()
            && MainWindow()->FAbout());
    QCOMPARE(MainWindow()->objectName(), QStringLiteral("IList"));
    // The other four belong to the main window, created after it in this order.
    QStringList order;
    // children() lists the children in the order they were added, so the names collected show the
    // order of creation. The cast drops children that are not dialogs.
    for (QObject* child : MainWindow()->children())
        if (auto* dialog = qobject_cast<QDialog*>(child))
            order.push_back(dialog->objectName());
    QCOMPARE(order,
             (QStringList {QStringLiteral("SearchWhat"), QStringLiteral("XGF"), QStringLiteral("Form2"),
                           QStringLiteral("FAbout")}));
    // Compared as plain object pointers: the accessor must give the very dialog that is found by
    // name among the main window's children.
    QCOMPARE(static_cast<QObject*>(MainWindow()->SearchWhat()),
             MainWindow()->findChild<QDialog*>(QStringLiteral("SearchWhat")));
    QCOMPARE(static_cast<QObject*>(MainWindow()->XGF()), MainWindow()->findChild<QDialog*>(QStringLiteral("XGF")));
    QCOMPARE(static_cast<QObject*>(MainWindow()->Form2()), MainWindow()->findChild<QDialog*>(QStringLiteral("Form2")));
    QCOMPARE(static_cast<QObject*>(MainWindow()->FAbout()),
             MainWindow()->findChild<QDialog*>(QStringLiteral("FAbout")));
    // All hidden, each a window of its own.
    const std::vector<QPointer<QWidget>> windows {MainWindow(), MainWindow()->SearchWhat(), MainWindow()->XGF(),
                                                  MainWindow()->Form2(), MainWindow()->FAbout()};
    // isHidden() holds for a window that was not shown yet. isWindow() is checked because a widget
    // with a parent is by default embedded in it, while these dialogs must stand on their own
    // despite their parent.
    for (QWidget* w : windows) {
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY2(w->isWindow(), qPrintable(w->objectName()));
    }
    // The QPointers in the list become null when their objects are deleted, so the check after
    // this call reads no dangling pointer.
    Windows().DestroyWindows();
    QVERIFY(!MainWindow());
    for (const QPointer<QWidget>& w : windows)
        QVERIFY(w.isNull()); // the dialogs went with the main window
}

void TestStartup::readReadme_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("memo");

    // Of the 300 characters the last 45 are dropped, not wrapped: the expected memo goes from the
    // 255th L straight to "next line".
    const QByteArray longLine(300, 'L');
    QTest::newRow("300-character line cut to 255")
        << (longLine + "\r\nnext line\r\n") << (QString(255, QLatin1Char('L')) + QStringLiteral("\nnext line"));
    QTest::newRow("empty file") << QByteArray() << QString();
    // The line end after "More" closes that line and does not open an empty one, so the memo has
    // three lines, the middle one empty.
    QTest::newRow("empty lines kept") << QByteArray("Help\r\n\r\nMore\r\n") << QStringLiteral("Help\n\nMore");
    QTest::newRow("last line without a line end") << QByteArray("one\r\ntwo") << QStringLiteral("one\ntwo");
    // The byte 80 tells Windows-1252 from Latin-1: it is the euro sign in the first and a control
    // character in the second. The blanks after the escapes end them, as a hex escape takes in
    // every hex digit that follows.
    QTest::newRow("Windows-1252 text") << QByteArray("caf\xE9 \x80 5\r\n") << QStringLiteral("caf\u00E9 \u20AC 5");
    // The boundary of the cut: 255 characters pass whole, here also without a line end.
    QTest::newRow("exactly 255 characters") << QByteArray(255, 'x') << QString(255, QLatin1Char('x'));
}

void TestStartup::readReadme()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, memo);

    Windows().CreateWindows();
    const QString path = m_dir->filePath(QStringLiteral("Hoardex.doc"));
    QVERIFY(WriteBytes(path, bytes));
    QCOMPARE(ReadmeFileName(), path);
    // The old text must be replaced, not added to. For the empty file this is what shows that the
    // memo was cleared.
    MainWindow()->FAbout()->ReadmeText->setPlainText(QStringLiteral("left over"));
    // The result holds an error text on failure and is empty on success; the text read goes into
    // the About box of the window passed in.
    const std::optional<QString> error = ReadReadme(path, MainWindow());
    QVERIFY2(!error, error ? qPrintable(*error) : "");
    QCOMPARE(MainWindow()->FAbout()->ReadmeText->toPlainText(), memo);
    const QStringList lines = memo.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY(line.size() <= 255);
}

void TestStartup::missingReadmeText()
{
    Windows().CreateWindows();
    const QString path = m_dir->filePath(QStringLiteral("Hoardex.doc"));
    // The readme was not written in this case, so reading it must fail. The error comes back as a
    // text for the caller to show, with the path in the platform's own separators.
    const std::optional<QString> error = ReadReadme(path, MainWindow());
    QVERIFY(error);
    QVERIFY2(error->contains(QDir::toNativeSeparators(path)), qPrintable(*error));
}

void TestStartup::startupChain_data()
{
    QTest::addColumn<bool>("readme");
    QTest::addColumn<bool>("icons");
    QTest::addColumn<QString>("loadAction"); // none, exit, close, new, data
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("messageKind"); // -1: no message
    QTest::addColumn<QString>("messageNames"); // the message names this file of the program's directory

    // With "none" the load dialog must not come at all: start-up stops at the message.
    QTest::newRow("readme missing: error box, exit code 1")
        << false << true << QStringLiteral("none") << 1 << int(MessageBox::ErrorKind) << QStringLiteral("Hoardex.doc");
    // No icon file is written in this row, yet a single message comes, and it names Armor.ico.
    QTest::newRow("an icon missing: application error, exit code 1")
        << true << false << QStringLiteral("none") << 1 << int(MessageBox::ApplicationErrorKind)
        << QStringLiteral("Armor.ico");
    QTest::newRow("Exit in the load dialog") << true << true << QStringLiteral("exit") << 0 << -1 << QString();
    QTest::newRow("load dialog closed") << true << true << QStringLiteral("close") << 0 << -1 << QString();
    QTest::newRow("New, then the main window's Exit") << true << true << QStringLiteral("new") << 0 << -1 << QString();
    QTest::newRow("a data file, then the main window's Exit")
        << true << true << QStringLiteral("data") << 0 << -1 << QString();
}

// RunStartup() returns only when the program has ended, so the drivers and the guard are set up
// first and do their work inside its event loops. They store what they see in local variables,
// which are checked after the run.
void TestStartup::startupChain()
{
    QFETCH(bool, readme);
    QFETCH(bool, icons);
    QFETCH(QString, loadAction);
    QFETCH(int, code);
    QFETCH(int, messageKind);
    QFETCH(QString, messageNames);

    const QByteArray readmeText("Hoardex help\r\n\r\nPress F1.\r\n");
    if (readme)
        QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("Hoardex.doc")), readmeText));
    if (icons)
        WriteKindIcons(m_dir->path());
    TItemTable data;
    TItemRec ring;
    ring.Name = "Ring of Warmth";
    ring.Kind = 10;
    data.Append(ring);
    const QString dataPath = m_dir->filePath(QStringLiteral("Hoardex.dat"));
    // The write returns an error if it fails, so a result that tests false means the file was
    // written. It is there in every row, also in those that do not load it.
    QVERIFY(!WriteDataFileFrom(data, dataPath));

    // The drivers only record: a QVERIFY inside a lambda would leave just the lambda, and the run
    // would go on.
    bool dialogSeen = false;
    bool firstShowAtDialog = false;
    bool dialogsMadeBeforeMain = false;
    QString aboutText;
    bool mainShownWhileDialog = false;
    Driver load(ModalLoadDialog, [&] {
        TLoad* dialog = ModalLoadDialog();
        dialogSeen = true;
        firstShowAtDialog = Windows().FirstShow();
        // The main window is tested first because the accessors need one. The value is kept and
        // joined with a second look when the main window is running.
        dialogsMadeBeforeMain = MainWindow()
            && (MainWindow()->SearchWhat() || MainWindow()->XGF() || MainWindow()->Form2() || MainWindow()->FAbout());
        mainShownWhileDialog = MainWindow() && MainWindow()->isVisible();
        // Each branch ends the dialog, as start-up would otherwise wait on. The last one also
        // covers "none", where a dialog is an error: it is closed, and the check of dialogSeen
        // then fails the case.
        if (loadAction == QStringLiteral("exit"))
            QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
        else if (loadAction == QStringLiteral("close"))
            dialog->close();
        else if (loadAction == QStringLiteral("new"))
            QTest::mouseClick(dialog->BitBtn4, Qt::LeftButton);
        else if (loadAction == QStringLiteral("data"))
            QTest::mouseClick(dialog->OK, Qt::LeftButton); // the proposed Hoardex.dat
        else
            dialog->done(-1);
    });
    QStringList mainLines;
    bool mainSeen = false;
    Driver main(MainWindowRunning, [&] {
        mainSeen = true;
        // The main window's dialogs are made when first needed; the About box
        // then holds the readme read at start-up.
        dialogsMadeBeforeMain = dialogsMadeBeforeMain || MainWindow()->SearchWhat() || MainWindow()->XGF()
            || MainWindow()->Form2() || MainWindow()->FAbout();
        // Must come after the check above, which would otherwise find the dialogs made here, and
        // before the memo is read, which needs the About box.
        Windows().CreateHiddenWindows();
        aboutText = MainWindow()->FAbout() ? MainWindow()->FAbout()->ReadmeText->toPlainText() : QString();
        for (int i = 0; i < MainWindow()->ItemList->count(); ++i)
            mainLines.push_back(MainWindow()->ItemList->LineText(i));
        // Clicked last, since this ends the program and the windows read above are gone once
        // RunStartup() returns.
        QTest::mouseClick(MainWindow()->Exit, Qt::LeftButton);
    });
    // Ends a run that went wrong instead of leaving it waiting.
    QTimer guard;
    guard.setSingleShot(true);
    // A modal dialog runs a loop of its own, so it is closed before the application is told to
    // exit. The code 99 is expected by no row, so a run ended this way fails at the comparison of
    // the exit code.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(-1);
        QApplication::exit(99);
    });
    // 60000 milliseconds, one minute for the whole run.
    guard.start(60000);

    const int result = RunStartup(Windows());

    QCOMPARE(result, code);
    QVERIFY(!MainWindow()); // every window released
    if (messageKind >= 0) {
        // Exactly one message: start-up stops at the first failure and does not report it twice.
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(int(MessageBox::shown().front().kind), messageKind);
        const QString named = QDir::toNativeSeparators(m_dir->filePath(messageNames));
        QVERIFY2(MessageBox::shown().front().text.contains(named), qPrintable(MessageBox::shown().front().text));
        QVERIFY(!dialogSeen); // no window was run
    } else {
        QVERIFY(MessageBox::shown().empty());
        QVERIFY(dialogSeen);
        QVERIFY(firstShowAtDialog);
        // Covers both moments, at the load dialog and with the main window running: none of the
        // four dialogs may exist before something needs it.
        QVERIFY(!dialogsMadeBeforeMain);
        QVERIFY(!mainShownWhileDialog);
    }
    // Exit and closing the dialog end the program with code 0 without the main window ever
    // showing.
    const bool opens = loadAction == QStringLiteral("new") || loadAction == QStringLiteral("data");
    QCOMPARE(mainSeen, opens);
    // The readme's three lines come through with the empty one kept and the last line end dropped,
    // though the About box was made long after the file was read.
    if (opens)
        QCOMPARE(aboutText, QStringLiteral("Hoardex help\n\nPress F1."));
    // A new catalogue is not an empty list: it shows the single line "New".
    if (loadAction == QStringLiteral("new"))
        QCOMPARE(mainLines, QStringList {QStringLiteral("New")});
    if (loadAction == QStringLiteral("data")) {
        QCOMPARE(mainLines, QStringList {QStringLiteral("Ring of Warmth")});
        QCOMPARE(Catalogue().CurrentFileName, dataPath);
    }
    if (opens)
        QCOMPARE(Catalogue().ItemCount(), 0); // released at the end
}

// What a start-up run saw: the load dialog (and the file it proposed), the
// main window's lines and caption.
struct StartRun
{
    // The starting values stand for a window that did not come: no type proposed, nothing seen, no
    // lines.
    int code = -1;
    bool dialogSeen = false;
    QString proposed;
    int proposedType = -1;
    bool mainSeen = false;
    QStringList mainLines;
    QString caption;
    QString filePath;
    // Starts as true so that the check for an unmarked window passes only if the main window was
    // really asked.
    bool modified = true;
};

// Runs the start-up with `startFile`; the load dialog, if it comes, is left
// with Exit; the main window, if it comes, with its Exit button.
StartRun RunStart(const QString& startFile)
{
    StartRun run;
    // Both drivers are armed though a run may bring only one of the windows. The one whose window
    // does not come does nothing and ends with this function.
    Driver load(ModalLoadDialog, [&] {
        TLoad* dialog = ModalLoadDialog();
        run.dialogSeen = true;
        run.proposed = dialog->FileName->text();
        run.proposedType = dialog->FileTypeIndex();
        QTest::mouseClick(dialog->BitBtn3, Qt::LeftButton);
    });
    Driver main(MainWindowRunning, [&] {
        run.mainSeen = true;
        for (int i = 0; i < MainWindow()->ItemList->count(); ++i)
            run.mainLines.push_back(MainWindow()->ItemList->LineText(i));
        // Read before the click on Exit, because the main window no longer exists when
        // RunStartup() returns.
        run.caption = MainWindow()->windowTitle();
        run.filePath = MainWindow()->windowFilePath();
        run.modified = MainWindow()->isWindowModified();
        QTest::mouseClick(MainWindow()->Exit, Qt::LeftButton);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(-1);
        QApplication::exit(99);
    });
    guard.start(60000);
    // An empty `startFile` stands for a start without a file; RunStartup() then comes to the load
    // dialog.
    run.code = RunStartup(Windows(), startFile);
    return run;
}

void TestStartup::startWithFile_data()
{
    QTest::addColumn<QString>("file"); // in the program's directory; empty: none given
    QTest::addColumn<QString>("remembered"); // the file last opened or saved, empty: none
    QTest::addColumn<bool>("opened"); // else the load dialog comes
    QTest::addColumn<QString>("proposed"); // what the dialog proposes
    QTest::addColumn<int>("proposedType");
    QTest::addColumn<int>("messageKind"); // -1: no message

    QTest::newRow("a data file opens straight into the main window")
        << QStringLiteral("mine.dat") << QString() << true << QString() << -1 << -1;
    // The extension is in capitals on purpose: it must be recognised whatever its case.
    QTest::newRow("a text import file, by its extension")
        << QStringLiteral("list.TXT") << QString() << true << QString() << -1 << -1;
    QTest::newRow("a CSV file, by its extension")
        << QStringLiteral("list.csv") << QString() << true << QString() << -1 << -1;
    QTest::newRow("a JSON file, by its extension")
        << QStringLiteral("list.json") << QString() << true << QString() << -1 << -1;
    QTest::newRow("a JSON Lines file, by its extension")
        << QStringLiteral("list.jsonl") << QString() << true << QString() << -1 << -1;
    // A file asked for by name and not found is reported, and the dialog still proposes it so that
    // the name can be corrected.
    QTest::newRow("a missing file: the error, then the dialog proposing it")
        << QStringLiteral("missing.dat") << QString() << false << QStringLiteral("missing.dat") << 0
        << int(MessageBox::IoErrorKind);
    // The proposed type follows the extension even though the file does not exist: 1 for .txt,
    // where .dat gives 0.
    QTest::newRow("a missing text file: proposed as a text file")
        << QStringLiteral("missing.txt") << QString() << false << QStringLiteral("missing.txt") << 1
        << int(MessageBox::IoErrorKind);
    QTest::newRow("no file: the sample catalogue")
        << QString() << QString() << false << QStringLiteral("Hoardex.dat") << 0 << -1;
    QTest::newRow("no file: the one last opened or saved")
        << QString() << QStringLiteral("mine.dat") << false << QStringLiteral("mine.dat") << 0 << -1;
    QTest::newRow("no file: a text file last opened")
        << QString() << QStringLiteral("list.TXT") << false << QStringLiteral("list.TXT") << 1 << -1;
    // Unlike a file named at the start, a remembered one that is gone brings no message; the
    // proposal falls back to Hoardex.dat.
    QTest::newRow("no file: the last one is gone, the sample catalogue")
        << QString() << QStringLiteral("gone.dat") << false << QStringLiteral("Hoardex.dat") << 0 << -1;
}

// A file named in bytes that are not UTF-8 (made on a Windows-1252 system)
// opens from the command line, as the tool opens it.
void TestStartup::startWithNameThatIsNotUtf8()
{
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("Hoardex.doc")), QByteArray("Help\r\n")));
    WriteKindIcons(m_dir->path());
    TItemTable data;
    TItemRec cloak;
    cloak.Name = "Cloak of Echoes";
    data.Append(cloak);
    // The byte E9 opens a sequence of three bytes in UTF-8, but a full stop follows, so the name
    // is not valid UTF-8. The full stop also ends the hex escape in the literal. The folder's part
    // is encoded the usual way.
    const QByteArray raw = QFile::encodeName(m_dir->path()) + "/caf\xE9.dat";
    QVERIFY(!WriteDataFileFrom(data, PathFromNative(raw)));
    // Program arguments are writable char pointers, so the array points into byte arrays that live
    // as long as it does. `file` is a copy, which leaves `raw` untouched for the comparison below.
    QByteArray program("hoardex");
    QByteArray file = raw;
    char* argv[] = {program.data(), file.data(), nullptr};
    const TCommandLine line = ParseCommandLine(ArgumentList(2, argv));
    // An exit code would mean that the command line already settled the run and no window should
    // open.
    QVERIFY(!line.ExitCode);
    // The way from bytes to text and back must lose nothing, or the start below would look for a
    // file of another name.
    QCOMPARE(NativePath(line.FileName), raw);
    const StartRun run = RunStart(line.FileName);
    QCOMPARE(run.code, 0);
    QVERIFY(run.mainSeen);
    QCOMPARE(run.mainLines, QStringList {QStringLiteral("Cloak of Echoes")});
    QCOMPARE(MessageBox::shown().size(), std::size_t(0));
}

void TestStartup::startWithFile()
{
    QFETCH(QString, file);
    QFETCH(QString, remembered);
    QFETCH(bool, opened);
    QFETCH(QString, proposed);
    QFETCH(int, proposedType);
    QFETCH(int, messageKind);

    // Every row gets the same set of files. Only missing.dat, missing.txt and gone.dat are never
    // written, which is what their rows rely on.
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("Hoardex.doc")), QByteArray("Help\r\n")));
    WriteKindIcons(m_dir->path());
    TItemTable data;
    TItemRec cloak;
    cloak.Name = "Cloak of Echoes";
    data.Append(cloak);
    QVERIFY(!WriteDataFileFrom(data, m_dir->filePath(QStringLiteral("Hoardex.dat"))));
    QVERIFY(!WriteDataFileFrom(data, m_dir->filePath(QStringLiteral("mine.dat"))));
    // The text, CSV, JSON and JSON Lines files all hold the same one item, so a single expected
    // name serves for all four.
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("list.TXT")),
                       QByteArray("Lantern of Doubt\r\nH\r\n10\r\n20\r\nNotes\r\nIt flickers.\r\n\r\n\r\n")));
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("list.csv")), QByteArray("name,kind\r\nLantern of Doubt,H\r\n")));
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("list.json")), QByteArray("[{\"name\": \"Lantern of Doubt\"}]")));
    QVERIFY(
        WriteBytes(m_dir->filePath(QStringLiteral("list.jsonl")), QByteArray("{\"name\": \"Lantern of Doubt\"}\n")));
    if (!remembered.isEmpty())
        RememberLastFile(m_dir->filePath(remembered));

    // Joining an empty name would give the folder's own path, not an empty one, and the start
    // would take it for a file.
    const QString path = file.isEmpty() ? QString() : m_dir->filePath(file);
    const StartRun run = RunStart(path);

    // The code is 0 even when the named file is missing: the run goes on to the load dialog and
    // ends normally through its Exit.
    QCOMPARE(run.code, 0);
    QCOMPARE(run.mainSeen, opened);
    // Exactly one of the two windows comes: a file that opens skips the load dialog, and otherwise
    // the dialog is left with Exit before the main window shows.
    QCOMPARE(run.dialogSeen, !opened);
    if (opened) {
        const QString name = file == QStringLiteral("mine.dat") ? QStringLiteral("Cloak of Echoes")
                                                                : QStringLiteral("Lantern of Doubt");
        QCOMPARE(run.mainLines, QStringList {name});
        // The caption names the file, holds the program's caption, and no change is marked.
        QCOMPARE(run.caption, file + QStringLiteral("[*] - Hoardex V 1.10 For Windows"));
        QCOMPARE(run.filePath, path);
        QVERIFY(!run.modified);
        // Remembered for the next start.
        QCOMPARE(LastFile(), path);
    } else {
        // The dialog's field holds the full path, not just the name, also for a remembered file.
        QCOMPARE(run.proposed, m_dir->filePath(proposed));
        QCOMPARE(run.proposedType, proposedType);
    }
    if (messageKind < 0) {
        QVERIFY(MessageBox::shown().empty());
    } else {
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(int(MessageBox::shown().front().kind), messageKind);
        // Only the rows with a missing named file reach this point, so `path` is not empty here
        // and the message has a name to contain.
        QVERIFY2(MessageBox::shown().front().text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(MessageBox::shown().front().text));
    }
}

// Makes the main function with a QApplication, which the widgets need. The moc output is included
// below it because the test class is declared in a source file and not in a header.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
