// The main window's frame: its controls and layout, its dialogs, the status bar, and loading and saving data files.
#include "TIList.h"

#include "ItemListModel.h"
#include "ItemListView.h"
#include "Startup.h"

#include "Pictures.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ListHistory.h"
#include "catalogue/ProgramTitle.h"
#include "catalogue/TItemShow.h"
#include "controls/FileDialog.h"
#include "controls/Fonts.h"
#include "controls/Label3D.h"
#include "controls/LineHeightDelegate.h"
#include "controls/MessageBox.h"
#include "controls/PlainTextEdit.h"
#include "controls/SpinEdit.h"
#include "controls/WindowFrame.h"
#include "files/DataFile.h"
#include "files/FileLock.h"
#include "files/FileNames.h"
#include "files/ItemExport.h"
#include "files/LastFile.h"
#include "files/OpenFile.h"
#include "files/RecoveryKeeper.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"
#include "search/TSearchWhat.h"
#include "search/TXGF.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// The window's outer size is its client size plus the frame; the layout rule
// is written for the outer size.
constexpr int FrameWidth = WindowFrameWidth;
constexpr int FrameHeight = WindowFrameHeight;
constexpr int MinOuterWidth = 637;
constexpr int MinOuterHeight = 464;

QPushButton* TopButton(QWidget* parent, const QString& name, int left, const QString& hint, int tag = 0)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(left, 2, 25, 25);
    b->setToolTip(hint);
    // The button shows only a picture: a screen reader says its hint.
    b->setAccessibleName(hint);
    b->setProperty("tag", tag);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setIconSize(QSize(20, 20));
    return b;
}

QFrame* LoweredPanel(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(1);
    return f;
}

} // namespace

TIList::TIList(TCatalogue& catalogue, QWidget* parent)
    : QWidget(parent)
    , m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("IList"));
    SetListFile(QString());
    connect(&m_catalogue, &TCatalogue::ChangedChanged, this, &QWidget::setWindowModified);
    setFont(TimesFont(13));
    resize(MinOuterWidth - FrameWidth, MinOuterHeight - FrameHeight);
    setMinimumSize(MinOuterWidth - FrameWidth, MinOuterHeight - FrameHeight);
    CreateControls();
    connect(qApp, &QApplication::focusChanged, this, &TIList::FocusChanged);
    FormResize();

    m_recovery = std::make_unique<TRecoveryKeeper>();
    const auto originPrint = [this] {
        const TListFile& file = m_catalogue.History().File();
        return file.Name == m_catalogue.CurrentFileName ? file.Print : TFileFingerprint {};
    };
    m_recovery->SetSource(
        {[this] { return RecoverySnapshot(); }, [this] { return m_catalogue.CurrentFileName; }, originPrint});
    m_lock = std::make_unique<TFileLock>(RecoveryFolder());
    CreateHistoryActions();
}

