// Tests of the print/save dialog and the About box: modes, outputs under a kind filter, saving, printing, no printer.
// Saving covers replace, append, failures and a full disk; printing goes into a PDF read back with pdftotext.
// The About box is checked in its About and readme forms.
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
#include "files/IoError.h"
#include "files/ItemExport.h"
#include "files/TextFile.h"
#include "output/AuthorInfo.h"
#include "output/LinesSpinEdit.h"
#include "output/PrintJob.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"

#include "TestSupport.h"
#include "files/ItemExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

#include <functional>
#include <memory>

// Drives the main window, its print/save dialog and its About box with simulated clicks and keys,
// then compares saved bytes, PDF text, message boxes and window state with expected values. Tests
// that need a list start from ItemSpec rows, which FillTable turns into catalogue records and
// ShowTable lists under the kind filter. RunDialog then opens the modal dialog, prepares it and
// presses one output button, so a test reads its results only after the dialog has closed. Record
// numbers are encoded in the XP values, and SavedRecords turns them back into an order of records.
// Message boxes, file choosers and printer output are steered through static hooks, which must be
// set before the click that uses them.
struct ItemSpec
{
    // A row may name the item alone: {"Bell"} gives kind 6, no description and a visible item. The
    // shown flag is what ShowTable's refresh uses to leave an item out of the list while it stays
    // in the table.
    ItemSpec(QString n = {}, int k = 6, QStringList d = {}, bool s = true)
        : name(std::move(n))
        , kind(k)
        , desc(std::move(d))
        , shown(s)
    {
    }
    QString name;
    int kind;
    QStringList desc;
    bool shown;
};
Q_DECLARE_METATYPE(ItemSpec)

namespace {

// Each record's XP value is its index times 100, so saved text tells which
// record it came from.
void FillTable(const QList<ItemSpec>& specs)
{
    // The table is emptied first, so the index of a spec in the list is also the index of its
    // record. Expected record numbers in the data rows rely on this.
    Catalogue().Items.Clear();
    for (int i = 0; i < specs.size(); ++i) {
        const ItemSpec& s = specs.at(i);
        // Every other field is derived from the index as well: record 2 gets XP 200, GP -2 and
        // source "p. 2". SavedItem rebuilds the same values, so the two have to be changed
        // together.
        Catalogue().Items.Append(
            MakeItem({s.name, s.kind, i * 100, -i, QStringLiteral("p. %1").arg(i), s.desc, s.shown}));
    }
}

// The records a saved file came from, by the XP values of its items.
QList<int> SavedRecords(const QByteArray& bytes)
{
    // The prefix "XP Value:  " is 11 characters long, so mid(11) starts at the number, and
    // trimmed() drops the carriage return that splitting at the line feed leaves behind. "XP
    // Value:  200\r" thus gives 200 / 100 = record 2. Order and repeats are kept, because tests
    // check the order of output and doubled items too.
    QList<int> records;
    for (const QByteArray& line : bytes.split('\n'))
        if (line.startsWith("XP Value:  "))
            records.push_back(line.mid(11).trimmed().toInt() / 100);
    return records;
}

// Builds the exact bytes of one item without a description in the .IND layout: name, kind, three
// labelled values, an empty line, then extraLines further empty lines. For index 1 the values are
// XP 100, GP -1 and "p. 1". The kind is passed as its printed word, since the caller knows which
// word its kind number gives.
QByteArray SavedItem(int index, const QString& name, const char* kind, int extraLines)
{
    // The name goes through the program's own ANSI conversion because the expected value is
    // compared with file bytes, not with Unicode text.
    QByteArray out = UnicodeToAnsi(name).c_str();
    out += "\r\n";
    out += kind;
    out += "\r\nXP Value:  " + QByteArray::number(index * 100) + "\r\nGP Value:  " + QByteArray::number(-index)
        + "\r\nPage/Source:  p. " + QByteArray::number(index) + "\r\n\r\n";
    for (int i = 0; i < extraLines; ++i)
        out += "\r\n";
    return out;
}

// Runs the external pdftotext tool, whose "-" argument sends the text to standard output and whose
// -layout option keeps the horizontal spacing that the tab check in printToPdf needs. A tool that
// is missing, slow or failing yields a marker text instead of an empty string; emptySelection
// expects empty text, so it cannot pass by accident.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Makes writes fail part-way by lowering the process's file size limit for the lifetime of the
// object. The limit holds for every file the process writes, so callers keep the object in a small
// block around the dialog run. Only the soft limit is changed; the hard limit stays, which is what
// allows the destructor to raise the soft one again.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write call returns an error instead, and the program's own error
        // path runs. The signal has to be ignored before the lower limit takes effect.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit goes back before the signal handler does, so there is no moment when the low limit
    // is in force together with the terminating default action.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A constructor cannot use QVERIFY to stop the test, so the result of setrlimit is kept here.
    // Callers check it first: without the limit the save would simply succeed and the failure
    // checks would mislead.
    bool ok() const { return m_ok; }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

// Maps the tag column of the data rows to a button: 0 is Full, 1 is Current, and any other value
// is Minimized. The same numbers are the buttons' own "tag" properties, which dialogControls
// checks.
QPushButton* OutputButton(int tag)
{
    return tag == 0 ? MainWindow()->Form2()->BFull
        : tag == 1  ? MainWindow()->Form2()->BCurrent
                    : MainWindow()->Form2()->Minimized;
}

} // namespace

// Qt Test calls the private slots by itself: initTestCase once, then init and cleanup around each
// test function and each of its data rows. A slot ending in _data supplies the rows for the slot
// of the same name without the ending. A new test therefore has to be declared among these slots,
// or it will not run.
class TestPrintDialog : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveCurrentAfterEdit();
    void paragraphsThroughEditorSaveAndExports();

    void dialogControls_data();
    void dialogControls();
    void dialogTabOrder();
    void openingModes_data();
    void openingModes();
    void pannelToggles();
    void outputSelection_data();
    void outputSelection();
    void minimizedKeepsSelection();
    void emptySelection_data();
    void emptySelection();
    void statusDuringOutput_data();
    void statusDuringOutput();
    void appendOrReplace_data();
    void appendOrReplace();
    void saveFormats_data();
    void saveFormats();
    void saveWarningStaysShort();
    void extraLinesBetweenItems();
    void fileNameKeepsCase();
    void createFailures_data();
    void createFailures();
    void fullDiskInDialog_data();
    void fullDiskInDialog();
    void browse();
    void extraLinesTyped_data();
    void extraLinesTyped();
    void settingsCarryOver();
    void cancelLeavesEverything_data();
    void cancelLeavesEverything();
    void printToPdf();
    void printBreaksLongName();
    void printKeepsWordsWhole_data();
    void printKeepsWordsWhole();
    void printFailureReported_data();
    void printFailureReported();
    void noPrinterOffersPdf_data();
    void noPrinterOffersPdf();
    void outputProposedBesideList();
    void wholeChoiceGreyedForListedItems();
    void browseTypeAndReplace_data();
    void browseTypeAndReplace();

    void aboutForms_data();
    void aboutForms();
    void aboutRestoredAfterReadme_data();
    void aboutRestoredAfterReadme();
    void readmeMemo();
    void aboutLabels();
    void aboutTabOrder();

private:
    void ShowTable(const QList<ItemSpec>& specs);
    // Opens the dialog with `opener`, lets `setup` prepare it and presses `button`.
    void RunDialog(QPushButton* opener, const std::function<void()>& setup,
                   const std::function<QPushButton*()>& button);
    // Gives a path in the work directory without creating anything there; tests that need an
    // existing file write it themselves.
    QString WorkFile(const QString& name) const { return m_work->filePath(name); }

    // The documents folder of a home of the test's own.
    QString Documents() const { return m_home->filePath(QStringLiteral("Documents")); }
};

void TestPrintDialog::initTestCase()
{
    // Output of a new list is proposed in the user's documents folder: the one in the test's own home.
    InitWindowTests();
}

// Runs before each data row, not only before each test function. The case is prepared first, then
// the windows are created, and only then is the main window shown.
void TestPrintDialog::init()
{
    InitCase(); // printing goes to the printer, not a file
    Windows().CreateWindows();
    ShowMainWindow();
}

void TestPrintDialog::cleanup()
{
    CleanupCase();
}

// Brings the main window to a known state: the table filled, the list rebuilt from it under the
// filter, and the focus on the list. The table must be filled before the list is rebuilt, since
// line numbers used by the tests refer to the sorted, filtered list.
void TestPrintDialog::ShowTable(const QList<ItemSpec>& specs)
{
    FillTable(specs);
    // The list has the focus, as after a click on it: the editor is not left
    // (and the list not refreshed) when a button of the main window is pressed.
    MainWindow()->ItemList->setFocus();
    Windows().OpenMainWindow();
    // The kind filter leaves the hidden items out of the list.
    MainWindow()->RefreshItemList(0);
    // Focus is set a second time because opening the window and rebuilding the list come after the
    // first call, and the tests rely on the list having it when they press a button.
    MainWindow()->ItemList->setFocus();
}

// Clicking the opener does not return until the dialog closes, so everything done inside the
// dialog sits in the driver's callback, and the driver has to exist before the click. The button
// is passed as a function and is looked up only after setup has run.
void TestPrintDialog::RunDialog(QPushButton* opener, const std::function<void()>& setup,
                                const std::function<QPushButton*()>& button)
{
    // A failing QCOMPARE or QVERIFY inside the callback returns from the callback alone. This flag
    // lets the code after the click notice that the callback stopped before reaching the button.
    bool pressed = false;
    ModalDriver driver([&](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(MainWindow()->Form2()));
        setup();
        QPushButton* b = button();
        // Set before the click, since the click starts the output and closes the dialog; the flag
        // records that setup and the checks before it were passed.
        pressed = true;
        QTest::mouseClick(b, Qt::LeftButton);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    // A failure here leaves RunDialog but not the calling test, which goes on and reports further
    // failures of its own. The first message in the log is the one to look at.
    QVERIFY(driver.seen());
    QVERIFY(pressed);
    // Waits for the dialog to hide rather than checking once, which allows for events still being
    // handled when the opener's click returns.
    QTRY_VERIFY(!MainWindow()->Form2()->isVisible());
}

// Typed into the editor, then Save: the current item is the edited one, with
// its new name, not the item the list shows first after sorting again.
void TestPrintDialog::saveCurrentAfterEdit()
{
    ShowTable({{QStringLiteral("Bell")}, {QStringLiteral("Amulet")}, {QStringLiteral("Cloak")}});
    TItemListView* list = MainWindow()->ItemList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->LineRect(2).center());
    QCOMPARE(MainWindow()->IName->text(), QStringLiteral("Cloak"));
    MainWindow()->IName->setFocus();
    MainWindow()->IName->selectAll();
    QTest::keyClicks(MainWindow()->IName, QStringLiteral("Zither"));
    const QString path = WorkFile(QStringLiteral("Current.IND"));
    RunDialog(
        MainWindow()->SaveItems, [&] { MainWindow()->Form2()->ItemIndex->setText(path); },
        [] { return MainWindow()->Form2()->BCurrent; });
    const QByteArray saved = FileBytes(path);
    // The name must be the first line of the file, so the edited item is the first thing written.
    // Amulet is the list's first line and would turn up if the selection had fallen back to the
    // top.
    QVERIFY2(saved.startsWith("Zither\r\n"), saved.constData());
    QVERIFY(!saved.contains("Amulet"));
    QCOMPARE(MainWindow()->ItemList->LineText(MainWindow()->ItemList->currentRow()), QStringLiteral("Zither"));
}

