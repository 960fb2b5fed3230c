// Tests of the cards dialog with its real widgets: the preview of the first page, the choices it hands back, and
// the cards printed from the list's context menu and from the roll dialog, to a PDF file read back with pdftotext.
#include "TestCatalogue.h"
#include "app/ItemListView.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "catalogue/Notify.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "output/PrintJob.h"
#include "output/TCardsDialog.h"
#include "search/THoardDialog.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Record i is named "Gem i" and its description ends in "number i." with a full stop, so a search
// for "number 1." cannot match item 10. The PDF checks below rely on that stop.
void FillTable(int n)
{
    Catalogue().Items.Clear();
    for (int i = 0; i < n; ++i)
        Catalogue().Items.Append(MakeItem("Gem " + std::to_string(i), i % KindCount, 10 * i, 100 + i, {},
                                          {"A gem that glows faintly, number " + std::to_string(i) + "."}));
}

// The "-" as output name makes pdftotext write to standard output, which is read once the process
// ends. If the tool does not start, the result is an empty text, not an error.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext closes each page with a form feed, so counting them counts the pages.
int PdfPages(const QString& pdf)
{
    return static_cast<int>(PdfText(pdf).count(QLatin1Char('\f')));
}

// The share of the picture that is not white paper.
double Ink(const QImage& image)
{
    // A pixel counts as ink when its grey value, from 0 to 255, is below 200; paler tints pass as
    // paper. The picture must not be null, since the division at the end would then be 0 by 0.
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++ink;
    return double(ink) / (image.width() * image.height());
}

// The event goes straight to the viewport, so the point is in viewport coordinates, with the
// global one derived from it. sendEvent returns after the handler has run, which lets
// FromTheListMenu ask for the open menu on its next line.
void RightClickLine(int line)
{
    TItemListView* list = MainWindow()->ItemList;
    const QPoint at = list->LineRect(line).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

} // namespace

