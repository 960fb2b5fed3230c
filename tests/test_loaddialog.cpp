// Tests of the load dialog shown at start-up: its first state, every way out, the names it refuses, Browse.
#include "TestCatalogue.h"
#include "TestFiles.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "files/DataFile.h"
#include "files/ImportBuilder.h"
#include "files/LastFile.h"
#include "files/OpenFile.h"
#include "files/TLoad.h"
#include "files/TextFile.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QStringList TableNames()
{
    QStringList names;
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        names.push_back(AnsiToUnicode(Catalogue().Items[i].Name));
    return names;
}

// Finds the load dialogs among the application's top-level widgets. Hidden widgets are in that
// list too, so a dialog that was closed but not destroyed still counts, and an empty result means
// that it is really gone.
QList<TLoad*> LiveLoadDialogs()
{
    QList<TLoad*> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* load = qobject_cast<TLoad*>(w))
            dialogs.push_back(load);
    return dialogs;
}

// Runs `action` on the load dialog once it runs modally; a dialog the action
// leaves open is closed afterwards, so that no test can hang on it.
class LoadDialogDriver
{
public:
    // The driver must be constructed before ShowLoadDialog() is called, since that call does not
    // return until the dialog ends. The timer then fires inside the dialog's own event loop. The
    // action usually captures the test's locals by reference, so those locals have to be declared
    // before the driver and outlive the modal run.
    explicit LoadDialogDriver(std::function<void(TLoad*)> action)
    {
        // An interval of 0 fires whenever the event loop has nothing else to do, so the dialog is
        // polled for until it is up.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            // The timer may fire before the dialog is modal and visible. Such a tick does nothing,
            // and the still running timer tries again.
            auto* load = qobject_cast<TLoad*>(QApplication::activeModalWidget());
            if (!load || !load->isVisible())
                return;
            // Stopped before the action runs, because the action can process events itself and a
            // further tick would run it a second time on the same dialog.
            m_timer.stop();
            m_seen = true;
            // The action may end the dialog, after which it can be destroyed before the delayed
            // check runs. The QPointer then turns null, where a plain pointer would dangle.
            QPointer<TLoad> guard(load);
            action(load);
            // Delayed by one turn of the event loop so that the effects of the action settle
            // first. A dialog still visible by then is ended with -1, which makes ShowLoadDialog()
            // return and lets the test fail on its comparisons.
            QTimer::singleShot(0, [guard] {
                if (guard && guard->isVisible())
                    guard->done(-1);
            });
        });
        m_timer.start();
    }
    // Tests check this after ShowLoadDialog(). Without it, a dialog that did not appear would
    // leave the captured values at their initial state and the failure would be misleading.
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};

// Notes whether a load dialog still existed when the main window was shown.
class ShowWatcher : public QObject
{
public:
    bool shown = false;
    bool dialogAlive = false;

protected:
    // Takes its snapshot at the moment of the Show event, which cannot be rebuilt after
    // ShowLoadDialog() has returned. The event is passed on unchanged, so watching does not alter
    // how the window is shown.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            shown = true;
            dialogAlive = !LiveLoadDialogs().isEmpty();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestLoadDialog : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstState();
    void waysOut_data();
    void waysOut();
    void newKeepsIconsLoadedBeforeTheDialog();
    void refusedNameStays_data();
    void refusedNameStays();
    void textNumberError();
    void browse_data();
    void browse();

private:
    QString Fixture(const QString& name) const;
    ShowWatcher m_watcher;
};

void TestLoadDialog::initTestCase()
{
    InitWindowTests(Icons::Written); // the dialog loads them
}