// A long paragraph typed into the editor is stored, saved, opened and
// exported as one paragraph in every format (no line break inside it), and
// every export read back and exported again is the same, byte for byte. The
// printed layout keeps one line per stored line.
void TestPrintDialog::paragraphsThroughEditorSaveAndExports()
{
    ShowTable({{QStringLiteral("Lantern")}});
    QString paragraph;
    // The sentence with its blank is 69 characters, so nine copies give 621 and the loop stops;
    // trimming leaves 620. That is more than two description lines of at most 255 characters can
    // hold, so the paragraph has to be divided for storage.
    while (paragraph.size() < 600)
        paragraph += QStringLiteral("Whoever carries it lit pauses for one breath before every rash deed. ");
    paragraph = paragraph.trimmed();
    const QString last = QStringLiteral("It burns no oil, only patience.");
    const QString typed = paragraph + QStringLiteral("\n\n") + last;
    MainWindow()->Desc->setFocus();
    MainWindow()->Desc->insertPlainText(typed);
    MainWindow()->Quick->setFocus(); // leave the editor

    // Expected storage is five lines: three pieces of the 620-character paragraph, one empty line
    // for the gap, and the closing sentence. The count is checked separately because the format
    // table below uses stored[0] to stored[2] by index.
    const std::vector<AnsiString> stored
        = SplitParagraphs({UnicodeToAnsi(paragraph), AnsiString(), UnicodeToAnsi(last)});
    QCOMPARE(stored.size(), std::size_t(5));
    QCOMPARE(UnpackDescription(Catalogue().Items[0]), stored);

    // The list is saved and loaded again under one name, and the file name is handed to the
    // chooser anew before each click.
    const QString dat = WorkFile(QStringLiteral("lantern.dat"));
    FileDialog::setNextFileName(dat);
    QTest::mouseClick(MainWindow()->SaveDataIcon, Qt::LeftButton);
    // With Mult unchecked, the loaded list has to take the place of the one in memory. The count
    // of 1 below shows it: adding to the list would give 2 items.
    MainWindow()->Mult->setChecked(false);
    FileDialog::setNextFileName(dat);
    QTest::mouseClick(MainWindow()->LoadDataIcon, Qt::LeftButton);
    QVERIFY2(MessageBox::shown().empty(), qPrintable(ShownTexts().join(QLatin1Char('\n'))));
    QCOMPARE(Catalogue().ItemCount(), 1);
    QCOMPARE(UnpackDescription(Catalogue().Items[0]), stored);
    QCOMPARE(MainWindow()->Desc->toPlainText(), typed);
    // Copied after the round trip through the .dat file, so that each re-imported item is compared
    // with the stored block itself and not only with its text.
    const TDescBlock block = Catalogue().Items[0].Desc;

    const QByteArray p = paragraph.toLatin1();
    const QByteArray l = last.toLatin1();
    // Each entry gives the description exactly as that format writes it. The exchange formats hold
    // the paragraph undivided, with the empty line as "\n\n", an empty array element or an empty
    // CRLF line. Only the .ind layout shows the three stored pieces as lines of their own.
    const struct
    {
        const char* name;
        QByteArray holds; // the description as the format writes it
    } formats[] = {
        {"lantern.csv", "\"" + p + "\n\n" + l + "\"\r\n"},
        {"lantern.json", "\"desc\": [\"" + p + "\", \"\", \"" + l + "\"]"},
        {"lantern.jsonl", "\"desc\": [\"" + p + "\", \"\", \"" + l + "\"]"},
        {"lantern.md", "\n\n" + p + "\n\n" + l + "\n\n"},
        {"lantern.txt", "\r\n" + p + "\r\n\r\n" + l + "\r\n\r\n\r\n"},
        {"lantern.ind",
         "\r\n\r\n" + QByteArray::fromStdString(stored[0]) + "\r\n" + QByteArray::fromStdString(stored[1]) + "\r\n"
             + QByteArray::fromStdString(stored[2]) + "\r\n\r\n" + l + "\r\n"},
    };
    for (const auto& format : formats) {
        const QString file = WorkFile(QString::fromLatin1(format.name));
        RunDialog(
            MainWindow()->SaveItems, [&] { MainWindow()->Form2()->ItemIndex->setText(file); },
            [] { return MainWindow()->Form2()->BFull; });
        const QByteArray bytes = FileBytes(file);
        QVERIFY2(bytes.contains(format.holds), bytes.constData());
        const TImportFormat read = ImportFormatForName(file);
        // Markdown and the printed layout are checked for their contents alone; the other four
        // formats go on to be read back.
        if (file.endsWith(QLatin1String(".md")) || file.endsWith(QLatin1String(".ind")))
            continue; // written only
        TItemTable back;
        // The text import format has its own reader, which reports an error, while the other
        // exchange formats share one that reports a reason for refusing. Both fill an empty table,
        // so the count of 1 means exactly this item was read.
        if (read == TImportFormat::Text)
            QVERIFY(!ReadTextFileInto(file, back).Error);
        else
            QVERIFY(ReadExchangeFileInto(read, file, back).Refused.isEmpty());
        QCOMPARE(back.Count(), 1);
        QVERIFY(back[0].Desc == block);
        // The item just read is exported again and must give the same bytes as the file. The 2 is
        // the number of lines between items, equal to the value the dialog's box starts with and
        // which this test leaves alone; another number could change the text format's bytes.
        const TItemRec* items[] = {&back[0]};
        QStringList problems;
        QCOMPARE(QByteArray::fromStdString(ExportBytes(ExportFormatForName(file), items, 2, problems)), bytes);
        QVERIFY(problems.isEmpty());
    }
    QVERIFY(MessageBox::shown().empty());
}

// One row per control: object name, place in the dialog, text, hint and font. The name must match
// the widget's object name, because dialogControls finds it with findChild.
void TestPrintDialog::dialogControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("Pannel") << "Pannel" << QRect(6, 2, 387, 29) << "Print"
                            << "Pressing on this pannel will toggle between Printing & Saving the list to a File." << 19
                            << true << true;
    QTest::newRow("BFull") << "BFull" << QRect(6, 34, 185, 25) << "Full"
                           << "Print/Save Entire Spell List." << 13 << true << false;
    QTest::newRow("BCurrent") << "BCurrent" << QRect(98, 58, 93, 25) << "Current"
                              << "Print/Save The Spell The scrollBar was on." << 13 << true << false;
    QTest::newRow("Minimized") << "Minimized" << QRect(6, 58, 93, 25) << "Minimized"
                               << "" << 13 << true << false;
    QTest::newRow("ToAppend") << "ToAppend" << QRect(222, 36, 169, 21) << "Add to an existing File"
                              << "If this is checked, the saved spells, will be appended to the file, instead of "
                                 "replacing the file - if it exists"
                              << 13 << true << false;
    QTest::newRow("LEXLines") << "LEXLines" << QRect(208, 68, 118, 15) << "Lines Between Items:"
                              << "" << 13 << true << false;
    QTest::newRow("LF") << "LF" << QRect(8, 102, 60, 15) << "File Name:"
                        << "" << 13 << true << false;
    QTest::newRow("ItemIndex") << "ItemIndex" << QRect(78, 98, 227, 22) << ""
                               << "" << 13 << true << false;
    QTest::newRow("LB") << "LB" << QRect(316, 96, 77, 27) << "Browse"
                        << "" << 13 << true << false;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(6, 130, 77, 26) << "Cancel"
                             << "Cancel Printing" << 13 << true << false;
}

void TestPrintDialog::dialogControls()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    // The size and position of the dialog, like the number box and tags at the end, do not depend
    // on the row, so they are checked again for each control.
    QCOMPARE(MainWindow()->Form2()->size(), QSize(398, 158));
    QCOMPARE(MainWindow()->Form2()->pos(), QPoint(222, 100));
    auto* w = MainWindow()->Form2()->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    QCOMPARE(w->toolTip(), hint);
    QCOMPARE(w->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->font().italic(), italic);
    // The text is read through whichever base class fits: buttons and check boxes through
    // QAbstractButton, then labels, then line edits. A control of another type leaves the string
    // empty and passes only if its row expects no text.
    QString shown;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        shown = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        shown = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        shown = e->text();
    // The file name box holds a proposed path that depends on the test's home directory, so its
    // text is left out here; openingModes checks it.
    if (name != QLatin1String("ItemIndex"))
        QCOMPARE(shown, text);

    // The number box: 1 to 66, 2 at first, no hint, the dialog's font.
    QCOMPARE(MainWindow()->Form2()->ExtraLines->geometry(), QRect(336, 63, 55, 26));
    QCOMPARE(MainWindow()->Form2()->ExtraLines->minimum(), 1);
    QCOMPARE(MainWindow()->Form2()->ExtraLines->maximum(), 66);
    QCOMPARE(MainWindow()->Form2()->ExtraLines->value(), 2);
    QVERIFY(MainWindow()->Form2()->ExtraLines->toolTip().isEmpty());
    QCOMPARE(MainWindow()->Form2()->ExtraLines->font().family(), QStringLiteral("System"));
    QVERIFY(!MainWindow()->Form2()->ToAppend->isChecked());
    // The tags tell the three output buttons apart, and OutputButton uses the same numbers, so a
    // change to one of them has to be made in both places.
    QCOMPARE(MainWindow()->Form2()->BFull->property("tag").toInt(), 0);
    QCOMPARE(MainWindow()->Form2()->BCurrent->property("tag").toInt(), 1);
    QCOMPARE(MainWindow()->Form2()->Minimized->property("tag").toInt(), 2);
}

// Qt's focus chain is a ring through all widgets of the window, including labels and inner parts
// of controls. The walk starts at Full and collects just the expected widgets in the order met.
void TestPrintDialog::dialogTabOrder()
{
    const QList<QWidget*> expected
        = {MainWindow()->Form2()->BFull,   MainWindow()->Form2()->BCurrent, MainWindow()->Form2()->ExtraLines,
           MainWindow()->Form2()->BitBtn1, MainWindow()->Form2()->ToAppend, MainWindow()->Form2()->ItemIndex,
           MainWindow()->Form2()->LB,      MainWindow()->Form2()->Minimized};
    QList<QWidget*> chain;
    QWidget* w = MainWindow()->Form2()->BFull;
    // Ends when the walk is back at Full or when all eight are found. A widget missing from the
    // ring makes the collected list shorter, so the comparison fails instead of the loop running
    // on.
    do {
        if (expected.contains(w) && !chain.contains(w))
            chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != MainWindow()->Form2()->BFull && chain.size() < expected.size());
    QCOMPARE(chain, expected);
    // The mode panel takes no focus, so it is not among the expected widgets and can be reached
    // with the mouse but not with Tab.
    QCOMPARE(MainWindow()->Form2()->Pannel->focusPolicy(), Qt::NoFocus);
}

