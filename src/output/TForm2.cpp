// The print/save dialog's controls and modes, and the printing and saving its buttons run.
#include "TForm2.h"

#include "LazyIcon.h"
#include "LinesSpinEdit.h"
#include "PrintJob.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Notify.h"
#include "controls/FileDialog.h"
#include "controls/Fonts.h"
#include "controls/MessageBox.h"
#include "files/FileNames.h"
#include "files/TextExport.h"
#include "output/ItemText.h"
#include "output/OutputSelection.h"
#include "output/TextOutFile.h"

#include "Pictures.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>

#include <cerrno>
#include <utility>

namespace {

// Runs one dialog in two modes, printing and saving to a file, together with the output its
// buttons start. An Open method sets the mode and shows the dialog modally; a click on the heading
// switches the mode. Each output button ends in BFullClick, which hides the dialog, turns the
// button's tag into item indexes and hands them to PrintItems or SaveItems, as PrintMode says.
// When saving, the file name in ItemIndex decides the format: SaveItems writes the printed layout
// itself and passes other formats to SaveItemsAs.
const QColor Maroon(0x80, 0x00, 0x00);
// A box lists at most this many items, then how many more: it stays shorter than the screen.
constexpr int MaxProblemLines = 20;

// Sets three roles because labels, buttons and line edits each take their text colour from a
// different one, and this helper serves them all.
void SetTextColour(QWidget* w, const QColor& colour)
{
    // Only while the control is available: a disabled one keeps the style's
    // grey, so that it looks unavailable.
    QPalette p = w->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, colour);
        p.setColor(group, QPalette::ButtonText, colour);
        p.setColor(group, QPalette::Text, colour);
    }
    w->setPalette(p);
}

// The tag is kept as a property of the button, where BFullClick reads it to learn which items are
// wanted. Buttons that do not lead there leave it at 0.
QPushButton* PictureButton(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                           QStyle::StandardPixmap picture, int tag = 0)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setFont(TimesFont(13, true));
    SetTextColour(b, Qt::black);
    b->setIcon(StandardPicture(parent->style(), picture));
    b->setProperty("tag", tag);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in the file name
    // field would then press one of them and could start an output.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setFont(TimesFont(13, true));
    SetTextColour(l, Qt::black);
    return l;
}

} // namespace