void TestLoadDialog::init()
{
    InitCase();
    Windows().CreateWindows();
    Windows().SetFirstShow(true);
    m_watcher.shown = false;
    m_watcher.dialogAlive = false;
    MainWindow()->installEventFilter(&m_watcher);

    TItemTable data;
    data.Append(MakeItem(
        {QStringLiteral("Wand of Frost"), 14, 6000, 2000, QStringLiteral("DMG 160"), {QStringLiteral("Cold.")}}));
    data.Append(MakeItem({QStringLiteral("Cup"), 3, 0, 10}));
    QVERIFY(!WriteDataFileFrom(data, m_work->filePath(QStringLiteral("items.dat"))));

    TItemTable doubles;
    doubles.Append(MakeItem({QStringLiteral("Orb"), 6, 1, 1, QStringLiteral("first")}));
    doubles.Append(MakeItem({QStringLiteral("Orb"), 6, 2, 2, QStringLiteral("second")}));
    doubles.Append(MakeItem({QStringLiteral("Lute"), 7, 3, 3}));
    QVERIFY(!WriteDataFileFrom(doubles, m_work->filePath(QStringLiteral("doubles.dat"))));
    QVERIFY(!WriteDataFileFrom(TItemTable(), m_work->filePath(QStringLiteral("empty.dat"))));
    // Spreadsheet and script files, read by their names whatever the File Type says.
    QVERIFY(
        WriteBytes(m_work->filePath(QStringLiteral("items.Csv")),
                   "\xEF\xBB\xBFname,kind,xp,gp\r\nLute,Musical Instruments,5,6\r\nOrb,jewels,1,2\r\nLute,3,0,0\r\n"));
    QVERIFY(WriteBytes(m_work->filePath(QStringLiteral("items.json")),
                       "[{\"name\": \"Lute\", \"kind\": 7}, {\"name\": \"Orb\", \"type\": \"J\"}]"));
    QVERIFY(WriteBytes(m_work->filePath(QStringLiteral("bad.jsonl")), "{\"name\": \"Orb\", \"gp\": 3e10}\n"));

    QVERIFY(WriteBytes(m_work->filePath(QStringLiteral("items.TXT")),
                       "\r\nRing of Warmth\r\nR\r\n5000\r\n1000\r\nDMG 155\r\nKeeps you warm.\r\n\r\nEven in snow.\r\n"
                       "\r\n\r\nWand of Frost\r\nW\r\n$1F4\r\n-50\r\nDMG 160\r\n\r\n\r\n"));
    QVERIFY(WriteBytes(m_work->filePath(QStringLiteral("blank.TXT")), "\r\n\r\n\r\n"));
    // Line 11 holds "500gp": a number error.
    QVERIFY(WriteBytes(m_work->filePath(QStringLiteral("badnumber.TXT")),
                       "Orb\r\nM\r\n100\r\n200\r\nsrc\r\ndesc\r\n\r\n\r\nRod\r\nD\r\n500gp\r\n300\r\nsrc\r\n\r\n\r\n"
                       "Cup\r\nT\r\n1\r\n2\r\nsrc\r\n\r\n\r\n"));
}

void TestLoadDialog::cleanup()
{
    MainWindow()->removeEventFilter(&m_watcher);
    CleanupCase();
}

QString TestLoadDialog::Fixture(const QString& name) const
{
    // An empty name stays empty, because filePath() would otherwise turn it into the path of the
    // directory itself.
    return name.isEmpty() ? QString() : m_work->filePath(name);
}

void TestLoadDialog::firstState()
{
    QString caption;
    QString fileName;
    int type = -1;
    QSize size;
    bool okDefault = false;
    FileDialog::Request request;
    LoadDialogDriver driver([&](TLoad* load) {
        caption = load->windowTitle();
        fileName = load->FileName->text();
        type = load->FileTypeIndex();
        size = load->size();
        okDefault = load->OK->isDefault();
        QTest::mouseClick(load->BitBtn1, Qt::LeftButton); // Browse, cancelled
        request = FileDialog::lastRequest();
        QTest::mouseClick(load->BitBtn3, Qt::LeftButton); // Exit
    });
    const TLoadOutcome outcome = ShowLoadDialog(Windows());
    QVERIFY(driver.seen());

    QCOMPARE(caption, QStringLiteral("Hoardex V 1.10 For Windows"));
    QCOMPARE(fileName, ProgramDir() + QStringLiteral("Hoardex.dat"));
    QCOMPARE(fileName, m_programDir->filePath(QStringLiteral("Hoardex.dat")));
    QCOMPARE(type, 0);
    QCOMPARE(size, QSize(414, 140));
    QVERIFY(okDefault);
    // Browse opens in the program's directory.
    QCOMPARE(request.directory, m_programDir->path());
    QCOMPARE(request.fileName, QStringLiteral("Hoardex.dat"));
    QCOMPARE(request.title, QStringLiteral("Open File"));

    QCOMPARE(outcome.outcome, int(TLoad::ExitPressed));
    QVERIFY(outcome.error.isEmpty());
    QCOMPARE(Catalogue().ItemCount(), 0);
    QVERIFY(!MainWindow()->isVisible());
    QVERIFY(LiveLoadDialogs().isEmpty());
    // The kind icons were loaded before the dialog opened.
    for (const QIcon& icon : KindIcons)
        QVERIFY(!icon.isNull());
}