void TestPrintDialog::openingModes_data()
{
    QTest::addColumn<bool>("printing");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("panel");

    QTest::newRow("PrnButton") << true << "Printing..."
                               << "Print";
    QTest::newRow("SaveItems") << false << "Saving..."
                               << "Save to File";
}

void TestPrintDialog::openingModes()
{
    QFETCH(bool, printing);
    QFETCH(QString, caption);
    QFETCH(QString, panel);

    // The dialog is first put into the opposite mode and given a stray file name. The checks can
    // then pass only if the opening button itself sets the mode and, when saving, the name.
    ShowTable({{QStringLiteral("Amulet")}, {QStringLiteral("Bell")}});
    // Whatever the last opening left, each opening starts in its own mode.
    if (printing)
        MainWindow()->Form2()->SetSavingMode();
    else
        MainWindow()->Form2()->SetPrintingMode();
    MainWindow()->Form2()->ItemIndex->setText(QStringLiteral("left over"));

    bool checked = false;
    ModalDriver driver([&](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(MainWindow()->Form2()));
        QCOMPARE(MainWindow()->Form2()->windowTitle(), caption);
        QCOMPARE(MainWindow()->Form2()->Pannel->text(), panel);
        QCOMPARE(MainWindow()->Form2()->PrintMode, printing);
        // The file name box, its label, Browse and the append box belong to saving and must be
        // hidden when printing. The controls in the next loop serve both modes.
        for (QWidget* w :
             {static_cast<QWidget*>(MainWindow()->Form2()->ItemIndex),
              static_cast<QWidget*>(MainWindow()->Form2()->ToAppend), static_cast<QWidget*>(MainWindow()->Form2()->LB),
              static_cast<QWidget*>(MainWindow()->Form2()->LF)})
            QCOMPARE(w->isVisible(), !printing);
        for (QWidget* w : {static_cast<QWidget*>(MainWindow()->Form2()->BFull),
                           static_cast<QWidget*>(MainWindow()->Form2()->BCurrent),
                           static_cast<QWidget*>(MainWindow()->Form2()->Minimized),
                           static_cast<QWidget*>(MainWindow()->Form2()->ExtraLines),
                           static_cast<QWidget*>(MainWindow()->Form2()->LEXLines),
                           static_cast<QWidget*>(MainWindow()->Form2()->BitBtn1)})
            QVERIFY(w->isVisible());
        if (!printing)
            QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), Documents() + QStringLiteral("/Hoardex.Ind"));
        QCOMPARE(MainWindow()->Form2()->focusWidget(), static_cast<QWidget*>(MainWindow()->Form2()->BFull));
        // Set as the last step before Cancel is pressed. If a check above fails, the callback
        // returns early, the flag stays false and the test reports it after the dialog is gone.
        checked = true;
        QTest::mouseClick(MainWindow()->Form2()->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(printing ? MainWindow()->PrnButton : MainWindow()->SaveItems, Qt::LeftButton);
    QVERIFY(driver.seen());
    QVERIFY(checked);
    QVERIFY(!MainWindow()->Form2()->isVisible());
    // Cancel has to end the dialog as rejected; a finished output ends it as accepted, which
    // outputSelection checks.
    QCOMPARE(MainWindow()->Form2()->result(), int(QDialog::Rejected));
    QVERIFY(MessageBox::shown().empty());
}

// Opens in printing mode and presses the panel three times: to saving, back to printing, and to
// saving again. The name typed in the first saving phase must be gone in the second, so each
// switch to saving proposes the default name afresh.
void TestPrintDialog::pannelToggles()
{
    ShowTable({{QStringLiteral("Amulet")}});
    const QString defaultName = Documents() + QStringLiteral("/Hoardex.Ind");
    QCOMPARE(MainWindow()->Form2()->DefaultTextFileName(), defaultName);
    bool checked = false;
    ModalDriver driver([&](QWidget*) {
        QVERIFY(MainWindow()->Form2()->PrintMode);
        QTest::mouseClick(MainWindow()->Form2()->Pannel, Qt::LeftButton);
        QVERIFY(!MainWindow()->Form2()->PrintMode);
        QCOMPARE(MainWindow()->Form2()->windowTitle(), QStringLiteral("Saving..."));
        QCOMPARE(MainWindow()->Form2()->Pannel->text(), QStringLiteral("Save to File"));
        QVERIFY(MainWindow()->Form2()->ItemIndex->isVisible() && MainWindow()->Form2()->ToAppend->isVisible()
                && MainWindow()->Form2()->LB->isVisible() && MainWindow()->Form2()->LF->isVisible());
        QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), defaultName);
        MainWindow()->Form2()->ItemIndex->setText(WorkFile(QStringLiteral("chosen.IND")));

        QTest::mouseClick(MainWindow()->Form2()->Pannel, Qt::LeftButton);
        QVERIFY(MainWindow()->Form2()->PrintMode);
        QCOMPARE(MainWindow()->Form2()->windowTitle(), QStringLiteral("Printing..."));
        QCOMPARE(MainWindow()->Form2()->Pannel->text(), QStringLiteral("Print"));
        QVERIFY(!MainWindow()->Form2()->ItemIndex->isVisible() && !MainWindow()->Form2()->ToAppend->isVisible()
                && !MainWindow()->Form2()->LB->isVisible() && !MainWindow()->Form2()->LF->isVisible());
        QVERIFY(MainWindow()->Form2()->isVisible()); // the dialog stays open

        // Back in saving mode the file name is the default again.
        QTest::mouseClick(MainWindow()->Form2()->Pannel, Qt::LeftButton);
        QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), defaultName);
        checked = true;
        // Closes the dialog with Escape, so nothing is saved or printed by this test.
        QTest::keyClick(MainWindow()->Form2(), Qt::Key_Escape);
    });
    QTest::mouseClick(MainWindow()->PrnButton, Qt::LeftButton);
    QVERIFY(driver.seen());
    QVERIFY(checked);
    QVERIFY(!MainWindow()->Form2()->isVisible());
}

// The records column lists table indices in the order they must appear in the file, as
// SavedRecords reads them back.
void TestPrintDialog::outputSelection_data()
{
    QTest::addColumn<QList<ItemSpec>>("table");
    QTest::addColumn<int>("line"); // the list line selected in the main window
    QTest::addColumn<int>("tag");
    QTest::addColumn<QList<int>>("records");

    // Amulet and Boots are hidden by a kind filter; the list shows Bell, Cloak, Dagger.
    const QList<ItemSpec> filtered = {{QStringLiteral("Dagger"), 15},
                                      {QStringLiteral("Amulet"), 5, {}, false},
                                      {QStringLiteral("Cloak"), 15},
                                      {QStringLiteral("Boots"), 2, {}, false},
                                      {QStringLiteral("Bell"), 15}};
    QTest::newRow("Full: the whole table in table order") << filtered << 1 << 0 << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("Current: the item in the editor") << filtered << 1 << 1 << QList<int> {2};
    QTest::newRow("Minimized: the listed items in list order") << filtered << 1 << 2 << QList<int> {4, 2, 0};
    const QList<ItemSpec> doubles = {{QStringLiteral("Orb")}, {QStringLiteral("Axe")}, {QStringLiteral("Orb")}};
    // The list shows Axe, Orb, Orb. Items are found again by name, and both Orb lines lead to
    // record 2, hence 1, 2, 2. Full goes by index and so still writes 0, 1, 2.
    QTest::newRow("Minimized: a doubled name maps to the later record") << doubles << 0 << 2 << QList<int> {1, 2, 2};
    QTest::newRow("Full with doubles") << doubles << 0 << 0 << QList<int> {0, 1, 2};
    const QList<ItemSpec> single = {{QStringLiteral("Lone")}};
    QTest::newRow("Current of one") << single << 0 << 1 << QList<int> {0};
}

