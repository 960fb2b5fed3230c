// The About box's labels and memo, and switching it between the About and readme forms.
#include "TFAbout.h"

#include "AuthorInfo.h"
#include "LazyIcon.h"
#include "Pictures.h"
#include "catalogue/ProgramTitle.h"
#include "controls/Fonts.h"
#include "controls/PlainTextEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Builds one fixed-size window holding two views in the same place: a read-only memo, and a group
// box of labels lying over it. With the group box shown it is the About form; ShowReadme hides the
// box for the length of one modal run and then shows it again. BHelpClick chooses between the two
// by the sender's tag. The constructor leaves ReadmeText empty, so its text has to be set from
// outside before the readme is shown.
const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);
const QColor Maroon(0x80, 0x00, 0x00);
const QColor Black(0x00, 0x00, 0x00);

// The font is set before adjustSize, which measures the text in it. RightOf depends on that
// measured width to place the next piece of a line.
QLabel* AboutLabel(QWidget* parent, const QString& text, int left, int top, const QFont& font, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->move(left, top);
    l->adjustSize();
    return l;
}

// Gives the first free x after the label, in the coordinates of the label's parent, so it suits
// only labels with the same parent.
int RightOf(const QLabel* l)
{
    return l->x() + l->width();
}

} // namespace

QString TFAbout::AboutCaption()
{
    return QStringLiteral("About ") + ProgramCaption();
}

QString TFAbout::ReadmeCaption()
{
    return QStringLiteral("Readme on ") + ProgramCaption();
}

TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(AboutCaption());
    setFixedSize(631, 309);
    // Children without a font of their own, such as the OK button, inherit this one. The size is
    // in pixels, like the fixed positions of the layout.
    QFont system(QStringLiteral("System"));
    system.setPixelSize(13);
    setFont(system);
    QPalette back = palette();
    back.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    setPalette(back);
    setAutoFillBackground(true);

    ReadmeText = new TPlainTextEdit(this);
    ReadmeText->setObjectName(QStringLiteral("ReadmeText"));
    ReadmeText->setGeometry(4, 8, 623, 261);
    ReadmeText->setReadOnly(true);
    ReadmeText->setAccessibleName(QStringLiteral("Readme"));
    // Read-only, but still scrolled and selected from the keyboard.
    ReadmeText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ReadmeText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReadmeText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont courier(QStringLiteral("Courier"));
    courier.setPixelSize(13);
    // If Courier is not installed, the hint makes Qt look for another typewriter font.
    courier.setStyleHint(QFont::TypeWriter);
    ReadmeText->setFont(courier);
    QPalette memo = ReadmeText->palette();
    memo.setColor(QPalette::Text, Black);
    ReadmeText->setPalette(memo);

    // Created after the memo and therefore stacked above it. It spans x 2 to 629 and y 4 to 305,
    // which takes in the memo's 4 to 627 and 8 to 269 completely.
    Group1 = new QGroupBox(this);
    Group1->setObjectName(QStringLiteral("Group1"));
    Group1->setGeometry(2, 4, 627, 301);
    Group1->setAutoFillBackground(true); // covers the memo while shown
    Group1->setFocusPolicy(Qt::TabFocus);
    Group1->setAccessibleName(QStringLiteral("About Hoardex"));

    Label1 = AboutLabel(Group1, QStringLiteral("Thank you for using ") + ProgramCaption() + QLatin1Char('!'), 8, 18,
                        TimesFont(19, true, true), Red);

    // The terms lines leave gaps for the green words.
    const QFont terms = TimesFont(15);
    const QFont word = TimesFont(15, true);
    // The green word comes first because the black text on both sides is placed around it.
    Label5 = AboutLabel(Group1, QStringLiteral("FREEWARE"), 162, 46, word, Green);
    QLabel* termsHead = AboutLabel(Group1, ProgramName() + QStringLiteral(" is"), 8, 46, terms, Black);
    // Right-aligned in a box from x 8 to 158, the text ends 4 pixels before the green word at 162,
    // however wide the font turns out.
    termsHead->setGeometry(8, 46, 150, termsHead->height());
    termsHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AboutLabel(Group1, QStringLiteral(": copy it and give it to every game master you know."), RightOf(Label5) + 2, 46,
               terms, Black);

    QLabel* secondHead = AboutLabel(Group1, QStringLiteral("Do"), 0, 64, terms, Black);
    // The same method: the box ends at x 19, 3 pixels before the word at 22.
    secondHead->setGeometry(0, 64, 19, secondHead->height());
    secondHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4 = AboutLabel(Group1, QStringLiteral("NOT"), 22, 64, word, Green);
    QLabel* secondMiddle = AboutLabel(Group1, QStringLiteral("sell it, bundle it, or put it on shareware disks or"),
                                      RightOf(Label4) + 4, 64, terms, Black);
    // Stretches the label from 4 pixels after "NOT" to x 370, 4 pixels before the next green word
    // at 374. If "NOT" ended at 60, the label would start at 64 and be 306 wide.
    secondMiddle->setGeometry(RightOf(Label4) + 4, 64, 370 - RightOf(Label4) - 4, secondMiddle->height());
    secondMiddle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label3 = AboutLabel(Group1, QStringLiteral("CD-ROMS"), 374, 66, word, Green);
    AboutLabel(Group1, QStringLiteral("without my leave."), RightOf(Label3) + 4, 64, terms, Black);

    const QFont plea = TimesFont(13);
    AboutLabel(Group1,
               QStringLiteral("If Hoardex has kept your treasure tables in order and you find it worth paying for,"), 8,
               114, plea, Maroon);
    AboutLabel(Group1, QStringLiteral("please send whatever you think it is worth to the address below. Every coin"), 8,
               134, plea, Maroon);
    AboutLabel(Group1, QStringLiteral("keeps the hoard growing and the next version coming."), 8, 154, plea, Maroon);
    AboutLabel(Group1, QStringLiteral("Contributions by post to:"), 8, 186, plea, Black);
    AuthorName = AboutLabel(Group1, QString::fromLatin1(AuthorInfo::Name), 104, 206, TimesFont(16, true, true), Red);
    AuthorAddress1 = AboutLabel(Group1, QString::fromLatin1(AuthorInfo::AddressLine1), 104, 228, plea, Black);
    AuthorAddress2 = AboutLabel(Group1, QString::fromLatin1(AuthorInfo::AddressLine2), 104, 248, plea, Black);
    AboutLabel(Group1, QStringLiteral("E-mail:"), 8, 268, plea, Black);
    AuthorEMail = AboutLabel(Group1, QString::fromLatin1(AuthorInfo::EMail), 104, 268, TimesFont(13, true), Maroon);

    // A child of the dialog and not of Group1, so it stays when the group is hidden. It begins at
    // y 274, below the memo's end at 269, and serves both forms.
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(552, 274, 65, 27);
    const QIcon ok = ButtonPicture("ok");
    // The style's own OK picture stands in when the program's picture is not found.
    BitBtn1->setIcon(ok.isNull() ? StandardPicture(style(), QStyle::SP_DialogOkButton) : ok);
    BitBtn1->setDefault(true);
    BitBtn1->raise();

    // Focus goes from the group to OK and then to the memo. In the readme form the hidden group is
    // skipped.
    setTabOrder(Group1, BitBtn1);
    setTabOrder(BitBtn1, ReadmeText);

    connect(BitBtn1, &QPushButton::clicked, this, &TFAbout::BitBtn1Click);

    // The window is 631 by 309, so its centre (315, 154) is subtracted from the centre of the free
    // screen area. Without a primary screen the position is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// No sender, or a sender without a tag, counts as tag 0 and shows the readme; ShowReadme then
// replaces the title set here.
void TFAbout::BHelpClick(QObject* sender)
{
    setWindowTitle(AboutCaption());
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag == 0) {
        ShowReadme();
        return;
    }
    exec();
}

// exec returns only when the dialog is closed, so the group stays hidden exactly as long as the
// readme is open.
void TFAbout::ShowReadme()
{
    setWindowTitle(ReadmeCaption());
    Group1->hide();
    exec();
    // Shown again however the readme form was closed, for the next About.
    Group1->show();
}

void TFAbout::BitBtn1Click()
{
    accept();
}
