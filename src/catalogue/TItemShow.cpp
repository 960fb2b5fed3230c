// The item window's controls, its filling from an item, its resize rule and its closing.
#include "TItemShow.h"

#include "Pictures.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "controls/Fonts.h"
#include "controls/Label3D.h"
#include "controls/PlainTextEdit.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

// The values: purple, bold italic, transparent.
QLabel* ValueLabel(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // The source text comes from the item, so plain text makes any markup characters in it show as
    // written instead of being read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(TimesFont(16, true, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 128));
    l->setPalette(p);
    l->setAutoFillBackground(false);
    l->setGeometry(left, top, width, 20);
    return l;
}

// A window title shows "[*]" only when it is written twice.
QString LiteralTitle(QString text)
{
    // Qt reads a single "[*]" in a title as the place of its modified mark and leaves it out, so
    // "Map [*]" is passed on as "Map [*][*]" and shows as "Map [*]".
    text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return text;
}

} // namespace

TItemShow::TItemShow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ItemShow"));
    setWindowTitle(QStringLiteral("ItemShow"));
    setFont(TimesFont(13));
    // Qt's sizes count the client area only, so the frame is taken off the outer minimum first.
    setMinimumSize(MinOuterWidth - FrameWidth, MinOuterHeight - FrameHeight);
    // The controls have to exist before the first FormResize, which moves and resizes them through
    // their pointers.
    CreateControls();
    ResizeOuter(StartOuterWidth, StartOuterHeight);
    // A hidden widget gets its resize event only when it is shown, so the first layout is done by
    // a direct call.
    FormResize();
}

void TItemShow::CreateControls()
{
    NamePanel = new QFrame(this);
    NamePanel->setObjectName(QStringLiteral("NamePanel"));
    NamePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    NamePanel->setLineWidth(1);
    NamePanel->setGeometry(5, 6, 313, 27);
    Iname = new TLabel3D(NamePanel);
    Iname->setObjectName(QStringLiteral("Iname"));
    Iname->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Iname->setFont(TimesFont(21, true, true));
    Iname->SetFontColor(QColor(128, 0, 0));
    // The layout keeps Iname as wide as NamePanel, so FormResize only has to resize the panel.
    auto* fill = new QHBoxLayout(NamePanel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Iname);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 42, 32, 32);
    Image2->setPixmap(ButtonPicture("xp").pixmap(32, 32));
    LXP = NewCaptionLabel(this, QStringLiteral("LXP"), QStringLiteral("XP Value:"), 52, 48);
    XP = ValueLabel(this, QStringLiteral("XP"), 130, 48, 120);

    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(16, 76, 32, 32);
    Image3->setPixmap(ButtonPicture("gp").pixmap(32, 32));
    LGP = NewCaptionLabel(this, QStringLiteral("LGP"), QStringLiteral("GP Value:"), 54, 84);
    GP = ValueLabel(this, QStringLiteral("GP"), 130, 84, 120);

    ImagePannel = new QFrame(this);
    ImagePannel->setObjectName(QStringLiteral("ImagePannel"));
    ImagePannel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ImagePannel->setGeometry(258, 56, 35, 35);
    ItemIcon = new QLabel(ImagePannel);
    ItemIcon->setObjectName(QStringLiteral("ItemIcon"));
    ItemIcon->setGeometry(1, 1, 33, 33);
    ItemIcon->setAlignment(Qt::AlignCenter);

    Desc = new TPlainTextEdit(this);
    Desc->setObjectName(QStringLiteral("Desc"));
    Desc->setGeometry(5, 112, 315, 231);
    Desc->setReadOnly(true);
    Desc->setAccessibleName(QStringLiteral("Description"));
    // With the bar always there, the wrap width is the same for short and long descriptions.
    Desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Desc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Desc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than a line is broken inside, since there is no horizontal bar to reach its
    // end.
    Desc->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    LPage = NewCaptionLabel(this, QStringLiteral("LPage"), QStringLiteral("Page:"), 5, 350);
    Page = ValueLabel(this, QStringLiteral("Page"), 52, 354, 270);
}

QSize TItemShow::OuterSize() const
{
    // Adds the fixed frame constants, not the frame the window system really draws; ResizeOuter
    // takes the same amounts off, so the two are exact inverses.
    return QSize(width() + FrameWidth, height() + FrameHeight);
}

void TItemShow::ResizeOuter(int width, int height)
{
    resize(width - FrameWidth, height - FrameHeight);
}

void TItemShow::ShowItemWindow(const TItemTable& items, int index)
{
    if (index < 0 || index >= items.Count())
        return;
    // The reference is used only during this call. The controls get their own texts, so later
    // changes to the table do not reach an open window.
    const TItemRec& r = items[index];
    const QString name = AnsiToUnicode(r.Name);
    setWindowTitle(LiteralTitle(name));
    Iname->setText(name);
    Page->setText(AnsiToUnicode(r.Source));
    GP->setText(QString::number(r.GPValue));
    XP->setText(QString::number(r.XPValue));

    // The paragraphs, which the memo wraps at its width.
    QStringList lines;
    for (const AnsiString& paragraph : DescriptionParagraphs(r))
        lines.push_back(AnsiToUnicode(paragraph));
    Desc->clear();
    Desc->setPlainText(lines.join(QLatin1Char('\n')));
    Desc->moveCursor(QTextCursor::Start);

    // A kind the program does not know has no icon.
    if (IsValidKind(r.Kind))
        ItemIcon->setPixmap(KindIcons[r.Kind].pixmap(32, 32));
    else
        ItemIcon->clear();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize outer = OuterSize();
        const QPoint centre = screen->availableGeometry().center();
        // For a top-level window, move() places the frame's corner, hence the outer size. At 363
        // by 402 around a centre of (960, 520) the corner goes to (779, 319).
        move(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
    }
    show();
    raise();
    activateWindow();
}

void TItemShow::FormResize()
{
    const QSize outer = OuterSize();
    const int W = std::max(outer.width(), MinOuterWidth);
    const int H = std::max(outer.height(), MinOuterHeight);
    // On a visible window this resize calls resizeEvent and so FormResize again. The nested call
    // finds the size large enough and stops there; this one then goes on with the same W and H.
    if (W != outer.width() || H != outer.height())
        ResizeOuter(W, H);

    // The order matters: LPage is placed from the new height of Desc, and Page from the new place
    // of LPage. At the outer size of 363 by 402, Desc becomes 343 by 231, LPage goes to 112 + 231
    // + 7 = 350 and Page to 354.
    Desc->resize(W - 20, H - 171);
    LPage->move(LPage->x(), Desc->y() + Desc->height() + 7);
    Page->move(Page->x(), LPage->y() + 4);
    NamePanel->resize(Desc->width(), NamePanel->height());
}

void TItemShow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TItemShow::FormClose()
{
    // The window is released with its controls once it has closed; the other
    // windows stay as they are.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TItemShow::closeEvent(QCloseEvent* event)
{
    // Qt looks at the delete-on-close attribute after this handler returns, so setting it here is
    // early enough. The deletion follows later, and a pointer kept to the window is then no longer
    // valid.
    FormClose();
    event->accept();
}