void TestPrintDialog::outputSelection()
{
    QFETCH(QList<ItemSpec>, table);
    QFETCH(int, line);
    QFETCH(int, tag);
    QFETCH(QList<int>, records);

    ShowTable(table);
    MainWindow()->ItemList->setCurrentRow(line);
    // Remembered before the dialog opens, because Minimized looks up each listed item and must not
    // leave the last one found as the current item.
    const int current = Catalogue().CurrentItem;
    const QString path = WorkFile(QStringLiteral("Out.IND"));
    RunDialog(
        MainWindow()->SaveItems,
        [&] {
            MainWindow()->Form2()->ItemIndex->setText(path);
            MainWindow()->Form2()->ExtraLines->setValue(1);
        },
        [&] { return OutputButton(tag); });

    QCOMPARE(SavedRecords(FileBytes(path)), records);
    QVERIFY(MessageBox::shown().empty());
    QCOMPARE(MainWindow()->Form2()->result(), int(QDialog::Accepted));
    // Only read: the selection and the current item are where they were.
    QCOMPARE(Catalogue().CurrentItem, current);
    QCOMPARE(MainWindow()->ItemList->currentRow(), line);
    // The status bar is reset once the dialog has closed: it tells what is listed.
    QCOMPARE(MainWindow()->Status->text(), MainWindow()->ListedText());
    // The gauge must be back at zero and no wait cursor left over. An override cursor stays for
    // the whole application until it is restored, so a missing restore would also show in later
    // tests.
    QCOMPARE(MainWindow()->Prog->value(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void TestPrintDialog::minimizedKeepsSelection()
{
    ShowTable({{QStringLiteral("Dagger")}, {QStringLiteral("Cloak")}, {QStringLiteral("Bell")}});
    // The list is Bell, Cloak, Dagger, records 2, 1 and 0. Cloak in the middle is chosen because
    // it is neither the first nor the last item looked up during output, so a wrong current item
    // would stand out.
    MainWindow()->ItemList->setCurrentRow(1); // Cloak, record 1
    QCOMPARE(Catalogue().CurrentItem, 1);
    RunDialog(
        MainWindow()->SaveItems, [&] { MainWindow()->Form2()->ItemIndex->setText(WorkFile(QStringLiteral("m.IND"))); },
        [] { return MainWindow()->Form2()->Minimized; });
    QCOMPARE(SavedRecords(FileBytes(WorkFile(QStringLiteral("m.IND")))), (QList<int> {2, 1, 0}));
    // The last lookup of the output (Dagger) did not become the current item:
    // editing now changes Cloak and nothing else.
    MainWindow()->IName->setText(QStringLiteral("Cloak of Shadows"));
    QCOMPARE(QString::fromStdString(Catalogue().Items[1].Name), QStringLiteral("Cloak of Shadows"));
    QCOMPARE(QString::fromStdString(Catalogue().Items[0].Name), QStringLiteral("Dagger"));
    QCOMPARE(QString::fromStdString(Catalogue().Items[2].Name), QStringLiteral("Bell"));
}

void TestPrintDialog::emptySelection_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QByteArray>("after");

    // An empty table selects nothing: the file is emptied, or opened for
    // appending (which cuts it at its Ctrl-Z) and closed with nothing added.
    for (int tag : {0, 1, 2}) {
        // Replacing leaves an empty file. Appending to "old\r\n" followed by Ctrl-Z leaves
        // "old\r\n", since the mark is cut even when no item follows it. The result is the same
        // for all three buttons.
        QTest::addRow("tag %d, replace", tag) << tag << false << QByteArray();
        QTest::addRow("tag %d, append", tag) << tag << true << QByteArray("old\r\n");
    }
}

void TestPrintDialog::emptySelection()
{
    QFETCH(int, tag);
    QFETCH(bool, append);
    QFETCH(QByteArray, after);

    ShowTable({});
    QCOMPARE(MainWindow()->ItemList->count(), 0);
    const QString path = WorkFile(QStringLiteral("empty.IND"));
    // The same old contents are written for both cases, so the difference in the result comes from
    // the append box alone.
    QVERIFY(WriteBytes(path, "old\r\n\x1A"));
    RunDialog(
        MainWindow()->SaveItems,
        [&] {
            MainWindow()->Form2()->ItemIndex->setText(path);
            MainWindow()->Form2()->ToAppend->setChecked(append);
        },
        [&] { return OutputButton(tag); });
    QCOMPARE(FileBytes(path), after);
    QVERIFY(MessageBox::shown().empty());

    // Printing nothing starts and ends an empty job.
    const QString pdf = WorkFile(QStringLiteral("empty.pdf"));
    // From here printing goes into this PDF instead of to a printer, and it has to be set before
    // the print button is pressed. The same button is tried again with nothing to print.
    SetPrinterOutputForTest(pdf);
    RunDialog(
        MainWindow()->PrnButton, [] {}, [&] { return OutputButton(tag); });
    QVERIFY(QFile::exists(pdf));
    QVERIFY(MessageBox::shown().empty());
    // pdftotext ends each page with a form feed, which trimmed() removes together with line ends,
    // so a blank page gives an empty text.
    QCOMPARE(PdfText(pdf).trimmed(), QString());
}

// The table has four records, one of them hidden. Full therefore counts 4 steps and Minimized 3,
// while Current writes a single item without a status text or gauge and expects 0.
void TestPrintDialog::statusDuringOutput_data()
{
    QTest::addColumn<bool>("printing");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("steps"); // the gauge's position and maximum afterwards; 0: not shown

    QTest::newRow("save Full") << false << 0 << "Saving Text File..." << 4;
    QTest::newRow("save Minimized") << false << 2 << "Saving Text File..." << 3;
    QTest::newRow("save Current") << false << 1 << "" << 0;
    QTest::newRow("print Full") << true << 0 << "Printing..." << 4;
    QTest::newRow("print Minimized") << true << 2 << "Printing..." << 3;
    QTest::newRow("print Current") << true << 1 << "" << 0;
}

void TestPrintDialog::statusDuringOutput()
{
    QFETCH(bool, printing);
    QFETCH(int, tag);
    QFETCH(QString, status);
    QFETCH(int, steps);

    ShowTable({{QStringLiteral("Dagger")},
               {QStringLiteral("Amulet"), 5, {}, false},
               {QStringLiteral("Cloak")},
               {QStringLiteral("Bell")}});
    SetPrinterOutputForTest(WorkFile(QStringLiteral("status.pdf")));
    // The gauge otherwise waits before it appears, and an output of three or four items could be
    // over first. With no delay its final position can be checked.
    MainWindow()->SetGaugeDelay(std::chrono::milliseconds(0)); // a gauge for the shortest output too
    if (printing)
        MainWindow()->Form2()->SetPrintingMode();
    else
        MainWindow()->Form2()->SetSavingMode();
    // Comes after the mode is set, because switching to saving puts the default name into the box
    // and would overwrite this path.
    MainWindow()->Form2()->ItemIndex->setText(WorkFile(QStringLiteral("status.IND")));
    MainWindow()->ResetStatus();
    // The handler itself leaves the status to the main window's reset: for
    // Current, the status still tells what is listed.
    MainWindow()->Form2()->BFullClick(OutputButton(tag));
    QCOMPARE(MainWindow()->Status->text(), status.isEmpty() ? MainWindow()->ListedText() : status);
    // isVisibleTo asks whether the gauge would show if the main window is shown, so the result
    // depends on the gauge's own state and not on the window's.
    QCOMPARE(MainWindow()->Prog->isVisibleTo(MainWindow()), steps > 0);
    if (steps > 0) {
        QCOMPARE(MainWindow()->Prog->value(), steps);
        QCOMPARE(MainWindow()->Prog->maximum(), steps);
    }
    QCOMPARE(QFile::exists(WorkFile(printing ? QStringLiteral("status.pdf") : QStringLiteral("status.IND"))), true);
    MainWindow()->ResetStatus();
    QVERIFY(MessageBox::shown().empty());
}

// The expected file is the kept part followed by one new item. For a file ending in Ctrl-Z the
// kept part is shorter than the old contents by that one byte, so the new item follows the old
// text directly.
void TestPrintDialog::appendOrReplace_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<bool>("append");
    QTest::addColumn<QByteArray>("kept"); // what stays of the old contents

    QTest::newRow("replace an existing file") << QByteArray("old item\r\n") << false << QByteArray();
    QTest::newRow("append to an existing file") << QByteArray("old item\r\n") << true << QByteArray("old item\r\n");
    QTest::newRow("append after a Ctrl-Z") << QByteArray("old item\r\n\x1A") << true << QByteArray("old item\r\n");
    QTest::newRow("append to a missing file") << QByteArray("<none>") << true << QByteArray();
    QTest::newRow("create a missing file") << QByteArray("<none>") << false << QByteArray();
}

void TestPrintDialog::appendOrReplace()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, append);
    QFETCH(QByteArray, kept);

    ShowTable({{QStringLiteral("Rod of Rule"), 11}});
    const QString path = WorkFile(QStringLiteral("Items.IND"));
    if (before != "<none>")
        QVERIFY(WriteBytes(path, before));
    RunDialog(
        MainWindow()->SaveItems,
        [&] {
            MainWindow()->Form2()->ItemIndex->setText(path);
            MainWindow()->Form2()->ToAppend->setChecked(append);
            MainWindow()->Form2()->ExtraLines->setValue(2);
        },
        [] { return MainWindow()->Form2()->BFull; });
    // The complete contents are compared, not just a part, so a stray Ctrl-Z, a missing line end
    // or a doubled item also fails. Record 0 has XP 0, GP 0 and "p. 0".
    QCOMPARE(FileBytes(path), kept + SavedItem(0, QStringLiteral("Rod of Rule"), "Rod", 2));
    QVERIFY(MessageBox::shown().empty());
}

void TestPrintDialog::saveFormats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QList<int>>("records");

    // Five names with three buttons each give 15 rows. Some extensions are in mixed or upper case,
    // such as "items.JSON" and "list.Txt", because the format must be chosen without regard to
    // case.
    for (const auto& [file, format] :
         {std::pair {"items.csv", TExportFormat::Csv}, std::pair {"items.JSON", TExportFormat::Json},
          std::pair {"items.jsonl", TExportFormat::JsonLines}, std::pair {"notes.md", TExportFormat::Markdown},
          std::pair {"list.Txt", TExportFormat::TextImport}}) {
        QTest::addRow("%s, Full", file) << QString::fromLatin1(file) << int(format) << 0 << QList<int> {0, 1, 2};
        QTest::addRow("%s, Current", file) << QString::fromLatin1(file) << int(format) << 1 << QList<int> {1};
        QTest::addRow("%s, Minimized", file) << QString::fromLatin1(file) << int(format) << 2 << QList<int> {2, 1, 0};
    }
}

// The format follows the output name's extension; Full, Current and
// Minimized choose the items as for the printed layout; the append box is
// greyed and ignored, the file is written whole.
void TestPrintDialog::saveFormats()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(int, tag);
    QFETCH(QList<int>, records);

    // The first description holds a comma, quotation marks, an empty line and a leading "#", which
    // have a meaning of their own in CSV, JSON or Markdown.
    ShowTable({{QStringLiteral("Dagger"),
                15,
                {QStringLiteral("sharp, \"very\""), QString(), QStringLiteral("# not a heading")}},
               {QStringLiteral("Cloak"), 2},
               {QStringLiteral("Bell"), 4, {QStringLiteral("rings")}}});
    MainWindow()->ItemList->setCurrentRow(1); // Cloak, record 1
    QCOMPARE(Catalogue().CurrentItem, 1);
    const QString path = WorkFile(file);
    QVERIFY(WriteBytes(path, "old contents\r\n"));
    RunDialog(
        MainWindow()->SaveItems,
        [&] {
            // The append box is ticked while the default .Ind name still allows it. The new name
            // then has to grey the box, yet the tick remains, so the comparison below shows that a
            // greyed tick has no effect on the old contents.
            MainWindow()->Form2()->ToAppend->setChecked(true);
            QVERIFY(MainWindow()->Form2()->ToAppend->isEnabled());
            MainWindow()->Form2()->ItemIndex->setText(path);
            QVERIFY(!MainWindow()->Form2()->ToAppend->isEnabled());
        },
        [&] { return OutputButton(tag); });
    // Collects pointers into the catalogue in the expected order. They stay usable because the
    // table is not changed between here and the export.
    std::vector<const TItemRec*> expected;
    for (const int r : records)
        expected.push_back(&Catalogue().Items[r]);
    QStringList problems;
    // The file must equal what the exporter gives for the same items and the dialog's starting
    // value of 2 lines. This test is about choosing format and items;
    // paragraphsThroughEditorSaveAndExports checks the formats' text.
    const std::string bytes = ExportBytes(static_cast<TExportFormat>(format), expected, 2, problems);
    QCOMPARE(FileBytes(path), QByteArray::fromStdString(bytes));
    QVERIFY(FileBytes(path).contains("Cloak"));
    // Bell is record 2, so it must be present for Full and Minimized and absent for Current. This
    // guards against a comparison in which both sides hold the wrong items.
    QVERIFY(FileBytes(path).contains("Bell") == records.contains(2));
    QVERIFY(MessageBox::shown().empty());

    // Back to the printed layout, the box can be used again.
    MainWindow()->Form2()->ItemIndex->setText(WorkFile(QStringLiteral("items.IND")));
    QVERIFY(MainWindow()->Form2()->ToAppend->isEnabled());
}

