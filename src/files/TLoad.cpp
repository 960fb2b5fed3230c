// The load dialog's controls, its Browse, New and Exit buttons, and opening the chosen file.
#include "TLoad.h"

#include "Pictures.h"
#include "catalogue/Catalogue.h"
#include "controls/Balloon.h"
#include "controls/FileDialog.h"
#include "controls/Fonts.h"
#include "controls/MessageBox.h"
#include "files/DataFile.h"
#include "files/FileLock.h"
#include "files/ItemExport.h"
#include "files/OpenFile.h"
#include "files/RecoveryCopy.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Places a button by absolute coordinates and turns autoDefault off, which QDialog otherwise
// switches on for its push buttons: Enter on a focused Browse, New or Exit must not press it, and
// the default button stays the one the constructor names.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setFont(TimesFont(15, true));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TLoad::TLoad(TCatalogue& catalogue, QWidget* parent)
    : QDialog(parent)
    , m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("Load"));
    setWindowTitle(QStringLiteral("Load"));
    // The size is fixed because the controls sit at absolute places: OK, the rightmost button of
    // the bottom row, ends at 344 + 67 = 411 of the 414 pixels.
    setFixedSize(414, 140);
    setFont(TimesFont(13, false));

    FileName = new QLineEdit(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    FileName->setGeometry(4, 24, 309, 27);
    FileName->setFont(TimesFont(16, false));
    FileName->setAccessibleName(QStringLiteral("File Name"));
    // Routes the field's events through eventFilter, which turns a double click into opening the
    // file.
    FileName->installEventFilter(this);

    BitBtn1 = Button(this, QStringLiteral("BitBtn1"), QStringLiteral("Browse"), QRect(316, 22, 95, 33));
    BitBtn1->setIcon(ButtonPicture("browse"));

    FileType = new QGroupBox(QStringLiteral("File Type"), this);
    FileType->setObjectName(QStringLiteral("FileType"));
    FileType->setGeometry(4, 60, 185, 71);
    // A copy of the dialog's font, so the group differs from it only in weight; the radio buttons
    // inherit it from the group.
    QFont bold = font();
    bold.setBold(true);
    FileType->setFont(bold);
    DataType = new QRadioButton(QStringLiteral("Data File (*.Dat)"), FileType);
    TextType = new QRadioButton(QStringLiteral("Text File (*.Txt)"), FileType);
    auto* typeLayout = new QVBoxLayout(FileType);
    typeLayout->setContentsMargins(8, 4, 8, 4);
    typeLayout->addWidget(DataType);
    typeLayout->addWidget(TextType);
    m_types = new QButtonGroup(this);
    // The ids are the file type numbers that FileTypeIndex returns and FileTypeFor gives: 0 for
    // data, 1 for text.
    m_types->addButton(DataType, 0);
    m_types->addButton(TextType, 1);
    DataType->setChecked(true);

    BitBtn4 = Button(this, QStringLiteral("BitBtn4"), QStringLiteral("New"), QRect(274, 104, 67, 29));
    BitBtn4->setIcon(ButtonPicture("new"));
    BitBtn3 = Button(this, QStringLiteral("BitBtn3"), QStringLiteral("Exit"), QRect(203, 104, 67, 29));
    BitBtn3->setIcon(ButtonPicture("exit"));
    OK = Button(this, QStringLiteral("OK"), QStringLiteral("OK"), QRect(344, 104, 67, 29));
    OK->setIcon(ButtonPicture("ok"));
    OK->setDefault(true);

    connect(BitBtn1, &QPushButton::clicked, this, &TLoad::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TLoad::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TLoad::BitBtn4Click);
    connect(OK, &QPushButton::clicked, this, &TLoad::OpenChosenFile);

    // The balloon settings stay after the dialog is gone.
    BalloonHint1 = new TBalloonHint(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->SetActive(true);
    BalloonHint1->SetMaxWidth(-4);
    BalloonHint1->SetPosition(bpAboveRight);
    BalloonHint1->SetShadowDepth(8);
    BalloonHint1->SetShape(bsRoundRect);

    // Without a primary screen the position is left to the window system. Otherwise the two
    // centres are made to meet: on a free area of 1920 x 1040 at the origin, (959, 519) - (206,
    // 69) puts the corner at (753, 450).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int TLoad::FileTypeIndex() const
{
    // checkedId() is -1 when no button is checked; that counts as a data file.
    return m_types->checkedId() < 0 ? 0 : m_types->checkedId();
}

// Any index but 1 selects the data file; the button group unchecks the other button.
void TLoad::SetFileTypeIndex(int index)
{
    (index == 1 ? TextType : DataType)->setChecked(true);
}

void TLoad::BitBtn1Click()
{
    FileDialog::Request request;
    request.title = QStringLiteral("Open File");
    request.directory = InitialDir;
    request.fileName = QStringLiteral("Hoardex.dat");
    // "All Files ý(*.*)" carries the byte 0xFD of the Windows character set.
    request.filters = QStringList {QStringLiteral("Text File (*.TXT)"), QStringLiteral("Data File (*.DAT)")}
        + ExchangeFileFilters() + QStringList {QStringLiteral("All Files \u00FD(*.*)")};
    // The filters list text before data, the reverse of the file type numbers: type 1 takes filter
    // 0, type 0 takes filter 1. The exchange filters must stay behind these two for that to hold.
    request.selectedFilter = request.filters.at(FileTypeIndex() == 1 ? 0 : 1);
    const QString chosen = FileDialog::Run(this, request);
    // An empty result keeps the name already in the field. A chosen name is only filled in;
    // OpenChosenFile does the opening.
    if (!chosen.isEmpty())
        FileName->setText(chosen);
}

void TLoad::BitBtn3Click()
{
    // A result of its own, 2, lets the caller tell Exit from a dialog that was merely closed (0).
    done(ExitPressed);
}

// Starts a new list holding one item. It accepts the dialog just as an opened file does, but
// leaves m_openedFile false, which is how OpenedFile() tells the two apart.
void TLoad::BitBtn4Click()
{
    // The kind icons were loaded before the dialog opened; the list starts
    // empty, as a fresh load of them would leave it.
    m_catalogue.FreeAllItems();
    // The typed name becomes the list's file name as it stands, even when empty; nothing is read
    // or created here.
    m_catalogue.CurrentFileName = FileName->text();
    TItemRec item;
    item.Name = "New";
    item.Kind = NewItemKind;
    item.Shown = true;
    m_catalogue.Items.Append(item);
    // Comes after the item is added, so that the starter list counts as unchanged.
    m_catalogue.SetTableChanged(false);
    accept();
}

// The common end of the OK button, Enter or Space, and a double click in the name field. It
// settles the format, hands over the questions to ask on the way, and closes the dialog only when
// the file was taken.
void TLoad::OpenChosenFile()
{
    const QString path = FileName->text();
    // A spreadsheet or script file is read by its name, whatever the File Type says.
    const TImportFormat format = IsExchangeFileName(path) ? ImportFormatForName(path)
        : FileTypeIndex() == 0                            ? TImportFormat::Data
                                                          : TImportFormat::Text;
    TOpenQuestions questions;
    // A file held by another process brings a warning, not a refusal: true is returned whether or
    // not there is a holder.
    questions.BeforeRead = [this](const QString& file) {
        if (const std::int64_t pid = TFileLock(RecoveryFolder()).HolderOf(file))
            MessageBox::Warning(this, FileInUseMessage(file, pid));
        return true;
    };
    // Only a Yes takes the doubtful file; any other answer refuses it.
    questions.TakeDoubtfulFile = [this](const QString& file, const TOpenResult& read) {
        return MessageBox::Ask(this, QStringLiteral("Confirm"), NotDataFileQuestion(file, read.Damaged, read.Blocks),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    // Whatever fails, the dialog stays and the table stays empty.
    if (!OpenIntoList(m_catalogue, path, format, TOpenMode::Start, questions).Taken())
        return;
    // Set before accept(), so that the flag is already right when the caller sees the dialog
    // close.
    m_openedFile = true;
    accept();
}

int TLoad::FileTypeFor(const QString& fileName)
{
    // Only the end of the name counts: "LIST.TXT" gives 1, "list.txt.bak" and an empty name give
    // 0.
    return fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? 1 : 0;
}

void TLoad::OKEnter()
{
    OpenChosenFile();
}

void TLoad::keyPressEvent(QKeyEvent* event)
{
    // Space and Enter reaching the dialog itself open the chosen file.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenChosenFile();
        // The base class must not see the key as well: for Enter it would click the default
        // button, OK, and open the file a second time.
        return;
    }
    // Other keys keep their usual meaning, such as Escape closing the dialog.
    QDialog::keyPressEvent(event);
}

bool TLoad::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FileName && event->type() == QEvent::MouseButtonDblClick) {
        OKEnter();
        // The double click stops here, so the field does not also select the word under the mouse.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