void TestLoadDialog::waysOut_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("messages"); // the lines of the one report, after the file's name

    const QStringList dataNames {QStringLiteral("Wand of Frost"), QStringLiteral("Cup")};
    const QStringList textNames {QStringLiteral("Ring of Warmth"), QStringLiteral("Wand of Frost")};
    const int opened = TLoad::Opened;
    QTest::newRow("OK with a data file") << 0 << QStringLiteral("items.dat") << QStringLiteral("ok") << opened
                                         << dataNames << QStringList {};
    QTest::newRow("OK with a text file") << 1 << QStringLiteral("items.TXT") << QStringLiteral("ok") << opened
                                         << textNames << QStringList {};
    QTest::newRow("Enter in the file name")
        << 0 << QStringLiteral("items.dat") << QStringLiteral("enter") << opened << dataNames << QStringList {};
    QTest::newRow("Space reaching the dialog")
        << 1 << QStringLiteral("items.TXT") << QStringLiteral("space") << opened << textNames << QStringList {};
    QTest::newRow("double-click in the file name")
        << 0 << QStringLiteral("items.dat") << QStringLiteral("dblclick") << opened << dataNames << QStringList {};
    QTest::newRow("data file holding a double")
        << 0 << QStringLiteral("doubles.dat") << QStringLiteral("ok") << opened
        << QStringList {QStringLiteral("Orb"), QStringLiteral("Lute")}
        << QStringList {ItemsReadLine(3), DoublesMessage(), QStringLiteral("1 double(s) left out: \"Orb\".")};
    const QStringList exchangeNames {QStringLiteral("Lute"), QStringLiteral("Orb")};
    QTest::newRow("CSV file, Text File chosen")
        << 1 << QStringLiteral("items.Csv") << QStringLiteral("ok") << opened << exchangeNames
        << QStringList {ItemsReadLine(3), DoublesMessage(), QStringLiteral("1 double(s) left out: \"Lute\".")};
    QTest::newRow("JSON file, Data File chosen")
        << 0 << QStringLiteral("items.json") << QStringLiteral("ok") << opened << exchangeNames << QStringList {};
    QTest::newRow("empty data file") << 0 << QStringLiteral("empty.dat") << QStringLiteral("ok") << opened
                                     << QStringList {} << QStringList {};
    QTest::newRow("New") << 0 << QStringLiteral("MAGIC.TXT") << QStringLiteral("new") << opened
                         << QStringList {QStringLiteral("New")} << QStringList {};
    QTest::newRow("New ignores the file") << 0 << QStringLiteral("items.dat") << QStringLiteral("new") << opened
                                          << QStringList {QStringLiteral("New")} << QStringList {};
    QTest::newRow("Exit") << 0 << QStringLiteral("items.dat") << QStringLiteral("exit") << int(TLoad::ExitPressed)
                          << QStringList {} << QStringList {};
    QTest::newRow("window closed") << 0 << QStringLiteral("items.dat") << QStringLiteral("close") << int(TLoad::Closed)
                                   << QStringList {} << QStringList {};
}

void TestLoadDialog::newKeepsIconsLoadedBeforeTheDialog()
{
    // The kind icons are loaded before the dialog opens; New does not load
    // them again, so icon files gone meanwhile change nothing.
    QTemporaryDir programDir;
    QVERIFY(programDir.isValid());
    WriteKindIcons(programDir.path());
    SetProgramDir(programDir.path());
    LoadDialogDriver driver([&](TLoad* load) {
        QVERIFY(!KindIcons[NewItemKind].isNull());
        for (const QString& icon : QDir(programDir.path()).entryList({QStringLiteral("*.ico")}, QDir::Files))
            QVERIFY(QFile::remove(programDir.filePath(icon)));
        QTest::mouseClick(load->BitBtn4, Qt::LeftButton);
    });
    const TLoadOutcome result = ShowLoadDialog(Windows());
    SetProgramDir(m_programDir->path());
    QVERIFY(driver.seen());
    QCOMPARE(result.outcome, int(TLoad::Opened));
    QVERIFY(result.error.isEmpty());
    QCOMPARE(ShownTexts(), QStringList());
    QCOMPARE(TableNames(), QStringList {QStringLiteral("New")});
    QVERIFY(!KindIcons[NewItemKind].isNull());
    QVERIFY(MainWindow()->isVisible());
}