// A text import file of many items that cannot be written exactly: the box
// names twenty of them, then how many more, so that it fits on the screen.
void TestPrintDialog::saveWarningStaysShort()
{
    QList<ItemSpec> specs;
    // Numbers are padded to two digits so that name order equals table order, Odd 00 to Odd 30.
    // Kind 17 is one the text import has no name for, so each of the 31 items brings a line of
    // warning.
    for (int i = 0; i < 31; ++i)
        specs.append({QStringLiteral("Odd %1").arg(i, 2, 10, QLatin1Char('0')), 17});
    ShowTable(specs);
    const QString path = WorkFile(QStringLiteral("odd.txt"));
    RunDialog(
        MainWindow()->SaveItems, [&] { MainWindow()->Form2()->ItemIndex->setText(path); },
        [&] { return OutputButton(0); });
    // The warning does not stop the save: the file has to exist as well.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    const QStringList lines = MessageBox::shown().front().text.split(QLatin1Char('\n'));
    // One opening line, twenty items and one closing line make 22. Odd 00 to Odd 19 are named at
    // positions 1 to 20, and the 31 - 20 = 11 others are only counted.
    QCOMPARE(lines.size(), 1 + 20 + 1);
    QCOMPARE(lines.at(1), QStringLiteral("\"Odd 00\": kind 17, which the text import cannot name"));
    QCOMPARE(lines.at(20), QStringLiteral("\"Odd 19\": kind 17, which the text import cannot name"));
    QCOMPARE(lines.last(), QStringLiteral("and 11 more"));
}

void TestPrintDialog::extraLinesBetweenItems()
{
    ShowTable({{QStringLiteral("Axe"), 15, {QStringLiteral("sharp")}}, {QStringLiteral("Orb"), 5}});
    const QString path = WorkFile(QStringLiteral("lines.IND"));
    // Takes the lowest and the highest value the number box allows. Both rounds write to the same
    // path with the append box unticked, so the second file replaces the first.
    for (int lines : {1, 66}) {
        RunDialog(
            MainWindow()->SaveItems,
            [&] {
                MainWindow()->Form2()->ItemIndex->setText(path);
                MainWindow()->Form2()->ExtraLines->setValue(lines);
            },
            [] { return MainWindow()->Form2()->BFull; });
        // SavedItem with 0 extra lines ends after the empty line that separates the values from
        // the description. The description is added next, and only then come the lines between
        // items, which also follow the last item.
        QByteArray first = SavedItem(0, QStringLiteral("Axe"), "Weapon", 0);
        first += "sharp\r\n";
        first += QByteArray("\r\n").repeated(lines);
        QCOMPARE(FileBytes(path), first + SavedItem(1, QStringLiteral("Orb"), "Jewel", lines));
    }
}

void TestPrintDialog::fileNameKeepsCase()
{
    ShowTable({{QStringLiteral("Amulet"), 5}});
    const QString typed = QStringLiteral("MixedCase.IND");
    RunDialog(
        MainWindow()->SaveItems,
        [&] {
            MainWindow()->Form2()->ItemIndex->setFocus();
            // The box already holds the proposed path, so it is emptied before typing; otherwise
            // the keys would be added to that path.
            MainWindow()->Form2()->ItemIndex->clear();
            QTest::keyClicks(MainWindow()->Form2()->ItemIndex, m_work->path() + QLatin1Char('/') + typed);
            QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), m_work->path() + QLatin1Char('/') + typed);
        },
        [] { return MainWindow()->Form2()->BFull; });
    QVERIFY(QFile::exists(WorkFile(typed)));
    // Looks for a file with the name in lower case, which has to be missing. The check needs a
    // file system that tells upper and lower case apart, as Linux ones usually do.
    QVERIFY(!QFile::exists(WorkFile(typed.toLower())));
    QCOMPARE(FileBytes(WorkFile(typed)), SavedItem(0, QStringLiteral("Amulet"), "Jewel", 2));
}

// Each name fails for a reason that does not depend on user rights: an empty name, a path below a
// regular file, a missing directory, or a directory in place of a file. Replacing and appending
// differ in the box they show, which the ioError column tells.
void TestPrintDialog::createFailures_data()
{
    QTest::addColumn<QString>("name"); // %1: the work directory, which holds the regular file "plain"
    QTest::addColumn<bool>("append");
    // Empty: the file could not be made. Otherwise the I/O error of a name
    // that is there but cannot be added to, shown with the name.
    QTest::addColumn<QString>("ioError");

    QTest::newRow("empty name") << QString() << false << QString();
    QTest::newRow("empty name, append") << QString() << true << QString();
    QTest::newRow("under a regular file") << QStringLiteral("%1/plain/out.IND") << false << QString();
    QTest::newRow("under a regular file, append")
        << QStringLiteral("%1/plain/out.IND") << true << TIoError::FromErrno(ENOTDIR, {}).Message();
    // Only replacing is tried here, and its failure counts as a file that could not be made, so
    // the ioError column is empty.
    QTest::newRow("missing directory") << QStringLiteral("%1/nowhere/out.IND") << false << QString();
    QTest::newRow("a directory, append") << QStringLiteral("%1") << true << TIoError::FromErrno(EISDIR, {}).Message();
}

void TestPrintDialog::createFailures()
{
    QFETCH(QString, name);
    QFETCH(bool, append);
    QFETCH(QString, ioError);

    ShowTable({{QStringLiteral("Amulet"), 5}, {QStringLiteral("Bell")}});
    QVERIFY(WriteBytes(WorkFile(QStringLiteral("plain")), "keep"));
    // The listing is taken after "plain" was written, so it already includes that file, and any
    // new entry afterwards comes from the failed save.
    const QStringList before = QDir(m_work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    RunDialog(
        MainWindow()->SaveItems,
        [&] {
            // An empty name has no %1 to fill in, and arg() would print a warning for it, so it is
            // passed on as it is.
            MainWindow()->Form2()->ItemIndex->setText(name.isEmpty() ? QString() : name.arg(m_work->path()));
            MainWindow()->Form2()->ToAppend->setChecked(append);
        },
        [] { return MainWindow()->Form2()->BFull; });
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    const MessageBox::Shown& box = MessageBox::shown().front();
    if (ioError.isEmpty()) {
        QCOMPARE(box.kind, MessageBox::ErrorKind);
        QCOMPARE(box.title, QStringLiteral("Error"));
        // The program's text, then why, and the file.
        const QString file = name.isEmpty() ? QString() : name.arg(m_work->path());
        QVERIFY2(box.text.startsWith(QStringLiteral("ERROR: Could not Create File.\n")), qPrintable(box.text));
        // With a file the text has three lines: the message, the reason and the path, so two line
        // breaks. For an empty name there is no path line and one break remains.
        QVERIFY2(box.text.count(QLatin1Char('\n')) == (file.isEmpty() ? 1 : 2), qPrintable(box.text));
        if (!file.isEmpty())
            QVERIFY2(box.text.endsWith(QLatin1Char('\n') + QDir::toNativeSeparators(file)), qPrintable(box.text));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
    } else {
        QCOMPARE(box.kind, MessageBox::IoErrorKind);
        QCOMPARE(box.text, FileErrorText(ioError, name.arg(m_work->path())));
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(name.arg(m_work->path()))), qPrintable(box.text));
    }
    // Nothing written anywhere; the dialog closed; no status left behind.
    QCOMPARE(QDir(m_work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(FileBytes(WorkFile(QStringLiteral("plain"))), QByteArray("keep"));
    QVERIFY(!MainWindow()->Form2()->isVisible());
    QCOMPARE(MainWindow()->Status->text(), QString());
}

void TestPrintDialog::fullDiskInDialog_data()
{
    QTest::addColumn<QString>("name");

    // The printed layout and the five export formats are all tried, so each way of writing meets
    // the size limit.
    for (const char* name : {"full.IND", "full.csv", "full.json", "full.jsonl", "full.md", "full.txt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every format names the file under the message, and keeps the old file.
void TestPrintDialog::fullDiskInDialog()
{
    QFETCH(QString, name);
    QList<ItemSpec> specs;
    // Forty items with ten lines of 200 characters make 80,000 characters of description alone,
    // four times the limit of 20,000 bytes, so every format is cut short while writing.
    for (int i = 0; i < 40; ++i)
        specs.push_back({QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), 8,
                         QStringList(10, QString(200, QLatin1Char('d')))});
    ShowTable(specs);
    const QString path = WorkFile(name);
    // The old file is 26 bytes times 700, or 18,200 bytes. Its varied length and text make a
    // shortened or partly overwritten file easy to tell from the old one.
    const QByteArray old = QByteArray("An earlier list of items\r\n").repeated(700);
    QVERIFY(WriteBytes(path, old));
    constexpr rlim_t limit = 20000;
    {
        FileSizeLimit fsize(limit);
        QVERIFY(fsize.ok());
        RunDialog(
            MainWindow()->SaveItems, [&] { MainWindow()->Form2()->ItemIndex->setText(path); },
            [] { return MainWindow()->Form2()->BFull; });
    }
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    const MessageBox::Shown& box = MessageBox::shown().front();
    QCOMPARE(box.kind, MessageBox::IoErrorKind);
    QCOMPARE(box.title, QStringLiteral("Hoardex"));
    // The limit takes the place of a full disk: the failed write has to be reported in one box
    // with the message first and the full path below it.
    QCOMPARE(box.text, QStringLiteral("Disk full.\n") + QDir::toNativeSeparators(path));
    // The old file is whole.
    QCOMPARE(FileBytes(path), old);
    QVERIFY(!MainWindow()->Form2()->isVisible());
    QCOMPARE(MainWindow()->Status->text(), QString());
    // The file was closed: it can be removed and written again at once.
    QVERIFY(QFile::remove(path));
}

void TestPrintDialog::browse()
{
    ShowTable({{QStringLiteral("Amulet")}});
    MainWindow()->Form2()->SetSavingMode();
    const QString before = MainWindow()->Form2()->ItemIndex->text();

    // An empty next name makes the chooser behave as if the user had cancelled. The request is
    // still recorded, which lets the test look at what was proposed.
    FileDialog::setNextFileName(QString()); // cancelled
    QTest::mouseClick(MainWindow()->Form2()->LB, Qt::LeftButton);
    QCOMPARE(FileDialog::requestCount(), 1);
    FileDialog::Request request = FileDialog::lastRequest();
    QCOMPARE(request.title, QStringLiteral("Saving to file..."));
    QCOMPARE(request.directory, Documents());
    // The chooser proposes Spell.IND, whereas the box itself holds Hoardex.Ind. The two default
    // names are separate, and both lie in the documents folder while the list has no file of its
    // own.
    QCOMPARE(request.fileName, Documents() + QStringLiteral("/Spell.IND"));
    QVERIFY(request.saving);
    QCOMPARE(request.filters,
             (QStringList {QStringLiteral("Index File (*.IND)"), QStringLiteral("CSV (*.csv)"),
                           QStringLiteral("JSON (*.json)"), QStringLiteral("JSON Lines (*.jsonl)"),
                           QStringLiteral("Markdown (*.md)"), QStringLiteral("Text import file (*.txt)"),
                           QStringLiteral("All Files (*.*)")}));
    QCOMPARE(request.selectedFilter, QStringLiteral("Index File (*.IND)"));
    QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), before);

    const QString chosen = WorkFile(QStringLiteral("Treasure.IND"));
    FileDialog::setNextFileName(chosen);
    QTest::mouseClick(MainWindow()->Form2()->LB, Qt::LeftButton);
    QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), chosen);
    // The cancelled first request did not count as a choice, so the second one still proposed the
    // default name. Only the third, after a file was taken, starts from that file.
    QCOMPARE(FileDialog::lastRequest().fileName, Documents() + QStringLiteral("/Spell.IND"));

    // Once a file was chosen, the chooser proposes it.
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(MainWindow()->Form2()->LB, Qt::LeftButton);
    QCOMPARE(FileDialog::lastRequest().fileName, chosen);
    QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), chosen);

    // A change of mode brings the default name back.
    MainWindow()->Form2()->TogglePrintSave();
    MainWindow()->Form2()->TogglePrintSave();
    QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), MainWindow()->Form2()->DefaultTextFileName());
}