class TestCardsDialog : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTests(); }
    void init() { InitCase(); }
    void cleanup() { CleanupCase(); } // printing to the printer again, an open menu closed

    void PreviewAndChoices()
    {
        FillTable(12);
        TCardsDialog dialog;
        // No pixmap and a blank one are both accepted before items are set; the null test comes
        // first so that Ink is not called on an empty picture.
        QVERIFY(dialog.Preview->pixmap().isNull() || Ink(dialog.Preview->pixmap().toImage()) < 0.001);
        std::vector<const TItemRec*> items;
        for (int i = 0; i < Catalogue().Items.Count(); ++i)
            items.push_back(&Catalogue().Items[i]);
        dialog.SetItems(items);
        // Both boxes are set outright, so the picture does not depend on what the dialog starts
        // with. Index 0 of CardSize gives nine cards to a page, index 1 the four Tarot cards.
        dialog.PaperSize->setCurrentIndex(0);
        dialog.CardSize->setCurrentIndex(0);
        const QImage poker = dialog.Preview->pixmap().toImage();
        QVERIFY(!poker.isNull());
        QVERIFY(poker.height() > poker.width()); // a page, upright
        QVERIFY2(Ink(poker) > 0.01, qPrintable(QString::number(Ink(poker))));
        QVERIFY(dialog.Summary->text().startsWith(QStringLiteral("12 items, 9 cards to a page")));
        dialog.CardSize->setCurrentIndex(1);
        QVERIFY(dialog.Summary->text().startsWith(QStringLiteral("12 items, 4 cards to a page")));
        // The summary could change while the picture stayed old; comparing with the poker page
        // shows that the preview was drawn again.
        QVERIFY(dialog.Preview->pixmap().toImage() != poker);
        QCOMPARE(dialog.Options().Size, TCardSize::Tarot);

        // The choices handed back.
        QVERIFY(!dialog.BackText->isEnabled());
        dialog.ShowGP->setChecked(false);
        dialog.ShowSource->setChecked(true);
        dialog.Backs->setChecked(true);
        QVERIFY(dialog.BackText->isEnabled());
        // setText does not emit textEdited, so the switch to BackOwnText checked next cannot hang
        // on that signal.
        dialog.BackText->setText(QStringLiteral("Hoard \u00E9"));
        QVERIFY(dialog.BackOwnText->isChecked());
        dialog.PaperSize->setCurrentIndex(1);
        const TCardOptions options = dialog.Options();
        QVERIFY(!options.ShowGP);
        QVERIFY(options.ShowXP);
        QVERIFY(options.ShowSource);
        QVERIFY(options.Backs);
        // The typed U+00E9 comes back as the single byte E9: the options carry Windows-1252 text,
        // not UTF-8.
        QCOMPARE(options.BackText, AnsiString("Hoard \xE9"));
        QCOMPARE(dialog.Paper(), TCardPaper::Letter);
        // Choosing BackName empties BackText in the options, although nothing here cleared the
        // field.
        dialog.BackName->setChecked(true);
        QVERIFY(dialog.Options().BackText.empty());
        dialog.SetItems({});
        QVERIFY(!dialog.PrintButton->isEnabled());
    }

    // The list's menu: the cards of the listed items, in the list's order, printed.
    void FromTheListMenu()
    {
        FillTable(11);
        // Hiding one of eleven records leaves the ten cards expected in the dialog, and item 4 is
        // the one that must be missing from the PDF.
        Catalogue().Items[4].Shown = false;
        Windows().CreateWindows();
        MainWindow()->show();
        QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
        Windows().OpenMainWindow();
        const QString pdf = m_work->filePath(QStringLiteral("listed.pdf"));
        SetPrinterOutputForTest(pdf);
        // The lambda runs while the dialog is open. A failed check in it returns from the lambda,
        // not from the test, so the test goes on to its own checks of driver.seen() and of the
        // file.
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<TCardsDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Print Cards"));
            QCOMPARE(dialog->CardItems().size(), std::size_t(10));
            dialog->PaperSize->setCurrentIndex(0);
            dialog->Backs->setChecked(true);
            QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
        });
        RightClickLine(0);
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QAction* action = menu->findChild<QAction*>(QStringLiteral("PrintCardsAction"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Print cards of the listed items…"));
        QVERIFY(action->isEnabled());
        // Return triggers the menu's active action, so the action has to be made active before the
        // key is sent.
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(driver.seen());
        QTRY_VERIFY(QFile::exists(pdf));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Gem 0")));
        QVERIFY(text.contains(QStringLiteral("Gem 10")));
        QVERIFY(!text.contains(QStringLiteral("Gem 4\n")) && !text.contains(QStringLiteral("number 4.")));
        // Ten cards: two pages of fronts, each followed by its backs.
        QCOMPARE(PdfPages(pdf), 4);
        QVERIFY(MessageBox::shown().empty());
    }

    // The roll dialog prints the cards of its picks and stays open.
    void FromTheRollDialog()
    {
        FillTable(30);
        Windows().CreateWindows();
        MainWindow()->show();
        QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
        Windows().OpenMainWindow();
        const QString pdf = m_work->filePath(QStringLiteral("picks.pdf"));
        SetPrinterOutputForTest(pdf);
        std::vector<int> picks;
        bool printed = false;
        ModalDriver driver([&](QWidget* modal) {
            auto* roll = qobject_cast<THoardDialog*>(modal);
            QVERIFY(roll);
            QVERIFY(!roll->PrintCards->isEnabled());
            // A fixed seed makes the roll repeatable, but no particular items are expected: the
            // later checks compare with what Picks() returned.
            roll->Budget->setText(QStringLiteral("600"));
            roll->Seed->setText(QStringLiteral("7"));
            QTest::mouseClick(roll->RollButton, Qt::LeftButton);
            picks = roll->Picks();
            QVERIFY(!picks.empty());
            QVERIFY(roll->PrintCards->isEnabled());
            // The timer must be queued before PrintCards is clicked, because that click does not
            // return until the cards dialog closes. It fires in the nested event loop, where the
            // cards dialog is the active modal widget.
            QTimer::singleShot(0, [&] {
                auto* cards = qobject_cast<TCardsDialog*>(QApplication::activeModalWidget());
                QVERIFY(cards);
                QCOMPARE(cards->CardItems().size(), picks.size());
                printed = true;
                QTest::mouseClick(cards->PrintButton, Qt::LeftButton);
            });
            QTest::mouseClick(roll->PrintCards, Qt::LeftButton);
            QVERIFY(printed);
            QVERIFY(roll->isVisible()); // still open for another roll
            QTest::mouseClick(roll->CloseButton, Qt::LeftButton);
        });
        MainWindow()->RollHoardClick();
        QVERIFY(driver.seen());
        QVERIFY(printed);
        const QString text = PdfText(pdf);
        for (const int i : picks)
            QVERIFY2(text.contains(QStringLiteral("number %1.").arg(i)), qPrintable(text));
        // The loop above shows that no pick is missing; the count of the opening phrase shows that
        // no other card was printed.
        QCOMPARE(static_cast<int>(text.count(QStringLiteral("A gem that glows"))), static_cast<int>(picks.size()));
    }

    // Cancel prints nothing.
    void Cancelled()
    {
        FillTable(3);
        Windows().CreateWindows();
        MainWindow()->show();
        Windows().OpenMainWindow();
        const QString pdf = m_work->filePath(QStringLiteral("never.pdf"));
        SetPrinterOutputForTest(pdf);
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<TCardsDialog*>(modal);
            QVERIFY(dialog);
            QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
        });
        MainWindow()->PrintCardsOfListedClick();
        QVERIFY(driver.seen());
        QVERIFY(!QFile::exists(pdf));
    }

    // A long card job moves the window's gauge: the layout and then each page
    // step it on to its end.
    void GaugeSteps()
    {
        // Records the calls instead of showing them, so that their number and order can be checked
        // afterwards.
        struct TRecordingProgress final : ProgressSink
        {
            QStringList Statuses;
            std::vector<std::pair<int, int>> Steps;
            void SetStatus(const QString& text) override { Statuses << text; }
            void StepProgress(int pos, int total) override { Steps.emplace_back(pos, total); }
        } progress;
        FillTable(40);
        std::vector<const TItemRec*> records;
        for (int i = 0; i < Catalogue().ItemCount(); ++i)
            records.push_back(&Catalogue().Items[i]);
        const QString pdf = m_work->filePath(QStringLiteral("gauge.pdf"));
        SetPrinterOutputForTest(pdf);
        SetProgressSink(&progress);
        // The default options print no backs: 40 cards at nine to a page fill four pages and leave
        // four cards for a fifth.
        PrintItemCards(nullptr, records, TCardOptions {}, TCardPaper::A4, m_work->path());
        // The recorder is a local and must not stay installed after the function ends. No check
        // that could return early stands between setting it and this call.
        InstallProgramHooks();
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(progress.Statuses, QStringList {QStringLiteral("Printing cards...")});
        // 40 items laid out and 5 pages of nine cards painted.
        QCOMPARE(PdfPages(pdf), 5);
        QCOMPARE(progress.Steps.size(), std::size_t(40 + 5));
        for (std::size_t i = 1; i < progress.Steps.size(); ++i) {
            // The position may stand still but not fall back, and the total must stay the same
            // throughout, or the gauge would jump.
            QVERIFY(progress.Steps[i].first >= progress.Steps[i - 1].first);
            QCOMPARE(progress.Steps[i].second, progress.Steps[0].second);
        }
        QVERIFY(progress.Steps.front().first > 0);
        QCOMPARE(progress.Steps.back().first, progress.Steps.back().second);
        QVERIFY(MessageBox::shown().empty());
    }
};

QTEST_MAIN(TestCardsDialog)
#include "test_cardsdialog.moc"
