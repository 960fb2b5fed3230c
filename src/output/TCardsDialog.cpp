// The cards dialog's controls and preview, the paper chosen for the cards, and their printing or PDF file.
#include "TCardsDialog.h"

#include "CardPainting.h"
#include "PrintJob.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Notify.h"
#include "controls/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Lets the user choose the look and paper of item cards, shows the first page while choosing, and
// prints the cards or writes them as a PDF file. The controls hold the settings: Options() and
// Paper() read them afresh at each call, and UpdatePreview passes the result to the drawing code
// whenever a control changes. The dialog itself prints nothing. After it is accepted, its items,
// options and paper go to PrintItemCards, which asks for a printer and takes one of two ways to
// the pages.
constexpr int PreviewWidth = 400;

} // namespace

// Starting values are set before the signals are connected, so they cause no redraws; the single
// UpdatePreview at the end draws the first state. No items are known at that point, so the Print
// button starts out disabled until SetItems brings some.
TCardsDialog::TCardsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CardsDialog"));
    setWindowTitle(QStringLiteral("Print Cards"));
    setModal(true);

    CardSize = new QComboBox(this);
    CardSize->setObjectName(QStringLiteral("CardSize"));
    // Each entry carries its enum value as item data. Options() and Paper() read that data and not
    // the position, so the shown texts can change freely.
    CardSize->addItem(QStringLiteral("Poker, 63.5 \u00D7 88.9 mm"), static_cast<int>(TCardSize::Poker));
    CardSize->addItem(QStringLiteral("Tarot, 70 \u00D7 120 mm"), static_cast<int>(TCardSize::Tarot));
    CardSize->addItem(QStringLiteral("Index card, 3 \u00D7 5 in"), static_cast<int>(TCardSize::Index));
    PaperSize = new QComboBox(this);
    PaperSize->setObjectName(QStringLiteral("PaperSize"));
    PaperSize->addItem(QStringLiteral("A4"), static_cast<int>(TCardPaper::A4));
    PaperSize->addItem(QStringLiteral("Letter"), static_cast<int>(TCardPaper::Letter));
    // Unlike the reading of the choice, this goes by position: 0 is A4 and 1 is Letter, in the
    // order the two entries were added above.
    PaperSize->setCurrentIndex(DefaultCardPaper() == TCardPaper::Letter ? 1 : 0);

    ShowGP = new QCheckBox(QStringLiteral("GP value"), this);
    ShowGP->setObjectName(QStringLiteral("ShowGP"));
    ShowGP->setChecked(true);
    ShowXP = new QCheckBox(QStringLiteral("XP value"), this);
    ShowXP->setObjectName(QStringLiteral("ShowXP"));
    ShowXP->setChecked(true);
    ShowSource = new QCheckBox(QStringLiteral("Page/Source"), this);
    ShowSource->setObjectName(QStringLiteral("ShowSource"));
    auto* shown = new QHBoxLayout;
    shown->addWidget(ShowGP);
    shown->addWidget(ShowXP);
    shown->addWidget(ShowSource);
    shown->addStretch();

    Backs = new QCheckBox(QStringLiteral("Print backs (both sides, flip on the long edge)"), this);
    Backs->setObjectName(QStringLiteral("Backs"));
    BackName = new QRadioButton(QStringLiteral("The item's name"), this);
    BackName->setObjectName(QStringLiteral("BackName"));
    BackName->setChecked(true);
    BackOwnText = new QRadioButton(QStringLiteral("This text:"), this);
    BackOwnText->setObjectName(QStringLiteral("BackOwnText"));
    BackText = new QLineEdit(this);
    BackText->setObjectName(QStringLiteral("BackText"));
    BackText->setAccessibleName(QStringLiteral("Text on the backs"));
    BackText->setMaxLength(MaxTextLen);
    // The group makes the two choices for the backs exclude each other, which the single
    // connection to BackName below counts on.
    auto* backChoice = new QButtonGroup(this);
    backChoice->addButton(BackName);
    backChoice->addButton(BackOwnText);
    auto* backText = new QHBoxLayout;
    backText->addWidget(BackOwnText);
    backText->addWidget(BackText, 1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Card size:"), CardSize);
    form->addRow(QStringLiteral("Paper:"), PaperSize);
    form->addRow(QStringLiteral("Show:"), shown);
    auto* backs = new QVBoxLayout;
    backs->addWidget(Backs);
    backs->addWidget(BackName);
    backs->addLayout(backText);
    form->addRow(QStringLiteral("Backs:"), backs);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    Summary->setTextFormat(Qt::PlainText);

    PrintButton = new QPushButton(QStringLiteral("Print"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintButton);
    buttons->addWidget(CancelButton);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(Summary);
    left->addStretch();
    left->addLayout(buttons);

    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(QStringLiteral("First page of the cards"));
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The 8 extra pixels leave room for the frame. With a width of 400 the label is at least 408
    // wide and 568 + 8 = 576 high. The factor 1.42 is just above the A4 ratio of 297 / 210 =
    // 1.414, and Letter is less tall for its width, so either page fits.
    Preview->setMinimumSize(PreviewWidth + 8, static_cast<int>(PreviewWidth * 1.42) + 8);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(Preview);

    for (QCheckBox* box : {ShowGP, ShowXP, ShowSource, Backs})
        connect(box, &QCheckBox::toggled, this, &TCardsDialog::UpdatePreview);
    // One button of the pair is enough: whichever is clicked, BackName toggles when the choice
    // changes. Connecting both would draw the preview twice.
    connect(BackName, &QRadioButton::toggled, this, &TCardsDialog::UpdatePreview);
    connect(BackText, &QLineEdit::textChanged, this, [this] {
        // Typing a text also chooses it. Emptying the field leaves the choice as it is, so the
        // user can clear the text and type another.
        if (!BackText->text().isEmpty())
            BackOwnText->setChecked(true);
        // Needed although a switch of the radio buttons redraws too: once the own text is chosen,
        // further letters toggle nothing and only this call shows them.
        UpdatePreview();
    });
    connect(CardSize, &QComboBox::currentIndexChanged, this, &TCardsDialog::UpdatePreview);
    connect(PaperSize, &QComboBox::currentIndexChanged, this, &TCardsDialog::UpdatePreview);
    connect(PrintButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    UpdatePreview();
}

// Takes over the list but not the records: the dialog keeps pointers, and each redraw hands them
// on to the preview. The records must therefore stay alive and in place for as long as the dialog
// may redraw.
void TCardsDialog::SetItems(std::vector<const TItemRec*> items)
{
    m_items = std::move(items);
    // Comes before setFocus because it enables the Print button, and a disabled widget does not
    // take the focus. With an empty list the button stays disabled.
    UpdatePreview();
    PrintButton->setFocus();
}

TCardOptions TCardsDialog::Options() const
{
    TCardOptions options;
    options.Size = static_cast<TCardSize>(CardSize->currentData().toInt());
    options.ShowGP = ShowGP->isChecked();
    options.ShowXP = ShowXP->isChecked();
    options.ShowSource = ShowSource->isChecked();
    options.Backs = Backs->isChecked();
    // The text counts only while its radio button is chosen. Otherwise BackText keeps the value a
    // new TCardOptions has, even if something is still typed in the field. The chosen text is
    // converted from Unicode to the single-byte text of the program.
    if (BackOwnText->isChecked())
        options.BackText = UnicodeToAnsi(BackText->text());
    return options;
}

TCardPaper TCardsDialog::Paper() const
{
    return static_cast<TCardPaper>(PaperSize->currentData().toInt());
}

void TCardsDialog::UpdatePreview()
{
    // The controls for the backs are only greyed, not reset, so ticking the box again brings back
    // the earlier choice and text.
    BackName->setEnabled(Backs->isChecked());
    BackOwnText->setEnabled(Backs->isChecked());
    BackText->setEnabled(Backs->isChecked());
    PrintButton->setEnabled(!m_items.empty());
    const TCardOptions options = Options();
    int shown = 0;
    const QImage page = CardsPreview(m_items, options, CardPaperExtent(Paper()), PreviewWidth, &shown);
    Preview->setPixmap(QPixmap::fromImage(page));
    const int n = static_cast<int>(m_items.size());
    // Worked out from the same paper and card size as the preview, so the number in the summary
    // changes along with the picture.
    const int perPage = CardGrid(CardPaperExtent(Paper()), options.Size).PerPage();
    QString text = n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n);
    text
        += QStringLiteral(", %1 cards to a page. A long description goes on over more cards of its item.").arg(perPage);
    if (options.Backs)
        text += QStringLiteral(" Each page of cards is followed by the page of their backs.");
    Summary->setText(text);
}

TCardPaper DefaultCardPaper()
{
    // The measurement system decides only while no printer is installed; otherwise the default
    // printer's paper replaces this value.
    QPageSize::PageSizeId size
        = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
    if (!QPrinterInfo::availablePrinters().isEmpty())
        size = QPrinterInfo::defaultPrinter().defaultPageSize().id();
    // Only two papers are offered, so every other size must map to one of them. Legal is as wide
    // as Letter and counts as Letter; a printer set to A5, for example, gives A4.
    return size == QPageSize::Letter || size == QPageSize::Legal ? TCardPaper::Letter : TCardPaper::A4;
}

void PrintItemCards(QWidget* owner, const std::vector<const TItemRec*>& items, const TCardOptions& options,
                    TCardPaper paper, const QString& folder)
{
    // Without a printer there is nothing to do, and the function ends with no message.
    const std::unique_ptr<QPrinter> printer = ChoosePrinter(owner, folder);
    if (!printer)
        return;
    Progress().SetStatus(QStringLiteral("Printing cards..."));
    // The cards library keeps no progress sink of its own: the gauge is the
    // window's, stepped through the job's callback.
    const TCardsStep step = [](int done, int total) { Progress().StepProgress(done, total); };
    TCardsResult result;
    // For a PDF file the printer object serves only to carry the chosen file name; the paper goes
    // to the writer as an argument.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // Written safely, on the paper chosen: a failure leaves an older file whole.
        result = WriteCardsPdf(printer->outputFileName(), items, options, paper, step);
    } else {
        // PaintCards takes no paper argument, so these settings are how the choice reaches it, and
        // they have to be made before it paints. Full page puts the origin at the corner of the
        // sheet and not of the printable area, so positions count from the paper's edge.
        printer->setFullPage(true);
        printer->setPageOrientation(QPageLayout::Portrait);
        printer->setPageSize(QPageSize(paper == TCardPaper::Letter ? QPageSize::Letter : QPageSize::A4));
        printer->setDocName(QStringLiteral("Item cards"));
        result = PaintCards(*printer, items, options, step);
        // The printer's state is looked at only when painting reported nothing, so a more exact
        // error from PaintCards is not overwritten.
        if (result.Error.isEmpty() && printer->printerState() == QPrinter::Error)
            result.Error = QStringLiteral("The printer could not print the pages.");
    }
    if (!result.Error.isEmpty())
        MessageBox::Error(owner, result.Error);
}