// Too high a number goes to 66, and too low, empty or unreadable input goes to 1. The box takes
// two characters at most, so "123" becomes 12 and not 66, while "-5" still fits and is then raised
// to 1.
void TestPrintDialog::extraLinesTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");

    QTest::newRow("in range") << "7" << 7;
    QTest::newRow("above") << "99" << 66;
    QTest::newRow("the top") << "66" << 66;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-5" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("not a number") << "x" << 1;
    QTest::newRow("three characters: two are taken") << "123" << 12;
}

void TestPrintDialog::extraLinesTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, value);

    MainWindow()->Form2()->SetSavingMode();
    // Shown without being modal, so the test can type into the box directly and needs no driver.
    MainWindow()->Form2()->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainWindow()->Form2()));
    TLinesSpinEdit* box = MainWindow()->Form2()->ExtraLines;
    // None of the rows expects 30, so a box that kept its old value after bad input would be
    // noticed.
    box->setValue(30);
    box->setFocus();
    // The keys go to the line edit inside the number box. It is emptied by selecting all and
    // pressing Backspace, which is the state the "empty" row leaves it in.
    auto* edit = box->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QVERIFY(edit->text().size() <= 2);
    // Leaving the box brings the value into range.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    QCOMPARE(box->value(), value);
    QCOMPARE(edit->text(), QString::number(value));
    MainWindow()->Form2()->hide();
}

// The number of lines and the append tick must survive each opening, even the one for printing,
// where the append box is hidden. The file name and the mode are different: openingModes shows
// that they start afresh each time.
void TestPrintDialog::settingsCarryOver()
{
    ShowTable({{QStringLiteral("Amulet")}});
    MainWindow()->Form2()->ExtraLines->setValue(5);
    MainWindow()->Form2()->ToAppend->setChecked(true);
    for (QPushButton* opener : {MainWindow()->SaveItems, MainWindow()->PrnButton, MainWindow()->SaveItems}) {
        bool checked = false;
        ModalDriver driver([&](QWidget*) {
            QCOMPARE(MainWindow()->Form2()->ExtraLines->value(), 5);
            QVERIFY(MainWindow()->Form2()->ToAppend->isChecked());
            checked = true;
            MainWindow()->Form2()->close(); // the window's close command
        });
        // The click returns once the callback has closed the dialog, and the driver goes out of
        // scope before the next opener is pressed with a new one.
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY(checked);
    }
}

void TestPrintDialog::cancelLeavesEverything_data()
{
    QTest::addColumn<int>("how"); // 0 Cancel button, 1 Escape, 2 close command

    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close") << 2;
}

void TestPrintDialog::cancelLeavesEverything()
{
    QFETCH(int, how);

    ShowTable({{QStringLiteral("Dagger")}, {QStringLiteral("Cloak")}});
    MainWindow()->ItemList->setCurrentRow(1);
    // A full copy of the records is taken, since the comparison at the end has to notice a change
    // in any field and not only in their number.
    TItemTable copy;
    for (int i = 0; i < Catalogue().ItemCount(); ++i)
        copy.Append(Catalogue().Items[i]);
    const int current = Catalogue().CurrentItem;
    const QString path = WorkFile(QStringLiteral("never.IND"));
    ModalDriver driver([&](QWidget*) {
        // A usable path is entered before leaving, so a save made by mistake would really create
        // the file and be caught by the check below.
        MainWindow()->Form2()->ItemIndex->setText(path);
        if (how == 0)
            QTest::mouseClick(MainWindow()->Form2()->BitBtn1, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(MainWindow()->Form2(), Qt::Key_Escape);
        else
            MainWindow()->Form2()->close();
    });
    QTest::mouseClick(MainWindow()->SaveItems, Qt::LeftButton);
    QVERIFY(driver.seen());
    QVERIFY(!MainWindow()->Form2()->isVisible());
    QVERIFY(!QFile::exists(path));
    QVERIFY(Catalogue().Items == copy);
    QCOMPARE(Catalogue().CurrentItem, current);
    QVERIFY(MessageBox::shown().empty());
}

// Prints two items and compares the page text line by line. Record 0 gets values of its own after
// ShowTable, which would otherwise overwrite them, while record 1 keeps the generated XP 100, GP
// -1 and "p. 1".
void TestPrintDialog::printToPdf()
{
    ShowTable({{QStringLiteral("Ring of Warmth"),
                10,
                {QStringLiteral("Keeps the wearer warm."), QString(), QStringLiteral("Col\tumn")}},
               {QStringLiteral("Staff of Echoes"), 13, {QStringLiteral("Repeats every spell.")}}});
    Catalogue().Items[0].XPValue = 1500;
    Catalogue().Items[0].GPValue = -20;
    Catalogue().Items[0].Source = "DMG 129";
    const QString pdf = WorkFile(QStringLiteral("job.pdf"));
    SetPrinterOutputForTest(pdf);
    RunDialog(
        MainWindow()->PrnButton, [] {}, [] { return MainWindow()->Form2()->BFull; });
    QVERIFY(MessageBox::shown().empty());
    QVERIFY(QFile::exists(pdf));

    const QString text = PdfText(pdf);
    // Empty lines are dropped and runs of blanks reduced to one, because -layout fills in spacing
    // that depends on the font. The empty description line therefore has no entry in the expected
    // list, and the tab shows up as the single blank in "Col umn".
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines.push_back(l.trimmed().simplified());
    const QStringList expected = {
        QStringLiteral("Ring of Warmth"),
        QStringLiteral("Ring"),
        QStringLiteral("XP Value: 1500"),
        QStringLiteral("GP Value: -20"),
        QStringLiteral("Page/Source: DMG 129"),
        QStringLiteral("Keeps the wearer warm."),
        QStringLiteral("Col umn"),
        QStringLiteral("Staff of Echoes"),
        QStringLiteral("Staff"),
        QStringLiteral("XP Value: 100"),
        QStringLiteral("GP Value: -1"),
        QStringLiteral("Page/Source: p. 1"),
        QStringLiteral("Repeats every spell."),
    };
    QCOMPARE(lines, expected);
    // The tab moved the text after it to a tab stop: more than one blank between.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Col {2,}umn"))), qPrintable(text));
    QCOMPARE(MainWindow()->Status->text(), QString());
}

void TestPrintDialog::printBreaksLongName()
{
    const QString name(80, QLatin1Char('W'));
    ShowTable({{name, 1}});
    const QString pdf = WorkFile(QStringLiteral("long.pdf"));
    SetPrinterOutputForTest(pdf);
    RunDialog(
        MainWindow()->PrnButton, [] {}, [] { return MainWindow()->Form2()->BCurrent; });
    const QString text = PdfText(pdf);
    // Pieces of the name are recognised by their first letter. No other line of this item starts
    // with W: they begin with Book, XP Value, GP Value and Page/Source.
    QStringList pieces;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.trimmed().startsWith(QLatin1Char('W')))
            pieces.push_back(l.trimmed());
    // Wider than the page at 16 points: broken at the last character that
    // fits, every character kept, in order.
    QVERIFY2(pieces.size() >= 2, qPrintable(text));
    QCOMPARE(pieces.join(QString()), name);
    QVERIFY(text.contains(QStringLiteral("Book")));
}

void TestPrintDialog::printKeepsWordsWhole_data()
{
    QTest::addColumn<int>("shift"); // moves the word lengths along, so the breaks fall elsewhere

    QTest::newRow("words 1") << 1;
    QTest::newRow("words 2") << 2;
    QTest::newRow("words 3") << 3;
    QTest::newRow("words 4") << 4;
}

void TestPrintDialog::printKeepsWordsWhole()
{
    QFETCH(int, shift);

    // One description line (at most 255 characters) about twice as wide as
    // the page, of words of many lengths.
    QStringList words;
    // Word i has 1 + (7i + shift) % 11 letters: with shift 1 the lengths start 2, 9, 5, 1. Eleven
    // words in a row have all lengths from 1 to 11. The loop adds a word only below 240
    // characters, so the result is at most 239 + 1 + 11 = 251 and stays one stored line.
    for (int i = 0; words.join(QLatin1Char(' ')).size() < 240; ++i)
        words.push_back(QString(1 + (i * 7 + shift) % 11, QLatin1Char(static_cast<char>('a' + i % 26))));
    const QString line = words.join(QLatin1Char(' '));
    ShowTable({{QStringLiteral("Scroll of Many Words"), 12, {line}}});
    const QString pdf = WorkFile(QStringLiteral("words.pdf"));
    SetPrinterOutputForTest(pdf);
    RunDialog(
        MainWindow()->PrnButton, [] {}, [] { return MainWindow()->Form2()->BCurrent; });
    const QString text = PdfText(pdf);
    QStringList printed;
    // Everything after the Page/Source line is description, because Current prints one item and
    // nothing follows it. Lines before that point are skipped.
    bool inDescription = false;
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const QString t = l.simplified();
        if (t.startsWith(QLatin1String("Page/Source:"))) {
            inDescription = true;
            continue;
        }
        if (inDescription && !t.isEmpty())
            printed.push_back(t);
    }
    // On two lines or more, each broken between two words: put back together
    // with one blank at each break, they give the line as stored.
    QVERIFY2(printed.size() >= 2, qPrintable(text));
    QCOMPARE(printed.join(QLatin1Char(' ')), line);
}

// The first row fails when the output file is opened, as "plain" is a file and not a directory.
// The second can start its job but runs into the size limit while the pages are written, so the
// program has to notice a late failure as well.
void TestPrintDialog::printFailureReported_data()
{
    QTest::addColumn<QString>("pdf"); // in the work directory, which holds the regular file "plain"
    QTest::addColumn<int>("sizeLimit"); // 0: none
    QTest::addColumn<QString>("message");

    // The file and why, after the program's text.
    QTest::newRow("the job cannot start") << "plain/job.pdf" << 0
                                          << QStringLiteral("The print job could not be started.\n")
            + TIoError::FromErrno(ENOTDIR, {}).Message() + QStringLiteral(".\n%1");
    QTest::newRow("the pages cannot all be written")
        << "cut.pdf" << 3000 << "The printed pages could not be written to %1.";
}