TIList::~TIList()
{
    disconnect(&m_catalogue, nullptr, this, nullptr);
    // Release the controls while this is still a whole TIList: event filters
    // and handlers that reach into the window get the events that deleting a
    // control sends, and QWidget's destructor would send them too late.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_catalogue.History().SetOnChange({});
    disconnect(&m_catalogue.History().Stack(), nullptr, this, nullptr);
    m_filling = true;
    while (QWidget* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

TSearchWhat* TIList::SearchDialog()
{
    if (!m_searchWhat)
        m_searchWhat = new TSearchWhat(this);
    return m_searchWhat;
}

TXGF* TIList::RangeDialog()
{
    if (!m_xgf)
        m_xgf = new TXGF(this);
    return m_xgf;
}

TForm2* TIList::OutputDialog()
{
    if (!m_form2) {
        m_form2 = new TForm2(m_catalogue, this, [this] { return ListedLines(); });
        m_form2->SetListFileSource([this] { return ListFile(); });
    }
    return m_form2;
}

TFAbout* TIList::AboutBox()
{
    if (!m_about) {
        m_about = new TFAbout(this);
        m_about->ReadmeText->setPlainText(m_readmeText);
    }
    return m_about;
}

TSearchWhat* TIList::SearchWhat() const
{
    return m_searchWhat;
}

TXGF* TIList::XGF() const
{
    return m_xgf;
}

TForm2* TIList::Form2() const
{
    return m_form2;
}

TFAbout* TIList::FAbout() const
{
    return m_about;
}

TItemShow* TIList::ItemShow() const
{
    return m_itemShow;
}

void TIList::CreateHiddenWindows()
{
    SearchDialog();
    RangeDialog();
    OutputDialog();
    AboutBox();
}

void TIList::SetReadmeText(const QString& text)
{
    m_readmeText = text;
    if (m_about)
        m_about->ReadmeText->setPlainText(text);
}

QStringList TIList::ListedLines() const
{
    QStringList lines;
    lines.reserve(ItemList->count());
    for (int line = 0; line < ItemList->count(); ++line)
        lines.push_back(ItemList->LineText(line));
    return lines;
}

void TIList::CreateControls()
{
    IconPanel = new QFrame(this);
    IconPanel->setObjectName(QStringLiteral("IconPanel"));
    IconPanel->setFrameStyle(QFrame::NoFrame);

    Label3D1 = NewCaptionLabel(IconPanel, QStringLiteral("Label3D1"), QStringLiteral("Show Only:"), 6, 4,
                               QColor(0, 0, 0), 15);
    ShowOnly = new QComboBox(IconPanel);
    ShowOnly->setObjectName(QStringLiteral("ShowOnly"));
    ShowOnly->setAccessibleName(QStringLiteral("Show Only"));
    // A screen reader on Linux reads a drop-down list by its value and its label.
    Label3D1->setBuddy(ShowOnly);
    ShowOnly->setGeometry(82, 3, 165, 22);
    for (const TKindInfo& kind : Kinds)
        ShowOnly->addItem(QString::fromLatin1(kind.Caption));
    ShowOnly->addItem(QStringLiteral("All Items"));
    ShowOnly->setToolTip(QStringLiteral("Select one of the item types in this list, to show only items of that "
                                        "type. Click on the Right of teh status bar to restore full list."));
    ShowOnly->setFocusPolicy(Qt::StrongFocus);

    NSearch = TopButton(IconPanel, QStringLiteral("NSearch"), 250, QStringLiteral("Search Item Name"), 0);
    DSearch = TopButton(IconPanel, QStringLiteral("DSearch"), 274, QStringLiteral("Search Item Description"), 1);
    NDSearch
        = TopButton(IconPanel, QStringLiteral("NDSearch"), 298, QStringLiteral("Search Item Name and Description"), 2);
    XPS = TopButton(IconPanel, QStringLiteral("XPS"), 326, QStringLiteral("Search Item's XP Value"), 0);
    GPS = TopButton(IconPanel, QStringLiteral("GPS"), 350, QStringLiteral("Search Item's GP Value"), 1);
    AddItem = TopButton(IconPanel, QStringLiteral("AddItem"), 378, QStringLiteral("Add a New Item"));
    DeleteItem = TopButton(IconPanel, QStringLiteral("DeleteItem"), 402, QStringLiteral("Delete Current Item"));
    // These four stand over the top bar as children of the window itself.
    BHelp = TopButton(this, QStringLiteral("BHelp"), 444, QStringLiteral("Get Help on Hoardex"), 0);
    BAbout = TopButton(this, QStringLiteral("BAbout"), 468, QStringLiteral("See the About on this program"), 1);
    BAbout->resize(33, 25);
    BAbout->setText(QStringLiteral("About"));
    SaveItems
        = TopButton(this, QStringLiteral("SaveItems"), 504, QStringLiteral("Save an Item to File in Text Format"), 0);
    PrnButton = TopButton(this, QStringLiteral("PrnButton"), 528, QStringLiteral("Print Item Menu"), 1);
    LoadDataIcon = TopButton(IconPanel, QStringLiteral("LoadDataIcon"), 556, QStringLiteral("Open an Item File"));
    SaveDataIcon
        = TopButton(IconPanel, QStringLiteral("SaveDataIcon"), 580, QStringLiteral("Save an Item File as a Datafile"));
    Exit = TopButton(IconPanel, QStringLiteral("Exit"), 604, QStringLiteral("Exit Hoardex"));
    // Every button of the top bar carries a small picture of what it does.
    NSearch->setIcon(ButtonPicture("search-name"));
    DSearch->setIcon(ButtonPicture("search-desc"));
    NDSearch->setIcon(ButtonPicture("search-both"));
    XPS->setIcon(ButtonPicture("search-xp"));
    GPS->setIcon(ButtonPicture("search-gp"));
    AddItem->setIcon(ButtonPicture("add-item"));
    DeleteItem->setIcon(ButtonPicture("delete-item"));
    BHelp->setIcon(ButtonPicture("help"));
    SaveItems->setIcon(ButtonPicture("save-text"));
    PrnButton->setIcon(ButtonPicture("print"));
    LoadDataIcon->setIcon(ButtonPicture("load-data"));
    SaveDataIcon->setIcon(ButtonPicture("save-data"));
    Exit->setIcon(ButtonPicture("exit"));
    // The desktop's standard keys, each named in its button's hint.
    AddStandardKey(LoadDataIcon, QKeySequence::Open);
    AddStandardKey(SaveDataIcon, QKeySequence::SaveAs);
    AddStandardKey(NSearch, QKeySequence::Find);
    AddStandardKey(DSearch, QKeySequence::FindNext);
    AddStandardKey(PrnButton, QKeySequence::Print);
    AddStandardKey(AddItem, QKeySequence::New);
    AddStandardKey(DeleteItem, QKeySequence::Delete);
    AddStandardKey(BHelp, QKeySequence::HelpContents);
    AddStandardKey(Exit, QKeySequence::Quit);
    // Ctrl+S saves without a dialog: a key of its own, named in the save button's hint.
    auto* save = new QShortcut(
        QKeySequence::keyBindings(QKeySequence::Save).value(0, QKeySequence(Qt::CTRL | Qt::Key_S)), this);
    save->setObjectName(QStringLiteral("SaveShortcut"));
    save->setContext(Qt::WindowShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        BeforeCommand();
        SaveClick();
    });

    LQuick = NewCaptionLabel(this, QStringLiteral("LQuick"), QStringLiteral("Quick:"), 4, 42);
    Quick = new QLineEdit(this);
    Quick->setObjectName(QStringLiteral("Quick"));
    Quick->setGeometry(58, 38, 203, 25);
    Quick->setMaxLength(MaxTextLen);
    Quick->setToolTip(QStringLiteral("Type here for quicksearch of an item, by name."));
    Quick->setAccessibleName(QStringLiteral("Quick"));

    ItemList = new TItemListView(this);
    ItemList->setObjectName(QStringLiteral("ItemList"));
    ItemList->setAccessibleName(QStringLiteral("Items"));
    ItemList->setGeometry(4, 68, 257, 345);
    ItemList->setItemDelegate(new TLineHeightDelegate(15, ItemList));
    m_listModel = new TItemListModel(m_catalogue.Items, ItemList);
    ItemList->SetListModel(m_listModel);
    ShowSortKey();
    m_listViewport = ItemList->viewport();
    m_listViewport->installEventFilter(this);

    InfoPanel = new QFrame(this);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    InfoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    InfoPanel->setLineWidth(3);
    InfoPanel->setGeometry(266, 36, 363, 379);

    IName = new QLineEdit(InfoPanel);
    IName->setObjectName(QStringLiteral("IName"));
    IName->setAccessibleName(QStringLiteral("Item Name"));
    IName->setGeometry(8, 8, 347, 30);
    IName->setMaxLength(MaxTextLen);
    IName->setFont(TimesFont(19, true, true));

    Image2 = new QLabel(InfoPanel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 42, 32, 32);
    Image2->setPixmap(ButtonPicture("xp").pixmap(32, 32));
    LXP = NewCaptionLabel(InfoPanel, QStringLiteral("LXP"), QStringLiteral("XP Value:"), 52, 48);
    XP = new TSpinEdit(InfoPanel);
    XP->setObjectName(QStringLiteral("XP"));
    XP->setAccessibleName(QStringLiteral("XP Value"));
    XP->setGeometry(130, 46, 89, 24);
    XP->setIncrement(500);

    Image3 = new QLabel(InfoPanel);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(16, 76, 32, 32);
    Image3->setPixmap(ButtonPicture("gp").pixmap(32, 32));
    LGP = NewCaptionLabel(InfoPanel, QStringLiteral("LGP"), QStringLiteral("GP Value:"), 54, 84);
    GP = new TSpinEdit(InfoPanel);
    GP->setObjectName(QStringLiteral("GP"));
    GP->setAccessibleName(QStringLiteral("GP Value"));
    GP->setGeometry(130, 82, 89, 24);
    GP->setIncrement(500);

    ImagePannel = new QFrame(InfoPanel);
    ImagePannel->setObjectName(QStringLiteral("ImagePannel"));
    ImagePannel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ImagePannel->setGeometry(260, 56, 35, 35);
    ItemIcon = new QLabel(ImagePannel);
    ItemIcon->setObjectName(QStringLiteral("ItemIcon"));
    ItemIcon->setGeometry(1, 1, 33, 33);
    ItemIcon->setAlignment(Qt::AlignCenter);
    ItemIcon->setToolTip(QStringLiteral("Item Type Icon. Click here to change the type of the item."));
    ItemIcon->setCursor(Qt::PointingHandCursor);
    ItemIcon->setAccessibleName(ItemIcon->toolTip());
    // Reached with Tab, not taken by a click, which leaves the focus where it is.
    ItemIcon->setFocusPolicy(Qt::TabFocus);

    Desc = new TPlainTextEdit(InfoPanel);
    Desc->setObjectName(QStringLiteral("Desc"));
    Desc->setAccessibleName(QStringLiteral("Description"));
    Desc->setGeometry(8, 112, 347, 231);
    Desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Desc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Desc->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Desc->setTabChangesFocus(false);

    LPage = NewCaptionLabel(InfoPanel, QStringLiteral("LPage"), QStringLiteral("Source:"), 8, 350);
    Page = new QLineEdit(InfoPanel);
    Page->setObjectName(QStringLiteral("Page"));
    Page->setAccessibleName(QStringLiteral("Source"));
    Page->setGeometry(64, 348, 291, 22);
    Page->setMaxLength(MaxTextLen);

    StatusPanel = new QFrame(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setFrameStyle(QFrame::NoFrame);

    Mult = new QToolButton(StatusPanel);
    Mult->setObjectName(QStringLiteral("Mult"));
    Mult->setGeometry(2, 1, 25, 19);
    Mult->setCheckable(true);
    Mult->setChecked(true);
    Mult->setText(QStringLiteral("+"));
    QFont plus = TimesFont(20, true);
    Mult->setFont(plus);
    // Coloured through the palette: a style sheet would put the window's
    // drawing through the style sheet machinery, which costs the start-up.
    QPalette red = Mult->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    Mult->setPalette(red);
    // Reached with Tab and switched with Space; a click leaves the focus where it is.
    Mult->setFocusPolicy(Qt::TabFocus);
    Mult->setAccessibleName(QStringLiteral("Add opened files to the list"));
    Mult->setAutoRaise(false);
    connect(Mult, &QToolButton::toggled, this, &TIList::ShowMultState);
    ShowMultState();

    Status = new TElidedLabel(StatusPanel); // a long text keeps its end, the count, in view
    Status->setTextFormat(Qt::PlainText); // it may show a searched text or a file name
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Status->setFont(TimesFont(13, true));
    QPalette blue = Status->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Status->setPalette(blue);

    ProgPanel = LoweredPanel(StatusPanel, QStringLiteral("ProgPanel"));
    Prog = new QProgressBar(ProgPanel);
    Prog->setObjectName(QStringLiteral("Prog"));
    Prog->setRange(0, 100);
    Prog->setValue(0);
    Prog->setTextVisible(true);
    Prog->setAlignment(Qt::AlignCenter);
    Prog->hide();

    NumberPanel = new QFrame(StatusPanel);
    NumberPanel->setObjectName(QStringLiteral("NumberPanel"));
    NumberPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The click that brings the full list back, from the keyboard too.
    NumberPanel->setFocusPolicy(Qt::TabFocus);
    NumberPanel->setAccessibleName(QStringLiteral("Show all items"));
    NumberPanel->installEventFilter(this);
    ItemList->installEventFilter(this); // Enter opens the item's window
    ItemIcon->installEventFilter(this); // once every control the filter looks at exists
    NumberOf = new QLabel(QStringLiteral("of"), NumberPanel);
    NumberOf->setAlignment(Qt::AlignCenter);
    Current = new QLabel(QStringLiteral("0"), NumberPanel);
    Current->setObjectName(QStringLiteral("Current"));
    Current->setAlignment(Qt::AlignCenter);
    Total = new QLabel(QStringLiteral("0"), NumberPanel);
    Total->setObjectName(QStringLiteral("Total"));
    Total->setAlignment(Qt::AlignCenter);

    // Tab order: down the editor as it is drawn (name, values, source, then
    // the description, which takes Tab as a character and gives the focus on
    // with Ctrl+Tab), the kind icon, then the list and the rest.
    setTabOrder(IName, XP);
    setTabOrder(XP, GP);
    setTabOrder(GP, Page);
    setTabOrder(Page, Desc);
    setTabOrder(Desc, ItemIcon);
    setTabOrder(ItemIcon, ItemList);
    setTabOrder(ItemList, Mult);
    setTabOrder(Mult, NumberPanel);
    setTabOrder(NumberPanel, ShowOnly);
    setTabOrder(ShowOnly, Quick);

    connect(ItemList, &TItemListView::currentRowChanged, this, [this] {
        if (!m_filling)
            ItemLClick();
    });
    connect(ItemList, &QAbstractItemView::clicked, this, [this] {
        if (!m_filling)
            ItemLClick();
    });
    connect(ItemList, &TItemListView::headerClicked, this, &TIList::HeaderClick);
    connect(IName, &QLineEdit::textChanged, this, &TIList::INameChange);
    connect(XP, &TSpinEdit::textChanged, this, &TIList::INameChange);
    connect(GP, &TSpinEdit::textChanged, this, &TIList::INameChange);
    connect(Desc->document(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) {
        // What the user types stops at the work area's number of characters.
        // A stored description may be longer (a data file allows 65535
        // bytes): it is shown whole, and cut, with a message, only when the
        // user edits it.
        if (!m_catalogue.EditorReady)
            return;
        const int end = Desc->document()->characterCount() - 1;
        const int over = end - DescWorkArea;
        if (over > 0 && added >= over) {
            QTextCursor cursor(Desc->document());
            cursor.setPosition(std::clamp(pos + added - over, 0, end));
            cursor.setPosition(std::clamp(pos + added, 0, end), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        // The description being typed goes into the recovery copy too.
        if (m_catalogue.EditorReady && m_recovery)
            m_recovery->Touch();
    });
    // The source is taken into its record only when the editor is left; the
    // recovery copy takes it as it is typed.
    connect(Page, &QLineEdit::textChanged, this, [this] {
        if (m_catalogue.EditorReady && m_recovery)
            m_recovery->Touch();
    });
    connect(AddItem, &QPushButton::clicked, this, &TIList::AddItemClick);
    connect(DeleteItem, &QPushButton::clicked, this, &TIList::DeleteItemClick);
    connect(LoadDataIcon, &QPushButton::clicked, this, &TIList::LoadDataIconClick);
    connect(SaveDataIcon, &QPushButton::clicked, this, &TIList::SaveDataIconClick);
    connect(Exit, &QPushButton::clicked, this, &TIList::ExitClick);

    // Search and filters.
    ConnectSearchControls();
    // Printing, saving as text, About and help.
    connect(SaveItems, &QPushButton::clicked, this, [this] { PrnButtonClick(SaveItems); });
    connect(PrnButton, &QPushButton::clicked, this, [this] { PrnButtonClick(PrnButton); });
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(BHelp); });
    connect(BAbout, &QPushButton::clicked, this, [this] { BHelpClick(BAbout); });
    // The item window.
    connect(ItemList, &QAbstractItemView::doubleClicked, this, [this] { ItemLDblClick(); });
    // The list's context menu.
    ConnectListMenu();
}

void TIList::FormResize()
{
    const int W = std::max(width() + FrameWidth, MinOuterWidth);
    const int H = std::max(height() + FrameHeight, MinOuterHeight);
    const int w = W - FrameWidth; // client size
    const int h = H - FrameHeight;

    IconPanel->setGeometry(0, 0, w, 29);
    StatusPanel->setGeometry(0, h - 22, w, 22);

    ItemList->resize(W - 380, H - 119);
    Quick->resize(W - 434, Quick->height());
    InfoPanel->setGeometry(ItemList->x() + ItemList->width() + 4, InfoPanel->y(), InfoPanel->width(), H - 85);
    Desc->resize(Desc->width(), InfoPanel->height() - 148);
    Page->move(Page->x(), Desc->y() + Desc->height() + 5);

    // The counters hold the largest count the list can reach; the gauge gives
    // them the room.
    const int countWidth = Current->fontMetrics().horizontalAdvance(QString::number(MaxItems)) + 4;
    const int numberWidth = std::max(98, 2 * (countWidth + 20));
    const int statusWidth = 229;
    const int progWidth = W - statusWidth - numberWidth - 38;
    NumberPanel->setGeometry(w - numberWidth, 0, numberWidth, 22);
    ProgPanel->setGeometry(w - numberWidth - progWidth, 0, progWidth, 22);
    Status->setGeometry(ProgPanel->x() - statusWidth, 0, statusWidth, 22);
    Prog->setGeometry(2, 2, std::max(progWidth - 4, 0), 18);

    const int counterWidth = numberWidth / 2 - 20;
    Current->setGeometry(2, 2, counterWidth, 18);
    Total->setGeometry(numberWidth - 2 - counterWidth, 2, counterWidth, 18);
    NumberOf->setGeometry(Current->x() + counterWidth, 2, Total->x() - Current->x() - counterWidth, 18);

    LPage->move(LPage->x(), Page->y());
}

void TIList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TIList::SetStatus(const QString& text)
{
    // Drawn as everything else is: with the next paint, or while the command
    // runs once it has run long enough for the gauge.
    Status->setText(text);
    if (!m_busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = true;
    }
    if (!m_work.isValid())
        m_work.start();
    ShowProgressIfDue();
}

void TIList::StepProgress(int pos, int total)
{
    const int step = total / 20;
    const int done = pos + 1;
    // The gauge moves at each twentieth passed, also where the positions skip
    // some (a job of two phases scales each into its half); with fewer than
    // twenty steps it moves at every step.
    if (step == 0 || done / step != Prog->value() / step || done == total) {
        Prog->setValue(done); // a position outside the current range is ignored
        Prog->setMaximum(total);
        ShowProgressIfDue();
    }
}

void TIList::ShowProgressIfDue()
{
    if (!m_work.isValid() || m_work.elapsed() < m_gaugeDelay.count())
        return;
    if (Prog->isHidden()) {
        Prog->show();
        Prog->update(); // marked at once, so that it is drawn below
    }
    // The window's pending updates, as the event loop would deliver them;
    // no input is taken meanwhile.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void TIList::RestorePointer()
{
    if (m_busy) {
        QApplication::restoreOverrideCursor();
        m_busy = false;
    }
}

void TIList::SetListFile(const QString& fileName)
{
    // Qt puts the mark of unsaved changes where the title holds "[*]".
    setWindowFilePath(fileName);
    const QString name = fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(fileName).fileName();
    setWindowTitle(name + QStringLiteral("[*] - ") + ProgramCaption());
    setWindowModified(m_catalogue.TableChanged());
}

void TIList::ResetStatus()
{
    m_work.invalidate();
    Prog->setValue(0);
    Prog->hide();
    // Between commands the status text tells what is listed.
    Status->setText(ListedText());
    Status->setToolTip(Status->text());
    RestorePointer();
}

bool TIList::ConfirmDiscard(const QString& question)
{
    if (!m_catalogue.TableChanged())
        return true;
    const QMessageBox::StandardButton answer
        = MessageBox::Ask(this, QStringLiteral("Confirm"),
                          QStringLiteral("The item list has changed since it was loaded or saved. ") + question,
                          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard)
        return true;
    if (answer == QMessageBox::Save)
        return Save(); // a cancelled or failed save keeps the list
    return false;
}

void TIList::ShowMultState()
{
    // Down looks pressed in, on a darker face; the hint says which it is.
    const bool down = Mult->isChecked();
    QPalette p = Mult->palette();
    p.setColor(QPalette::Button,
               down ? palette().color(QPalette::Button).darker(140) : palette().color(QPalette::Button));
    Mult->setPalette(p);
    Mult->setToolTip(down ? QStringLiteral("Down: an opened file is added to the list, which keeps its own file. "
                                           "Click to open files in place of the list.")
                          : QStringLiteral("Up: an opened file replaces the list and becomes its file. "
                                           "Click to add opened files to the list."));
    Mult->setAccessibleDescription(Mult->toolTip());
}

void TIList::BeforeCommand()
{
    // As a click elsewhere would: the editor is left, and what it holds stored.
    QWidget* focus = QApplication::focusWidget();
    if (focus && InfoPanel->isAncestorOf(focus))
        INameExit();
    else
        StoreEdit();
}

QString TIList::RunDataFileDialog(const QString& title, bool loading)
{
    m_catalogue.CurrentFileName = ProposeDataFileName(m_catalogue.CurrentFileName);
    FileDialog::Request request;
    request.title = title;
    request.filters = {QStringLiteral("Data File (*.DAT)")};
    // Spreadsheet and script files are read by their name's extension.
    if (loading)
        request.filters += ExchangeFileFilters();
    request.filters << QStringLiteral("All Files (*.*)");
    request.selectedFilter = request.filters.constFirst();
    const QFileInfo info(m_catalogue.CurrentFileName);
    request.directory = info.absolutePath();
    request.fileName = m_catalogue.CurrentFileName;
    request.saving = !loading;
    request.ownFile = ListFile();
    return FileDialog::Run(this, request);
}

TOpenResult TIList::ReadChosenFile(const QString& path)
{
    const bool adding = Mult->isChecked();
    TOpenQuestions questions;
    // Unsaved changes of a list it replaces were saved or let go before the file was chosen.
    questions.BeforeRead = [this](const QString& file) {
        NoticeFileInUse(file);
        return true;
    };
    questions.TakeDoubtfulFile = [this](const QString&, const TOpenResult& read) { return AcceptDataRead(read); };
    return OpenIntoList(m_catalogue, path, ImportFormatForName(path), adding ? TOpenMode::Add : TOpenMode::Replace,
                        questions);
}

void TIList::LoadDataIconClick()
{
    StoreEdit();
    // Replacing the list: unsaved changes are saved, or let go, first.
    if (!Mult->isChecked() && !ConfirmDiscard(QStringLiteral("Save them before opening another list?")))
        return;
    const QString ownFile = ListFile();
    const QString ownName = m_catalogue.CurrentFileName;
    const QString chosen = RunDataFileDialog(QStringLiteral("Load Data File Format as..."), true);
    if (chosen.isEmpty())
        return; // cancelled: nothing is read, the table stays as it was
    const bool adding = Mult->isChecked();
    const bool taken = ReadChosenFile(chosen).Taken();
    if (adding) {
        // Added to the list: the list keeps its own file, and a save goes there.
        m_catalogue.CurrentFileName = ownFile.isEmpty() ? ownName : ownFile;
        if (!taken)
            return;
        ListChanged();
        RefreshItemList(0);
        return;
    }
    if (!taken)
        return;
    ListChanged();
    SetListFile(m_catalogue.CurrentFileName);
    RefreshItemList(0);
}

void TIList::SaveDataIconClick()
{
    SaveAs();
}

void TIList::SaveClick()
{
    Save();
}

bool TIList::HasOwnDataFile() const
{
    const QString own = ListFile();
    return !own.isEmpty() && QFileInfo(own).suffix().compare(QStringLiteral("dat"), Qt::CaseInsensitive) == 0;
}

bool TIList::Save()
{
    StoreEdit();
    if (!HasOwnDataFile())
        return SaveAs();
    m_catalogue.CurrentFileName = ListFile();
    return WriteList(m_catalogue.CurrentFileName);
}

bool TIList::SaveAs()
{
    StoreEdit();
    const QString chosen = RunDataFileDialog(QStringLiteral("Save Data File Format as..."), false);
    if (chosen.isEmpty())
        return false; // cancelled: nothing is written
    m_catalogue.CurrentFileName = chosen;
    return WriteList(chosen);
}

bool TIList::WriteList(const QString& chosen)
{
    const TFileFingerprint* seen = m_catalogue.History().SeenPrint(chosen);
    if (seen && seen->ChangedOnDisk(chosen)) {
        const QString question = QStringLiteral("%1 was changed by another program since Hoardex opened it. "
                                                "Overwrite it with this list?")
                                     .arg(chosen);
        if (MessageBox::Ask(this, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No)
            != QMessageBox::Yes)
            return false;
    }
    if (TIoError error = WriteDataFileFrom(m_catalogue.Items, m_catalogue.CurrentFileName)) {
        const QFileInfo folder(QFileInfo(m_catalogue.CurrentFileName).absolutePath());
        const QString text = SaveErrorText(error, m_catalogue.CurrentFileName, folder.absoluteFilePath(),
                                           folder.isDir() && !folder.isWritable());
        MessageBox::IoErrorText(this, text);
        return false;
    }
    m_catalogue.History().MarkSaved({m_catalogue.CurrentFileName, TFileFingerprint::Of(m_catalogue.CurrentFileName)});
    m_catalogue.SetTableChanged(false);
    ListChanged();
    RememberLastFile(m_catalogue.CurrentFileName);
    SetListFile(m_catalogue.CurrentFileName);
    // The user goes on where the save found them: the item in the editor stays.
    RefreshKeepingItem(m_catalogue.CurrentItem);
    return true;
}

void TIList::ExitClick()
{
    close();
}

void TIList::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Take what the editor holds, so that unsaved typing counts as a change.
    if (m_catalogue.EditorReady && m_catalogue.ItemCount() > 0)
        StoreEdit();
    if (!ConfirmDiscard(QStringLiteral("Save them before closing Hoardex?"))) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    // A clean end: nothing is left to recover.
    m_recovery->Discard();
    m_lock->Release();
    m_catalogue.FreeAllItems();
    QApplication::exit(0);
}

void TIList::FocusChanged(QWidget* old, QWidget* now)
{
    // Leaving the editor panel for another control of this window commits the editor.
    if (!old || !now || now->window() != this)
        return;
    if (!InfoPanel->isAncestorOf(old) || InfoPanel->isAncestorOf(now))
        return;
    // A click on a list line: the press that follows says which line the
    // user saw under the mouse; the editor is left then, before the list
    // changes under it. Should no press reach the lines (the scroll bar), the
    // editor is left all the same.
    if ((now == ItemList || ItemList->isAncestorOf(now)) && QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_leaveOnPress = true;
        QTimer::singleShot(0, this, [this] {
            if (std::exchange(m_leaveOnPress, false))
                LeaveEditor(-1);
        });
        return;
    }
    m_leaveOnPress = false;
    INameExit();
}

void TIList::AddStandardKey(QPushButton* button, QKeySequence::StandardKey key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // Some platforms bind no key to quitting or saving as; the usual one then.
    if (keys.isEmpty() && key == QKeySequence::Quit)
        keys = {QKeySequence(Qt::CTRL | Qt::Key_Q)};
    if (keys.isEmpty() && key == QKeySequence::SaveAs)
        keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    if (keys.isEmpty())
        return;
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    // A key moves no focus: what the editor holds is stored first, as a click on the button does.
    connect(shortcut, &QShortcut::activated, button, [this, button] {
        BeforeCommand();
        button->click();
    });
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(button->toolTip(), keys.constFirst().toString(QKeySequence::NativeText)));
}

bool TIList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ItemIcon && event->type() == QEvent::MouseButtonRelease) {
        ItemIconClick();
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride && IsUndoKeyForTheList(watched, static_cast<QKeyEvent*>(event)))
        return true; // left unaccepted: the window's undo or redo takes the key
    const bool pressKey = event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
            || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
            || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (pressKey && watched == ItemIcon) {
        ItemIconClick();
        return true;
    }
    if (pressKey && watched == NumberPanel) {
        NumberPanelClick();
        return true;
    }
    if (watched == ItemList && event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
            || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
        if (ItemList->currentRow() >= 0)
            ItemLDblClick();
        return true;
    }
    // The focus shows as a pressed-in frame around the kind icon and the counter.
    if ((watched == ItemIcon || watched == NumberPanel)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QFrame* frame = watched == ItemIcon ? ImagePannel : NumberPanel;
        frame->setFrameShadow(event->type() == QEvent::FocusIn ? QFrame::Sunken : QFrame::Raised);
    }
    // The viewport is compared as it was kept: while the window is torn
    // down, the list may already be half destroyed.
    if (watched == m_listViewport && !m_filling && event->type() == QEvent::MouseButtonPress
        && std::exchange(m_leaveOnPress, false)) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int line = ItemList->LineAt(press->position().toPoint());
        if (!m_catalogue.EditorReady || line < 0 || line >= static_cast<int>(m_lineItems.size())) {
            LeaveEditor(-1);
            return false;
        }
        const int clicked = m_lineItems[static_cast<std::size_t>(line)];
        LeaveEditor(clicked);
        // When the list was sorted again and another line now lies under the
        // mouse, the press has done its work here; otherwise the list takes it
        // as usual (a double-click goes on to open the item window).
        const int now = ItemList->LineAt(press->position().toPoint());
        const bool taken = now < 0 || now >= static_cast<int>(m_lineItems.size())
            || m_lineItems[static_cast<std::size_t>(now)] != clicked;
        m_pressTaken = taken;
        return taken;
    }
    if (watched == m_listViewport && !m_filling && event->type() == QEvent::MouseButtonPress)
        m_pressTaken = false;
    // The second press of a double-click whose first press was taken above:
    // the list never saw that press, so the item window is opened here, for
    // the item the first press selected.
    if (watched == m_listViewport && !m_filling && event->type() == QEvent::MouseButtonDblClick
        && std::exchange(m_pressTaken, false)) {
        ItemLDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