// All controls must exist before SetPrintingMode at the end, which hides the ones for files. The
// dialog keeps a reference to the catalogue, so the catalogue has to outlive it.
TForm2::TForm2(TCatalogue& catalogue, QWidget* parent, ListedLines listedLines)
    : QDialog(parent)
    , m_catalogue(catalogue)
    , m_listedLines(std::move(listedLines))
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(398, 158);
    move(222, 100);
    QFont system(QStringLiteral("System"));
    system.setPixelSize(13);
    setFont(system);

    Pannel = new QLabel(this);
    Pannel->setObjectName(QStringLiteral("Pannel"));
    Pannel->setGeometry(6, 2, 387, 29);
    Pannel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Pannel->setLineWidth(2);
    Pannel->setAlignment(Qt::AlignCenter);
    Pannel->setFont(TimesFont(19, true, true));
    SetTextColour(Pannel, Maroon);
    Pannel->setToolTip(
        QStringLiteral("Pressing on this pannel will toggle between Printing & Saving the list to a File."));
    Pannel->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, so its mouse events are caught in eventFilter.
    Pannel->installEventFilter(this);

    BFull = PictureButton(this, QStringLiteral("BFull"), QStringLiteral("Full"), QRect(6, 34, 185, 25),
                          QStyle::SP_FileDialogListView, 0);
    BFull->setToolTip(QStringLiteral("Print/Save Entire Spell List."));
    BCurrent = PictureButton(this, QStringLiteral("BCurrent"), QStringLiteral("Current"), QRect(98, 58, 93, 25),
                             QStyle::SP_FileIcon, 1);
    BCurrent->setToolTip(QStringLiteral("Print/Save The Spell The scrollBar was on."));
    Minimized = PictureButton(this, QStringLiteral("Minimized"), QStringLiteral("Minimized"), QRect(6, 58, 93, 25),
                              QStyle::SP_FileDialogDetailedView, 2);

    ToAppend = new QCheckBox(QStringLiteral("Add to an existing File"), this);
    ToAppend->setObjectName(QStringLiteral("ToAppend"));
    ToAppend->setGeometry(222, 36, 169, 21);
    ToAppend->setFont(TimesFont(13, true));
    SetTextColour(ToAppend, Qt::black);
    ToAppend->setChecked(false);
    ToAppend->setToolTip(QStringLiteral("If this is checked, the saved spells, will be appended to the file, "
                                        "instead of replacing the file - if it exists"));

    LEXLines = Label(this, QStringLiteral("LEXLines"), QStringLiteral("Lines Between Items:"), QRect(208, 68, 118, 15));
    ExtraLines = new TLinesSpinEdit(this);
    ExtraLines->setObjectName(QStringLiteral("ExtraLines"));
    ExtraLines->setGeometry(336, 63, 55, 26);
    ExtraLines->setAccessibleName(QStringLiteral("Lines Between Items"));
    // The range is set first because setValue limits the value to the range in force.
    ExtraLines->setRange(MinExtraLines, MaxExtraLines);
    ExtraLines->setValue(DefaultExtraLines);

    LF = Label(this, QStringLiteral("LF"), QStringLiteral("File Name:"), QRect(8, 102, 60, 15));
    ItemIndex = new QLineEdit(this);
    ItemIndex->setObjectName(QStringLiteral("ItemIndex"));
    ItemIndex->setGeometry(78, 98, 227, 22);
    ItemIndex->setAccessibleName(QStringLiteral("File Name"));
    ItemIndex->setFont(TimesFont(13, true));
    SetTextColour(ItemIndex, Qt::black);
    // File names keep the case they are typed in: the file system tells
    // "Items.IND" from "items.ind".
    LB = PictureButton(this, QStringLiteral("LB"), QStringLiteral("Browse"), QRect(316, 96, 77, 27),
                       QStyle::SP_DirOpenIcon);
    // The program's own picture, if found, replaces the standard one that PictureButton has just
    // set.
    if (const QIcon browse = ButtonPicture("browse"); !browse.isNull())
        LB->setIcon(browse);

    BitBtn1 = PictureButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Cancel"), QRect(6, 130, 77, 26),
                            QStyle::SP_DialogCancelButton);
    BitBtn1->setToolTip(QStringLiteral("Cancel Printing"));

    // Each call puts its second control right after its first, so the pairs form one chain from
    // BFull to Minimized. While printing, the hidden file controls are passed over.
    setTabOrder(BFull, BCurrent);
    setTabOrder(BCurrent, ExtraLines);
    setTabOrder(ExtraLines, BitBtn1);
    setTabOrder(BitBtn1, ToAppend);
    setTabOrder(ToAppend, ItemIndex);
    setTabOrder(ItemIndex, LB);
    setTabOrder(LB, Minimized);

    // The clicked signal does not carry its sender, so each lambda passes its own button on for
    // the tag to be read.
    connect(BFull, &QPushButton::clicked, this, [this] { BFullClick(BFull); });
    connect(BCurrent, &QPushButton::clicked, this, [this] { BFullClick(BCurrent); });
    connect(Minimized, &QPushButton::clicked, this, [this] { BFullClick(Minimized); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
    connect(LB, &QPushButton::clicked, this, &TForm2::LBClick);
    // Fires for a typed name as well as for one set by SetSavingMode or LBClick, so the append box
    // follows the format in each case.
    connect(ItemIndex, &QLineEdit::textChanged, this, &TForm2::UpdateAppendBox);

    SetPrintingMode();
}

// The callback for the list file is optional; without it the free function gets an empty name. The
// leading :: is needed because the method's own name hides that function here.
QString TForm2::OutputFolder() const
{
    return ::OutputFolder(m_listFile ? m_listFile() : QString());
}

QString TForm2::DefaultTextFileName() const
{
    return QDir(OutputFolder()).filePath(QStringLiteral("Hoardex.Ind"));
}

void TForm2::SetPrintingMode()
{
    PrintMode = true;
    setWindowTitle(QStringLiteral("Printing..."));
    Pannel->setText(QStringLiteral("Print"));
    ItemIndex->hide();
    ToAppend->hide();
    LB->hide();
    LF->hide();
}

// Puts the default name in the field each time saving mode is entered, replacing what was typed
// there. A file picked with Browse is still remembered in m_chosenFile and proposed at the next
// Browse.
void TForm2::SetSavingMode()
{
    PrintMode = false;
    setWindowTitle(QStringLiteral("Saving..."));
    ItemIndex->setText(DefaultTextFileName());
    ItemIndex->show();
    Pannel->setText(QStringLiteral("Save to File"));
    ToAppend->show();
    LB->show();
    LF->show();
}

// The buttons are enabled before the focus is set, since a disabled button would not take it. exec
// returns after the output has ended or the user has cancelled.
void TForm2::OpenForPrinting()
{
    SetPrintingMode();
    SetWholeChoice(true);
    BFull->setFocus();
    exec();
}

void TForm2::OpenForSaving()
{
    SetSavingMode();
    SetWholeChoice(true);
    BFull->setFocus();
    exec();
}

// Only the listed items can go out here, so Minimized is the one output button left enabled and
// gets the focus. The other two are enabled again after exec, however the dialog was closed.
void TForm2::OpenForListedItems()
{
    SetPrintingMode();
    SetWholeChoice(false);
    Minimized->setFocus();
    exec();
    SetWholeChoice(true);
}

void TForm2::SetWholeChoice(bool available)
{
    BFull->setEnabled(available);
    BCurrent->setEnabled(available);
}

void TForm2::TogglePrintSave()
{
    if (PrintMode)
        SetSavingMode();
    else
        SetPrintingMode();
}

void TForm2::PannelClick()
{
    TogglePrintSave();
}

// Only the release of the left button on the heading toggles the mode. Returning true ends the
// handling of that event; everything else goes on to QDialog.
bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Pannel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        PannelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns indexes into m_catalogue.Items, in the order in which they go out. PrintItems and the
// save methods use them directly, so the catalogue must not change between this call and the end
// of the output.
std::vector<int> TForm2::SelectedItems(int tag) const
{
    // The list is read only when its lines are what goes out.
    const bool listed = tag != osFull && tag != osCurrent;
    // Without a callback for the listed lines, the choice of the listed items works with an empty
    // list.
    const QStringList lines = listed && m_listedLines ? m_listedLines() : QStringList();
    return ItemsToOutput(m_catalogue.Items, tag, m_catalogue.CurrentItem, lines);
}

void TForm2::BFullClick(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    // The dialog is hidden while the output runs; it stays the modal window
    // until the output has ended.
    hide();
    // Messages need a visible window to belong to, and this dialog is hidden by now. It is its own
    // owner only when it has no parent.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    const std::vector<int> items = SelectedItems(tag);
    // Tag 1 is the single current item, too short a job for the gauge.
    const bool showProgress = tag != 1;
    if (PrintMode)
        PrintItems(items, showProgress, owner);
    else
        SaveItems(items, showProgress, owner);
    // Ends the exec of the Open method. The dialog is accepted even after a failed output, as the
    // called methods have already told the user and return nothing.
    accept();
}

// Starts the job, writes the items one after another to its stream and closes it. Each way out
// after the printer has been chosen and something has failed shows a message; without a printer it
// just returns.
void TForm2::PrintItems(const std::vector<int>& items, bool showProgress, QWidget* owner)
{
    const std::unique_ptr<QPrinter> printer = ChoosePrinter(owner, OutputFolder());
    if (!printer)
        return;
    if (showProgress)
        Progress().SetStatus(QStringLiteral("Printing..."));
    TPrintJob job(*printer);
    if (!job.BeginPrint()) {
        QString text = QStringLiteral("The print job could not be started.");
        // The file and the reason, as the system gives it.
        if (printer->outputFormat() == QPrinter::PdfFormat) {
            TIoError why = WhyNotWritable(printer->outputFileName());
            // When no reason is found for the file, a general input/output error takes its place,
            // so that the message still names a cause.
            if (!why)
                why = TIoError::FromErrno(EIO, printer->outputFileName());
            text += QLatin1Char('\n') + FileErrorText(why.Message(), printer->outputFileName());
        } else {
            text += QStringLiteral("\nThe printer %1 did not take it.").arg(printer->printerName());
        }
        MessageBox::Error(owner, text);
        return;
    }
    const int n = static_cast<int>(items.size());
    // Counts from 1 for the gauge and subtracts 1 for the index: three items report 1 of 3, 2 of 3
    // and 3 of 3 while reading positions 0, 1 and 2. The entry found there is itself an index into
    // the catalogue.
    for (int p = 1; p <= n; ++p) {
        if (showProgress)
            Progress().StepProgress(p, n);
        PrintItem(job.Stream(), m_catalogue.Items[items[static_cast<std::size_t>(p - 1)]], ExtraLines->value());
    }
    // A job that started well can still fail on closing, so the result is checked here as well.
    if (!job.Close()) {
        if (printer->outputFormat() == QPrinter::PdfFormat)
            MessageBox::Error(owner,
                              QStringLiteral("The printed pages could not be written to %1.")
                                  .arg(QDir::toNativeSeparators(printer->outputFileName())));
        else
            MessageBox::Error(owner, QStringLiteral("The printer could not print the pages."));
    }
}

// Disabling the box keeps its tick. That does not affect the other formats, because SaveItems
// leaves for SaveItemsAs before it reads the tick.
void TForm2::UpdateAppendBox()
{
    // Only the printed layout adds to a file; the other formats are whole files.
    ToAppend->setEnabled(ExportFormatForName(ItemIndex->text()) == TExportFormat::ItemText);
}

void TForm2::SaveItems(const std::vector<int>& items, bool showProgress, QWidget* owner)
{
    // Decided by the name as it stands when saving starts, whether typed or chosen with Browse.
    const TExportFormat format = ExportFormatForName(ItemIndex->text());
    if (format != TExportFormat::ItemText) {
        SaveItemsAs(format, items, showProgress, owner);
        return;
    }
    TTextOutFile out;
    // Filled in by OpenTextOutput and used only on failure, to tell a file that could not be
    // created from an existing one that could not be opened.
    bool creating = false;
    if (const TIoError error = OpenTextOutput(out, ItemIndex->text(), ToAppend->isChecked(), &creating)) {
        // A file that is there but cannot be added to is named with its error;
        // it keeps what it holds.
        if (creating)
            MessageBox::ErrorAsk(owner,
                                 QStringLiteral("ERROR: Could not Create File.\n")
                                     + FileErrorText(error.Message(), ItemIndex->text()),
                                 QMessageBox::Cancel, QMessageBox::Cancel);
        else
            MessageBox::FileError(owner, error.Message(), ItemIndex->text());
        return;
    }
    if (showProgress)
        Progress().SetStatus(QStringLiteral("Saving Text File..."));
    TIoError error;
    const int n = static_cast<int>(items.size());
    // Stops at the first item that cannot be written; the ones before it stay in the file.
    for (int p = 1; p <= n && !error; ++p) {
        if (showProgress)
            Progress().StepProgress(p, n);
        error = WriteItemText(out, m_catalogue.Items[items[static_cast<std::size_t>(p - 1)]], ExtraLines->value());
    }
    // Closed in any case: what was written stays.
    const TIoError closed = out.Close();
    // The first error is the one reported. The error from closing counts only when all items were
    // written, so a failure that shows up this late is not lost.
    if (!error)
        error = closed;
    if (error)
        MessageBox::FileError(owner, error.Message(), ItemIndex->text());
}

// Builds the whole file in memory and writes it in one go, unlike the item-by-item writing in
// SaveItems.
void TForm2::SaveItemsAs(TExportFormat format, const std::vector<int>& items, bool showProgress, QWidget* owner)
{
    if (showProgress)
        Progress().SetStatus(QStringLiteral("Saving Text File..."));
    std::vector<const TItemRec*> records;
    // Collects pointers to the catalogue's own records, not copies. They are used only within this
    // call, while the catalogue stays unchanged.
    for (const int i : items)
        records.push_back(&m_catalogue.Items[i]);
    QStringList problems;
    const std::string bytes = ExportBytes(format, records, ExtraLines->value(), problems);
    // ExportBytes reports no steps, so the gauge goes to its end in one move, for example 40 of
    // 40.
    if (showProgress)
        Progress().StepProgress(static_cast<int>(items.size()), static_cast<int>(items.size()));
    if (TIoError error = WriteExportFile(ItemIndex->text(), bytes)) {
        MessageBox::FileError(owner, error.Message(), ItemIndex->text());
        return;
    }
    // Reached only once the file has been written: these are remarks about its contents, and a
    // file that could not be written shows its own error instead.
    if (!problems.isEmpty())
        MessageBox::Error(owner, TextExportProblemsMessage(problems, MaxProblemLines));
}

void TForm2::BitBtn1Click()
{
    reject();
}

void TForm2::LBClick()
{
    FileDialog::Request request;
    request.title = QStringLiteral("Saving to file...");
    // The first Browse starts in the output folder with a default name; later ones start from the
    // file chosen last.
    request.directory = m_chosenFile.isEmpty() ? OutputFolder() : QFileInfo(m_chosenFile).absolutePath();
    request.fileName
        = m_chosenFile.isEmpty() ? QDir(OutputFolder()).filePath(QStringLiteral("Spell.IND")) : m_chosenFile;
    request.saving = true;
    // Adding to a file replaces nothing: nothing to ask.
    request.appending = ToAppend->isChecked();
    // The format follows the chosen name's extension.
    request.filters = {QStringLiteral("Index File (*.IND)")};
    for (const TExportFormat format : {TExportFormat::Csv, TExportFormat::Json, TExportFormat::JsonLines,
                                       TExportFormat::Markdown, TExportFormat::TextImport})
        request.filters << ExportFormatFilter(format);
    request.filters << QStringLiteral("All Files (*.*)");
    // Goes with the first entry, so the index file filter has to stay at the front of the list.
    request.selectedFilter = request.filters.constFirst();
    // An empty answer means no file was chosen; the name in the field and the remembered file then
    // stay as they were.
    const QString chosen = FileDialog::Run(this, request);
    if (chosen.isEmpty())
        return;
    m_chosenFile = chosen;
    // Setting the text also runs UpdateAppendBox, so the append box at once suits the format of
    // the chosen name.
    ItemIndex->setText(chosen);
}