void TestPrintDialog::printFailureReported()
{
    QFETCH(QString, pdf);
    QFETCH(int, sizeLimit);
    QFETCH(QString, message);

    // Two hundred description lines make the PDF large enough to pass the limit of 3000 bytes used
    // by the second row.
    ShowTable({{QStringLiteral("Amulet"), 5, QStringList(200, QStringLiteral("a line of description"))}});
    QVERIFY(WriteBytes(WorkFile(QStringLiteral("plain")), "keep"));
    const QString path = WorkFile(pdf);
    SetPrinterOutputForTest(path);
    {
        // Held by pointer because only one row needs the limit. The pointer is destroyed at the
        // end of the block, which restores the old limit before the results are compared.
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit > 0) {
            limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(sizeLimit));
            QVERIFY(limit->ok());
        }
        RunDialog(
            MainWindow()->PrnButton, [] {}, [] { return MainWindow()->Form2()->BFull; });
    }
    QCOMPARE(ShownTexts(), QStringList {message.arg(QDir::toNativeSeparators(path))});
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::ErrorKind);
    QVERIFY(!MainWindow()->Form2()->isVisible());
    QCOMPARE(MainWindow()->Status->text(), QString());
}

// The file dialog is only reached after Yes. In the "declined" row a name is ready but must not be
// used, so no request is recorded and no file is made.
void TestPrintDialog::noPrinterOffersPdf_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<bool>("printed");

    QTest::newRow("save as PDF") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("file dialog cancelled") << int(QMessageBox::Yes) << false << false;
    QTest::newRow("declined") << int(QMessageBox::No) << true << false;
}

void TestPrintDialog::noPrinterOffersPdf()
{
    QFETCH(int, answer);
    QFETCH(bool, fileChosen);
    QFETCH(bool, printed);

    // The offer appears only on a system without printers. Where one is installed, the test is
    // skipped, since pressing Full would start a real print job.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is installed here");
    ShowTable({{QStringLiteral("Wand of Wonder"), 14}});
    const QString pdf = WorkFile(QStringLiteral("Pages.pdf"));
    // The answer and the file name are set before the dialog opens, because both are asked for
    // while RunDialog is still waiting for the print button's click to return.
    MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    FileDialog::setNextFileName(fileChosen ? pdf : QString());
    RunDialog(
        MainWindow()->PrnButton, [] {}, [] { return MainWindow()->Form2()->BFull; });

    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    const MessageBox::Shown& box = MessageBox::shown().front();
    // An offer: a question box with Yes and No, not an error.
    QCOMPARE(box.kind, MessageBox::QuestionKind);
    QCOMPARE(box.title, QStringLiteral("No Printer"));
    QVERIFY(box.text.startsWith(QStringLiteral("No printer is installed.")));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // An exact count: one request after Yes, even if it is then cancelled, and none after No.
    QCOMPARE(FileDialog::requestCount(), answer == QMessageBox::Yes ? 1 : 0);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(FileDialog::lastRequest().filters.constFirst(), QStringLiteral("PDF File (*.pdf)"));
        // Proposed where the user may write: a new list's output goes to the documents folder.
        QCOMPARE(FileDialog::lastRequest().directory, Documents());
        QCOMPARE(FileDialog::lastRequest().fileName, Documents() + QStringLiteral("/Hoardex.pdf"));
        QVERIFY(FileDialog::lastRequest().saving);
    }
    QCOMPARE(QFile::exists(pdf), printed);
    if (printed)
        QVERIFY(PdfText(pdf).contains(QStringLiteral("Wand of Wonder")));
    QVERIFY(!MainWindow()->Form2()->isVisible());
    QCOMPARE(MainWindow()->Status->text(), QString());
}

// A list that has a file: its output is proposed beside it, in every chooser.
void TestPrintDialog::outputProposedBesideList()
{
    ShowTable({{QStringLiteral("Wand of Wonder"), 14}});
    const QString list = WorkFile(QStringLiteral("hoard.dat"));
    // Only the path of the list is set; no such file is written. The proposals are derived from
    // the folder in this path, which here is the work directory.
    MainWindow()->SetListFile(list);
    // The block ends the first driver before RunDialog makes a driver of its own for the second
    // dialog.
    bool checked = false;
    {
        ModalDriver driver([&](QWidget*) {
            QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), WorkFile(QStringLiteral("Hoardex.Ind")));
            FileDialog::setNextFileName(QString());
            QTest::mouseClick(MainWindow()->Form2()->LB, Qt::LeftButton);
            QCOMPARE(FileDialog::lastRequest().directory, m_work->path());
            QCOMPARE(FileDialog::lastRequest().fileName, WorkFile(QStringLiteral("Spell.IND")));
            checked = true;
            QTest::mouseClick(MainWindow()->Form2()->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(MainWindow()->SaveItems, Qt::LeftButton);
    }
    QVERIFY(checked);
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return; // the PDF file is offered only without a printer
    // The question about saving as PDF is answered Yes so that the chooser opens, and the chooser
    // is then cancelled. The request it leaves behind is all this part needs.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    FileDialog::setNextFileName(QString());
    RunDialog(
        MainWindow()->PrnButton, [] {}, [] { return MainWindow()->Form2()->BFull; });
    QCOMPARE(FileDialog::lastRequest().directory, m_work->path());
    QCOMPARE(FileDialog::lastRequest().fileName, WorkFile(QStringLiteral("Hoardex.pdf")));
}

// Opened for the listed items, Full and Current are unavailable and look it:
// their text takes the style's grey, not the black of the available buttons.
void TestPrintDialog::wholeChoiceGreyedForListedItems()
{
    ShowTable({{QStringLiteral("Amulet")}, {QStringLiteral("Bell")}});
    bool checked = false;
    ModalDriver driver([&](QWidget*) {
        for (QPushButton* b : {MainWindow()->Form2()->BFull, MainWindow()->Form2()->BCurrent}) {
            QVERIFY(!b->isEnabled());
            QVERIFY(b->palette().color(QPalette::Disabled, QPalette::ButtonText) != QColor(Qt::black));
            // The palette alone does not prove what is drawn, so the button is also rendered
            // disabled and enabled, and the two pictures must differ. It is disabled again
            // afterwards, so the dialog goes on as it was opened.
            const QImage disabled = b->grab().toImage();
            b->setEnabled(true);
            QVERIFY(b->grab().toImage() != disabled);
            b->setEnabled(false);
        }
        QCOMPARE(MainWindow()->Form2()->Minimized->palette().color(QPalette::Active, QPalette::ButtonText),
                 QColor(Qt::black));
        checked = true;
        QTest::mouseClick(MainWindow()->Form2()->BitBtn1, Qt::LeftButton);
    });
    // This call opens the dialog and returns only after the callback has pressed Cancel, so the
    // driver has to be in place before it.
    MainWindow()->PrintListedClick();
    QVERIFY(checked);
}

// An answer of 0 means no question is expected, and an empty "taken" means the file name box must
// keep its old text. With the CSV type, "items" becomes "items.csv", "items.CSV" stays as typed
// and "items.json" is turned down.
void TestPrintDialog::browseTypeAndReplace_data()
{
    QTest::addColumn<QString>("typed"); // in the work folder
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("answer"); // to the question, if one is asked
    QTest::addColumn<QString>("taken"); // empty: nothing taken
    QTest::addColumn<QString>("asked"); // the start of the box shown, if any

    const QString csv = QStringLiteral("CSV (*.csv)");
    QTest::newRow("no extension: the type's") << "items" << csv << false << false << 0 << "items.csv"
                                              << "";
    QTest::newRow("the type's extension") << "items.CSV" << csv << false << false << 0 << "items.CSV"
                                          << "";
    QTest::newRow("another type's extension: said, not taken") << "items.json" << csv << false << false << 0 << ""
                                                               << "\"items.json\" is not a name of the type chosen";
    QTest::newRow("all files: as typed") << "items"
                                         << "All Files (*.*)" << false << false << 0 << "items"
                                         << "";
    QTest::newRow("existing file: asked, Yes")
        << "old.csv" << csv << true << false << int(QMessageBox::Yes) << "old.csv"
        << "%1 already exists.";
    QTest::newRow("existing file: asked, No") << "old.csv" << csv << true << false << int(QMessageBox::No) << ""
                                              << "%1 already exists.";
    // Appending keeps the old contents, so there is nothing to confirm for an existing file. An
    // .IND name is used because the append box is greyed for the export formats.
    QTest::newRow("existing file, appending: not asked") << "old.IND"
                                                         << "Index File (*.IND)" << true << true << 0 << "old.IND"
                                                         << "";
}

// The chooser of the output file is a save dialog: the chosen type gives a
// name without an extension its own, a name of another type is refused, and
// an existing file is replaced only when the user says so.
void TestPrintDialog::browseTypeAndReplace()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(bool, exists);
    QFETCH(bool, append);
    QFETCH(int, answer);
    QFETCH(QString, taken);
    QFETCH(QString, asked);

    ShowTable({{QStringLiteral("Amulet")}});
    MainWindow()->Form2()->SetSavingMode();
    MainWindow()->Form2()->ToAppend->setChecked(append);
    const QString before = MainWindow()->Form2()->ItemIndex->text();
    if (exists)
        QVERIFY(WriteBytes(WorkFile(typed), "keep"));
    // An answer is prepared only for rows that ask a question, so rows without one leave nothing
    // behind for a later message box.
    if (answer)
        MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    FileDialog::setNextFileName(WorkFile(typed));
    FileDialog::setNextFilter(filter);
    QTest::mouseClick(MainWindow()->Form2()->LB, Qt::LeftButton);
    QVERIFY(FileDialog::lastRequest().saving);
    QCOMPARE(MainWindow()->Form2()->ItemIndex->text(), taken.isEmpty() ? before : WorkFile(taken));
    if (asked.isEmpty()) {
        QCOMPARE(ShownTexts(), QStringList());
    } else {
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        const QString text = MessageBox::shown().front().text;
        // Some expected texts contain %1 for the full path of the typed file and others are
        // complete as they stand. arg() is used only for the first sort, as it would warn about a
        // missing marker.
        const QString start
            = asked.contains(QLatin1String("%1")) ? asked.arg(QDir::toNativeSeparators(WorkFile(typed))) : asked;
        QVERIFY2(text.startsWith(start), qPrintable(text));
        // Refused or declined, the dialog is shown again (here cancelled).
        if (taken.isEmpty())
            QCOMPARE(FileDialog::requestCount(), 2);
    }
    if (exists)
        QCOMPARE(FileBytes(WorkFile(typed)), QByteArray("keep")); // nothing written yet
    // Unticks the append box that the appending row may have ticked.
    MainWindow()->Form2()->ToAppend->setChecked(false);
}

void TestPrintDialog::aboutForms_data()
{
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("caption");

    QTest::newRow("BHelp: the readme") << true << "Readme on Hoardex V 1.10 For Windows";
    QTest::newRow("BAbout: the About labels") << false << "About Hoardex V 1.10 For Windows";
}