void TestLoadDialog::waysOut()
{
    QFETCH(int, fileType);
    QFETCH(QString, fixture);
    QFETCH(QString, action);
    QFETCH(int, outcome);
    QFETCH(QStringList, names);
    QFETCH(QStringList, messages);

    const QString path = Fixture(fixture);
    LoadDialogDriver driver([&](TLoad* load) {
        load->FileName->setText(path);
        QTest::mouseClick(fileType == 1 ? load->TextType : load->DataType, Qt::LeftButton);
        if (action == QStringLiteral("ok")) {
            QTest::mouseClick(load->OK, Qt::LeftButton);
        } else if (action == QStringLiteral("enter")) {
            load->FileName->setFocus();
            QTest::keyClick(load->FileName, Qt::Key_Return);
        } else if (action == QStringLiteral("space")) {
            QTest::keyClick(load, Qt::Key_Space);
        } else if (action == QStringLiteral("dblclick")) {
            QTest::mouseDClick(load->FileName, Qt::LeftButton);
        } else if (action == QStringLiteral("new")) {
            QTest::mouseClick(load->BitBtn4, Qt::LeftButton);
        } else if (action == QStringLiteral("exit")) {
            QTest::mouseClick(load->BitBtn3, Qt::LeftButton);
        } else if (action == QStringLiteral("close")) {
            load->close();
        }
    });
    const TLoadOutcome result = ShowLoadDialog(Windows());
    QVERIFY(driver.seen());
    QCOMPARE(result.outcome, outcome);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(ShownTexts(),
             messages.isEmpty()
                 ? QStringList()
                 : QStringList {QDir::toNativeSeparators(path) + QLatin1Char('\n') + messages.join(QLatin1Char('\n'))});
    QCOMPARE(TableNames(), names);
    QVERIFY(LiveLoadDialogs().isEmpty());

    if (outcome == TLoad::Opened) {
        QCOMPARE(Catalogue().CurrentFileName, path);
        // The main window opened once the dialog was gone, on line 0 of the new table.
        QVERIFY(MainWindow()->isVisible());
        QVERIFY(m_watcher.shown);
        QVERIFY(!m_watcher.dialogAlive);
        QVERIFY(!Windows().FirstShow());
        QCOMPARE(MainWindow()->ItemList->count(), names.size());
        QCOMPARE(MainWindow()->Total->text(), QString::number(names.size()));
        QVERIFY(!Catalogue().TableChanged());
        for (int i = 0; i < Catalogue().ItemCount(); ++i)
            QVERIFY(Catalogue().Items[i].Shown);
        if (!names.isEmpty())
            QCOMPARE(MainWindow()->IName->text(), MainWindow()->ItemList->LineText(0));
        else
            QVERIFY(!MainWindow()->InfoPanel->isEnabled());
    } else {
        QVERIFY(!MainWindow()->isVisible());
        QVERIFY(!m_watcher.shown);
    }

    if (action == QStringLiteral("new")) {
        const TItemRec& r = Catalogue().Items[0];
        QCOMPARE(r.Kind, NewItemKind);
        QCOMPARE(r.XPValue, 0);
        QCOMPARE(r.GPValue, 0);
        QVERIFY(r.Source.empty());
        QCOMPARE(r.DescLen(), 0);
        QVERIFY(r.Shown);
    }
    if (fixture == QStringLiteral("items.TXT")) {
        // The text import's fields: kind letters, GP before XP, a kept empty description line.
        QCOMPARE(int(Catalogue().Items[0].Kind), 10);
        QCOMPARE(Catalogue().Items[0].GPValue, 5000);
        QCOMPARE(Catalogue().Items[0].XPValue, 1000);
        QCOMPARE(QString::fromLatin1(Catalogue().Items[0].Source), QStringLiteral("DMG 155"));
        QCOMPARE(UnpackDescription(Catalogue().Items[0]),
                 (std::vector<AnsiString> {"Keeps you warm.", "", "Even in snow."}));
        QCOMPARE(int(Catalogue().Items[1].Kind), 14);
        QCOMPARE(Catalogue().Items[1].GPValue, 500);
        QCOMPARE(Catalogue().Items[1].XPValue, -50);
        QCOMPARE(Catalogue().Items[1].DescLen(), 0);
    }
    if (fixture.startsWith(QStringLiteral("items."))
        && names == QStringList {QStringLiteral("Lute"), QStringLiteral("Orb")}) {
        QCOMPARE(int(Catalogue().Items[0].Kind), 7);
        QCOMPARE(int(Catalogue().Items[1].Kind), 5);
    }
    if (fixture == QStringLiteral("doubles.dat"))
        QCOMPARE(QString::fromLatin1(Catalogue().Items[0].Source), QStringLiteral("first"));
}

