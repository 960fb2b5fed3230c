// The range dialog's two bounds, which keep each other in order, and its OK and Cancel.
#include "TXGF.h"

#include "LazyIcon.h"
#include "TRangeSpin.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

// Lays out a modal dialog with two spin boxes and keeps the minimum from passing the maximum. A
// change in either box runs a handler that moves the other one when the two cross. OK ends the
// dialog accepted, while Cancel and reject() share one path that ends it rejected. The values live
// in the boxes themselves, and no copy is taken at OK.
TXGF::TXGF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("XGF"));
    // A fixed dialog box without system menu or close box: only its two buttons leave it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Search Range"));
    setFixedSize(427, 70);
    setModal(true);

    LMin = new QLabel(QStringLiteral("Minimum:"), this);
    LMin->setObjectName(QStringLiteral("LMin"));
    LMin->setGeometry(8, 10, 64, 22);
    MINVAL = new TRangeSpin(this);
    MINVAL->setObjectName(QStringLiteral("MINVAL"));
    MINVAL->setGeometry(74, 8, 121, 24);
    MINVAL->setAccessibleName(QStringLiteral("Minimum"));

    LMax = new QLabel(QStringLiteral("Maximum:"), this);
    LMax->setObjectName(QStringLiteral("LMax"));
    LMax->setGeometry(228, 10, 66, 22);
    MaxVal = new TRangeSpin(this);
    MaxVal->setObjectName(QStringLiteral("MaxVal"));
    MaxVal->setGeometry(296, 8, 121, 24);
    MaxVal->setAccessibleName(QStringLiteral("Maximum"));

    BitBtn1 = new QPushButton(StandardPicture(style(), QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(8, 40, 89, 26);

    OK = new QPushButton(StandardPicture(style(), QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(330, 40, 89, 26);
    OK->setDefault(true);

    AmongListedBox = new QCheckBox(QStringLiteral("Only among the listed items"), this);
    AmongListedBox->setObjectName(QStringLiteral("AmongListed"));
    AmongListedBox->setGeometry(110, 43, 212, 20);
    AmongListedBox->setToolTip(QStringLiteral("Ticked, the range is looked for only among the items listed now, "
                                              "and narrows the list; otherwise among every item."));

    // Each call puts its second widget right after its first, so the calls follow the chain:
    // maximum, minimum, OK, Cancel, check box.
    setTabOrder(MaxVal, MINVAL);
    setTabOrder(MINVAL, OK);
    setTabOrder(OK, BitBtn1);
    setTabOrder(BitBtn1, AmongListedBox);

    connect(MINVAL, &QSpinBox::valueChanged, this, &TXGF::MINVALChange);
    connect(MaxVal, &QSpinBox::valueChanged, this, &TXGF::MaxValChange);
    connect(OK, &QPushButton::clicked, this, &TXGF::OKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TXGF::BitBtn1Click);
}

void TXGF::MINVALChange()
{
    // With both bounds at 1000, raising the minimum to 1500 sets the maximum to 1500. That runs
    // MaxValChange, which finds 1500 not below 1500 and moves nothing, so the two handlers cannot
    // chase each other.
    if (MINVAL->value() > MaxVal->value())
        MaxVal->setValue(MINVAL->value());
    repaint();
}

void TXGF::MaxValChange()
{
    // The mirror case: a maximum lowered to 500 pulls a minimum of 1000 down to 500.
    if (MaxVal->value() < MINVAL->value())
        MINVAL->setValue(MaxVal->value());
    repaint();
}

void TXGF::OKClick()
{
    // Hidden first, so that the status bar can be seen during the search.
    hide();
    done(QDialog::Accepted);
}

void TXGF::BitBtn1Click()
{
    // Calls done() and not reject(), which is overridden to come here and would recurse without
    // end.
    done(QDialog::Rejected);
}

void TXGF::reject()
{
    BitBtn1Click();
}

void TXGF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The centre of the 427 by 70 dialog is (213, 34); taking it from the centre of the screen's
    // free area gives the top left corner.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TXGF::SetAmongListed(bool among)
{
    AmongListedBox->setChecked(among);
}

bool TXGF::AmongListed() const
{
    return AmongListedBox->isChecked();
}

void TXGF::SetValueKind(bool isXP)
{
    setWindowTitle(isXP ? QStringLiteral("Searching XP Range") : QStringLiteral("Searching GP Range"));
}

int TXGF::Minimum() const
{
    return MINVAL->value();
}

int TXGF::Maximum() const
{
    return MaxVal->value();
}