void TestPrintDialog::aboutForms()
{
    QFETCH(bool, help);
    QFETCH(QString, caption);

    // Sixty-one lines of text are more than the memo can show, so it has something to scroll. The
    // known first lines serve below to detect any edit.
    MainWindow()->FAbout()->ReadmeText->setPlainText(QStringLiteral("Hoardex help\n")
                                                     + QStringLiteral("line\n").repeated(60));
    bool checked = false;
    ModalDriver driver([&](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(MainWindow()->FAbout()));
        QCOMPARE(MainWindow()->FAbout()->windowTitle(), caption);
        QCOMPARE(MainWindow()->FAbout()->Group1->isVisible(), !help);
        // childAt returns the topmost visible child at a point, so it tells which of the two
        // overlapping widgets the user really sees. For the memo that is usually an inner part of
        // it, hence the extra question whether the memo is an ancestor.
        const QPoint memoCentre = MainWindow()->FAbout()->ReadmeText->geometry().center();
        QWidget* atMemo = MainWindow()->FAbout()->childAt(memoCentre);
        QVERIFY(atMemo);
        // The labels' group covers the memo; the readme form uncovers it.
        QCOMPARE(atMemo == MainWindow()->FAbout()->ReadmeText
                     || MainWindow()->FAbout()->ReadmeText->isAncestorOf(atMemo),
                 help);
        QCOMPARE(atMemo == MainWindow()->FAbout()->Group1 || MainWindow()->FAbout()->Group1->isAncestorOf(atMemo),
                 !help);
        // The OK button stands above either.
        QCOMPARE(MainWindow()->FAbout()->childAt(MainWindow()->FAbout()->BitBtn1->geometry().center()),
                 static_cast<QWidget*>(MainWindow()->FAbout()->BitBtn1));
        if (help) {
            // Scrollable, but not editable.
            QTRY_VERIFY(MainWindow()->FAbout()->ReadmeText->verticalScrollBar()->maximum() > 0);
            MainWindow()->FAbout()->ReadmeText->setFocus();
            // Typing and Delete are tried at the start of the text, where a change would spoil the
            // opening lines compared next.
            QTest::keyClicks(MainWindow()->FAbout()->ReadmeText, QStringLiteral("typed"));
            QTest::keyClick(MainWindow()->FAbout()->ReadmeText, Qt::Key_Delete);
            QVERIFY(
                MainWindow()->FAbout()->ReadmeText->toPlainText().startsWith(QStringLiteral("Hoardex help\nline\n")));
        }
        checked = true;
        QTest::mouseClick(MainWindow()->FAbout()->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(help ? MainWindow()->BHelp : MainWindow()->BAbout, Qt::LeftButton);
    QVERIFY(driver.seen());
    QVERIFY(checked);
    QVERIFY(!MainWindow()->FAbout()->isVisible());
    QCOMPARE(MainWindow()->FAbout()->result(), int(QDialog::Accepted));
    // The labels' group must be marked as shown again once the box has closed, even after the
    // readme form had hidden it. isHidden is used because isVisible is false for anything in a
    // closed window.
    QVERIFY(!MainWindow()->FAbout()->Group1->isHidden());
}

void TestPrintDialog::aboutRestoredAfterReadme_data()
{
    QTest::addColumn<int>("how"); // 0 OK, 1 Enter, 2 close command

    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << 1;
    QTest::newRow("close command") << 2;
}

// Opens the box twice, Help first, and closes it in the way the row gives. Restoring the labels
// must not depend on the OK button, so Enter and the window's close command are tried as well.
void TestPrintDialog::aboutRestoredAfterReadme()
{
    QFETCH(int, how);

    // Help, then About: the second showing has its labels again.
    QStringList captions;
    QList<bool> groups;
    for (QPushButton* button : {MainWindow()->BHelp, MainWindow()->BAbout}) {
        ModalDriver driver([&](QWidget*) {
            captions.push_back(MainWindow()->FAbout()->windowTitle());
            groups.push_back(MainWindow()->FAbout()->Group1->isVisible());
            if (how == 0)
                QTest::mouseClick(MainWindow()->FAbout()->BitBtn1, Qt::LeftButton);
            else if (how == 1)
                QTest::keyClick(MainWindow()->FAbout(), Qt::Key_Return);
            else
                MainWindow()->FAbout()->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(driver.seen());
        QVERIFY(!MainWindow()->FAbout()->isVisible());
    }
    QCOMPARE(captions, (QStringList {TFAbout::ReadmeCaption(), TFAbout::AboutCaption()}));
    QCOMPARE(groups, (QList<bool> {false, true}));
}

void TestPrintDialog::readmeMemo()
{
    // The readme copied at start-up is what the readme form shows; an empty one is an empty memo.
    const QString path = WorkFile(QStringLiteral("Hoardex.doc"));
    // The empty file comes second on purpose: the memo must then lose the text of the first one.
    // In the first case the CRLF pairs become plain line breaks and the final one is not shown.
    for (const QByteArray& bytes : {QByteArray("Welcome\r\nto the hoard\r\n"), QByteArray()}) {
        QVERIFY(WriteBytes(path, bytes));
        QVERIFY(!ReadReadme(path, MainWindow()).has_value());
        QString shown;
        ModalDriver driver([&](QWidget*) {
            shown = MainWindow()->FAbout()->ReadmeText->toPlainText();
            QVERIFY(MainWindow()->FAbout()->ReadmeText->isVisible());
            QVERIFY(MainWindow()->FAbout()->ReadmeText->isReadOnly());
            MainWindow()->FAbout()->BitBtn1Click();
        });
        // Blocks until the callback closes the box, so the text is copied to a local variable
        // while the box is open and compared afterwards.
        MainWindow()->FAbout()->ShowReadme();
        QVERIFY(driver.seen());
        QCOMPARE(shown, bytes.isEmpty() ? QString() : QStringLiteral("Welcome\nto the hoard"));
    }
}

void TestPrintDialog::aboutLabels()
{
    QCOMPARE(MainWindow()->FAbout()->size(), QSize(631, 309));
    QCOMPARE(MainWindow()->FAbout()->ReadmeText->geometry(), QRect(4, 8, 623, 261));
    QCOMPARE(MainWindow()->FAbout()->ReadmeText->font().family(), QStringLiteral("Courier"));
    QCOMPARE(MainWindow()->FAbout()->ReadmeText->font().pixelSize(), 13);
    QCOMPARE(MainWindow()->FAbout()->ReadmeText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(MainWindow()->FAbout()->Group1->geometry(), QRect(2, 4, 627, 301));
    QVERIFY(MainWindow()->FAbout()->Group1->title().isEmpty());
    // The group has to enclose the whole memo, or parts of the readme would show behind the About
    // labels. It covers x 2 to 628 and y 4 to 304, the memo x 4 to 626 and y 8 to 268.
    QVERIFY(MainWindow()->FAbout()->Group1->geometry().contains(MainWindow()->FAbout()->ReadmeText->geometry()));
    QCOMPARE(MainWindow()->FAbout()->BitBtn1->geometry(), QRect(552, 274, 65, 27));
    QCOMPARE(MainWindow()->FAbout()->BitBtn1->text(), QStringLiteral("OK"));
    QVERIFY(MainWindow()->FAbout()->BitBtn1->isDefault());

    // One record per label: place within the group, font, colour and text. An empty text means
    // that the wording is not compared in the loop, as for Label1, which is checked by itself
    // afterwards.
    struct Expect
    {
        QLabel* label;
        QPoint place;
        int pixels;
        bool bold, italic;
        QColor colour;
        QString text;
    };
    const QColor red(0xFF, 0, 0), green(0, 0x80, 0), maroon(0x80, 0, 0);
    const Expect expected[] = {
        {MainWindow()->FAbout()->Label1, {8, 18}, 19, true, true, red, {}},
        {MainWindow()->FAbout()->Label5, {162, 46}, 15, true, false, green, QStringLiteral("FREEWARE")},
        {MainWindow()->FAbout()->Label4, {22, 64}, 15, true, false, green, QStringLiteral("NOT")},
        {MainWindow()->FAbout()->Label3, {374, 66}, 15, true, false, green, QStringLiteral("CD-ROMS")},
        {MainWindow()->FAbout()->AuthorName, {104, 206}, 16, true, true, red, QString::fromLatin1(AuthorInfo::Name)},
        {MainWindow()->FAbout()->AuthorAddress1,
         {104, 228},
         13,
         false,
         false,
         Qt::black,
         QString::fromLatin1(AuthorInfo::AddressLine1)},
        {MainWindow()->FAbout()->AuthorAddress2,
         {104, 248},
         13,
         false,
         false,
         Qt::black,
         QString::fromLatin1(AuthorInfo::AddressLine2)},
        {MainWindow()->FAbout()->AuthorEMail,
         {104, 268},
         13,
         true,
         false,
         maroon,
         QString::fromLatin1(AuthorInfo::EMail)},
    };
    for (const Expect& e : expected) {
        QVERIFY(e.label);
        // Positions are relative to the parent, so the places in the table hold only if each label
        // sits directly in the group. It is also why hiding the group hides all the labels at
        // once.
        QCOMPARE(e.label->parentWidget(), static_cast<QWidget*>(MainWindow()->FAbout()->Group1));
        QCOMPARE(e.label->pos(), e.place);
        QCOMPARE(e.label->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(e.label->font().pixelSize(), e.pixels);
        QCOMPARE(e.label->font().bold(), e.bold);
        QCOMPARE(e.label->font().italic(), e.italic);
        QCOMPARE(e.label->palette().color(QPalette::WindowText), e.colour);
        if (!e.text.isEmpty())
            QCOMPARE(e.label->text(), e.text);
    }
    QVERIFY(MainWindow()->FAbout()->Label1->text().contains(QStringLiteral("Hoardex V 1.10")));
    QVERIFY(QString::fromLatin1(AuthorInfo::EMail).endsWith(QStringLiteral("@example.org")));
}

// The same walk round the focus ring as in dialogTabOrder, starting at the group and ending when
// all three widgets are found or the ring is complete.
void TestPrintDialog::aboutTabOrder()
{
    const QList<QWidget*> expected
        = {MainWindow()->FAbout()->Group1, MainWindow()->FAbout()->BitBtn1, MainWindow()->FAbout()->ReadmeText};
    QList<QWidget*> order;
    QWidget* w = MainWindow()->FAbout()->Group1;
    do {
        if (expected.contains(w) && !order.contains(w))
            order.push_back(w);
        w = w->nextInFocusChain();
    } while (w != MainWindow()->FAbout()->Group1 && order.size() < expected.size());
    QCOMPARE(order, expected);
    // A group box normally takes no focus. This one accepts it by Tab but not by mouse click,
    // which is why it comes first in the expected order.
    QCOMPARE(MainWindow()->FAbout()->Group1->focusPolicy(), Qt::TabFocus);
}

// Supplies main() with a QApplication, which the windows need, and runs the slots of the class.
// The moc output has to be included after it because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestPrintDialog)
#include "test_printdialog.moc"