void TestLoadDialog::refusedNameStays_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong data file name")
        << 0 << QStringLiteral("nowhere.dat") << int(MessageBox::IoErrorKind) << QStringLiteral("File not found.");
    QTest::newRow("wrong directory") << 0 << QStringLiteral("no/such/dir/items.dat") << int(MessageBox::IoErrorKind)
                                     << QStringLiteral("Invalid filename.");
    QTest::newRow("wrong text file name")
        << 1 << QStringLiteral("nowhere.TXT") << int(MessageBox::IoErrorKind) << QStringLiteral("File not found.");
    QTest::newRow("text file without items")
        << 1 << QStringLiteral("blank.TXT") << int(MessageBox::ErrorKind) << NoItemMessage();
    QTest::newRow("data file read as text")
        << 1 << QStringLiteral("empty.dat") << int(MessageBox::ErrorKind) << NoItemMessage();
    QTest::newRow("JSON Lines file refused")
        << 1 << QStringLiteral("bad.jsonl") << int(MessageBox::ErrorKind)
        << ImportRangeMessage(QStringLiteral("object 1"), QStringLiteral("gp"), QStringLiteral("3e10"));
}

void TestLoadDialog::refusedNameStays()
{
    QFETCH(int, fileType);
    QFETCH(QString, fixture);
    QFETCH(int, kind);
    QFETCH(QString, message);

    const QString path = Fixture(fixture);
    bool stayed = false;
    int countWhileOpen = -1;
    QString nameWhileOpen;
    std::vector<MessageBox::Shown> shown;
    LoadDialogDriver driver([&](TLoad* load) {
        load->FileName->setText(path);
        QTest::mouseClick(fileType == 1 ? load->TextType : load->DataType, Qt::LeftButton);
        QTest::mouseClick(load->OK, Qt::LeftButton);
        stayed = load->isVisible() && QApplication::activeModalWidget() == load;
        countWhileOpen = Catalogue().ItemCount();
        nameWhileOpen = load->FileName->text();
        shown = MessageBox::shown();
        // The user corrects the name and opens a good file.
        load->FileName->setText(m_work->filePath(QStringLiteral("items.dat")));
        QTest::mouseClick(load->DataType, Qt::LeftButton);
        QTest::mouseClick(load->OK, Qt::LeftButton);
    });
    const TLoadOutcome result = ShowLoadDialog(Windows());
    QVERIFY(driver.seen());

    QVERIFY(stayed);
    QCOMPARE(countWhileOpen, 0);
    QCOMPARE(nameWhileOpen, path);
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(int(shown.front().kind), kind);
    if (kind == MessageBox::IoErrorKind)
        QCOMPARE(shown.front().title, QStringLiteral("Hoardex"));
    else
        QCOMPARE(shown.front().title, QStringLiteral("Error"));
    if (!message.isEmpty()) // the program's message, then the file on a line of its own
        QCOMPARE(shown.front().text, message + QLatin1Char('\n') + QDir::toNativeSeparators(path));
    else
        QVERIFY2(shown.front().text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.front().text));

    // Then opened on the good file alone.
    QCOMPARE(result.outcome, int(TLoad::Opened));
    QCOMPARE(TableNames(), (QStringList {QStringLiteral("Wand of Frost"), QStringLiteral("Cup")}));
    QCOMPARE(Catalogue().CurrentFileName, m_work->filePath(QStringLiteral("items.dat")));
    QVERIFY(MainWindow()->isVisible());
}

