// The search dialog's controls, its sorted history, and OK and Cancel.
#include "TSearchWhat.h"

#include "LazyIcon.h"
#include "catalogue/Cp1252.h"
#include "search/SearchTerms.h"
#include "search/TextSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

const QString Hint = QStringLiteral("Enter the string you want to search for. You can add a & between each string, "
                                    "for multiple search. Press OK/Cancel to continue.");

// Where a text goes in the sorted history: after every entry that does not
// sort after it, so that an accepted text already present is added again
// behind its twin.
int SortedPlace(const QComboBox* box, const QString& text)
{
    int lo = 0;
    int hi = box->count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(box->itemText(mid), text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

TSearchWhat::TSearchWhat(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SearchWhat"));
    setWindowTitle(QStringLiteral("Search What"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(414, 86);
    setModal(true);
    setToolTip(Hint);

    Cancel = new QPushButton(StandardPicture(style(), QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(328, 4, 80, 26);
    Cancel->setToolTip(QStringLiteral("Press Here or ESCAPE to cancel search and return to Spell List"));

    OK = new QPushButton(StandardPicture(style(), QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(244, 4, 80, 26);
    OK->setToolTip(QStringLiteral("Press here or on ENTER to begin search."));
    OK->setDefault(true);

    Label1 = new QLabel(QStringLiteral("String to Search for:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(7, 14, 200, 16);
    Label1->setStyleSheet(QStringLiteral("QLabel { color: purple; font-weight: bold; }"));
    Label1->setToolTip(Hint);

    SearchString = new QComboBox(this);
    SearchString->setObjectName(QStringLiteral("SearchString"));
    SearchString->setGeometry(7, 34, 401, 24);
    SearchString->setEditable(true);
    // The dialog adds accepted texts itself, in sorted order, twins included.
    SearchString->setInsertPolicy(QComboBox::NoInsert);
    SearchString->setDuplicatesEnabled(true);
    // No completion from the history: the text searched for is the text typed.
    SearchString->setCompleter(nullptr);
    SearchString->lineEdit()->setMaxLength(static_cast<int>(MaxSearchTextLen));
    SearchString->setToolTip(Hint);
    // A screen reader names the box, and the text field inside it, by the label above.
    SearchString->setAccessibleName(QStringLiteral("String to Search for"));
    SearchString->lineEdit()->setAccessibleName(QStringLiteral("String to Search for"));

    // Letters match with or without their accents; a word may be asked for whole.
    WholeWords = new QCheckBox(QStringLiteral("Whole words only"), this);
    WholeWords->setObjectName(QStringLiteral("WholeWords"));
    WholeWords->setGeometry(7, 62, 150, 20);
    WholeWords->setToolTip(QStringLiteral("Find the text only where it stands as whole words, not inside others."));

    AmongListedBox = new QCheckBox(QStringLiteral("Only among the listed items"), this);
    AmongListedBox->setObjectName(QStringLiteral("AmongListed"));
    AmongListedBox->setGeometry(170, 62, 238, 20);
    AmongListedBox->setToolTip(QStringLiteral("Ticked, the search looks only among the items listed now, and "
                                              "narrows the list; otherwise it searches every item."));

    setTabOrder(Cancel, OK);
    setTabOrder(OK, SearchString);
    setTabOrder(SearchString, WholeWords);
    setTabOrder(WholeWords, AmongListedBox);

    connect(OK, &QPushButton::clicked, this, &TSearchWhat::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &TSearchWhat::CancelClick);
}

void TSearchWhat::SetAmongListed(bool among)
{
    AmongListedBox->setChecked(among);
}

bool TSearchWhat::AmongListed() const
{
    return AmongListedBox->isChecked();
}

void TSearchWhat::OKClick()
{
    const QString typed = SearchString->currentText();
    m_accepted = typed;
    m_acceptedWholeWords = WholeWords->isChecked();
    if (!typed.isEmpty()) {
        SearchString->insertItem(SortedPlace(SearchString, typed), typed);
        SearchString->setEditText(typed); // inserting may have moved the selection
    }
    done(QDialog::Accepted);
}

void TSearchWhat::CancelClick()
{
    m_accepted.clear();
    done(QDialog::Rejected);
}

void TSearchWhat::reject()
{
    CancelClick();
}

void TSearchWhat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The text of the last search is kept and ready to be typed over.
    SearchString->setFocus();
    SearchString->lineEdit()->selectAll();
}