void TestLoadDialog::textNumberError()
{
    const QString path = Fixture(QStringLiteral("badnumber.TXT"));
    std::vector<MessageBox::Shown> shown;
    LoadDialogDriver driver([&](TLoad* load) {
        load->FileName->setText(path);
        QTest::mouseClick(load->TextType, Qt::LeftButton);
        QTest::mouseClick(load->OK, Qt::LeftButton);
        shown = MessageBox::shown();
    });
    const TLoadOutcome result = ShowLoadDialog(Windows());
    QVERIFY(driver.seen());

    // Told where the import stopped and how much it read, in a report that
    // names the file first, then opened on that.
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown.front().kind, MessageBox::ErrorKind);
    QCOMPARE(shown.front().text, QDir::toNativeSeparators(path) + QLatin1Char('\n') + NumberErrorMessage(11, 2));
    QVERIFY(shown.front().text.contains(QStringLiteral("line 11")));
    QCOMPARE(result.outcome, int(TLoad::Opened));
    QCOMPARE(TableNames(), (QStringList {QStringLiteral("Orb"), QStringLiteral("Rod")}));
    // The item with the bad number is kept: both values 0, no source, no description.
    QCOMPARE(Catalogue().Items[1].GPValue, 0);
    QCOMPARE(Catalogue().Items[1].XPValue, 0);
    QVERIFY(Catalogue().Items[1].Source.empty());
    QCOMPARE(Catalogue().Items[1].DescLen(), 0);
    QCOMPARE(Catalogue().Items[0].GPValue, 100);
    QCOMPARE(Catalogue().Items[0].XPValue, 200);
    QVERIFY(MainWindow()->isVisible());
    QCOMPARE(MainWindow()->ItemList->count(), 2);
}

void TestLoadDialog::browse_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("chosen"); // empty: cancelled
    QTest::addColumn<QString>("filter");

    // Both types offer the same list of filters, and the file type decides which of them is
    // selected at first.
    const QString data = QStringLiteral("Data File (*.DAT)");
    const QString text = QStringLiteral("Text File (*.TXT)");
    // Each chosen name has the extension of the other type. If Browse switched the type to suit
    // the extension, the comparison of typeAfter would fail.
    QTest::newRow("data type, a file chosen") << 0 << QStringLiteral("/srv/items/MAGIC.TXT") << data;
    QTest::newRow("text type, a file chosen") << 1 << QStringLiteral("/srv/items/list.dat") << text;
    QTest::newRow("data type, cancelled") << 0 << QString() << data;
    QTest::newRow("text type, cancelled") << 1 << QString() << text;
}

void TestLoadDialog::browse()
{
    QFETCH(int, fileType);
    QFETCH(QString, chosen);
    QFETCH(QString, filter);

    const QString typed = m_work->filePath(QStringLiteral("typed.dat"));
    QString after;
    int typeAfter = -1;
    FileDialog::Request request;
    LoadDialogDriver driver([&](TLoad* load) {
        load->FileName->setText(typed);
        QTest::mouseClick(fileType == 1 ? load->TextType : load->DataType, Qt::LeftButton);
        if (!chosen.isEmpty())
            FileDialog::setNextFileName(chosen);
        QTest::mouseClick(load->BitBtn1, Qt::LeftButton);
        request = FileDialog::lastRequest();
        after = load->FileName->text();
        typeAfter = load->FileTypeIndex();
        QTest::mouseClick(load->BitBtn3, Qt::LeftButton);
    });
    ShowLoadDialog(Windows());
    QVERIFY(driver.seen());

    QCOMPARE(FileDialog::requestCount(), 1);
    QCOMPARE(request.selectedFilter, filter);
    QCOMPARE(request.filters,
             (QStringList {QStringLiteral("Text File (*.TXT)"), QStringLiteral("Data File (*.DAT)"),
                           QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON (*.json)"),
                           QStringLiteral("JSON Lines (*.jsonl)"), QStringLiteral("All Files \u00FD(*.*)")}));
    QCOMPARE(after, chosen.isEmpty() ? typed : chosen);
    QCOMPARE(typeAfter, fileType); // the choice of file does not change the type
    QCOMPARE(Catalogue().ItemCount(), 0); // nothing was read
}

// Supplies main() with an application object that can show widgets. The .moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLoadDialog)
#include "test_loaddialog.moc"
