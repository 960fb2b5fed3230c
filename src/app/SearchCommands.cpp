// The main window's searches and filters: text and range searches, Show Only, the full-list restore, Quick.
#include "app/ItemListView.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "search/Filters.h"
#include "search/SearchFold.h"
#include "search/TSearchWhat.h"
#include "search/TXGF.h"
#include "search/TextSearch.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// Watches the quick box for Escape and the right-hand panels of the status
// bar for clicks. A click counts when the left button goes down and up on the
// same panel or label; the gauge keeps its own clicks to itself.
class TSearchEvents final : public QObject
{
public:
    explicit TSearchEvents(TIList* window)
        : QObject(window)
        , m_window(window)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window->Quick) {
            if (event->type() == QEvent::KeyPress)
                return m_window->QuickKeyDown(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressed = watched;
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (mouse->button() != Qt::LeftButton)
                return true;
            const bool click = m_pressed == watched && widget && widget->rect().contains(mouse->position().toPoint());
            m_pressed = nullptr;
            if (click)
                m_window->NumberPanelClick();
            return true;
        }
        default:
            return false;
        }
    }

private:
    TIList* m_window;
    QObject* m_pressed = nullptr;
};

} // namespace

void TIList::ConnectSearchControls()
{
    connect(NSearch, &QPushButton::clicked, this, [this] { NSearchClick(NSearch); });
    connect(DSearch, &QPushButton::clicked, this, [this] { NSearchClick(DSearch); });
    connect(NDSearch, &QPushButton::clicked, this, [this] { NSearchClick(NDSearch); });
    connect(XPS, &QPushButton::clicked, this, [this] { XPSClick(XPS); });
    connect(GPS, &QPushButton::clicked, this, [this] { XPSClick(GPS); });
    // Only a choice of the user runs the filter; the program sets the box quietly.
    connect(ShowOnly, &QComboBox::activated, this, &TIList::ShowOnlyChange);
    connect(Quick, &QLineEdit::textChanged, this, &TIList::QuickChange);

    auto* events = new TSearchEvents(this);
    Quick->installEventFilter(events);
    NumberOf->setObjectName(QStringLiteral("NumberOf"));
    for (QWidget* w :
         {static_cast<QWidget*>(Status), static_cast<QWidget*>(ProgPanel), static_cast<QWidget*>(NumberPanel),
          static_cast<QWidget*>(Current), static_cast<QWidget*>(Total), static_cast<QWidget*>(NumberOf)})
        w->installEventFilter(events);
    // The gauge takes its clicks and passes none on to the panel around it.
    Prog->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Prog->setAttribute(Qt::WA_NoMousePropagation, true);
}

void TIList::NSearchClick(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    TSearchWhat* dialog = SearchDialog();
    dialog->SetAmongListed(m_catalogue.FilterAmongListed());
    const bool accepted = dialog->exec() == QDialog::Accepted;
    m_catalogue.SetFilterAmongListed(dialog->AmongListed());
    if (accepted)
        AcceptSearchText(m_catalogue, UnicodeToAnsi(dialog->AcceptedText()), dialog->AcceptedWholeWords());
    else
        CancelSearchText(m_catalogue);
    // A cancelled search still refills the list, with every flag as it was.
    if (m_catalogue.SearchAccepted) {
        const bool among = m_catalogue.FilterAmongListed();
        const std::vector<bool> before = ShownFlags(m_catalogue.Items);
        RunTextSearch(m_catalogue.Items, static_cast<TSearchField>(tag), m_catalogue.SearchText,
                      m_catalogue.SearchWholeWords);
        if (among)
            KeepAmong(m_catalogue.Items, before);
        const bool none = among ? RestoreIfNoneAmong(m_catalogue.Items, before) : RestoreIfNoneShown(m_catalogue.Items);
        if (!none)
            m_catalogue.ListFilter.Add(SearchFilterPart(tag, dialog->AcceptedText()), among);
        else if (!among)
            m_catalogue.ListFilter.Clear();
    }
    RefreshItemList(0);
}

void TIList::XPSClick(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    m_catalogue.RangeIsXP = tag == 0;
    TXGF* dialog = RangeDialog();
    dialog->SetValueKind(m_catalogue.RangeIsXP);
    dialog->SetAmongListed(m_catalogue.FilterAmongListed());
    // The dialog has hidden itself when OK returns, so that the status bar
    // can be seen during the search.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    m_catalogue.SetFilterAmongListed(dialog->AmongListed());
    if (accepted) {
        const bool among = m_catalogue.FilterAmongListed();
        const std::vector<bool> before = ShownFlags(m_catalogue.Items);
        SearchValueRange(m_catalogue.Items, m_catalogue.RangeIsXP, dialog->Minimum(), dialog->Maximum());
        if (among)
            KeepAmong(m_catalogue.Items, before);
        const bool none = among ? RestoreIfNoneAmong(m_catalogue.Items, before) : RestoreIfNoneShown(m_catalogue.Items);
        if (!none)
            m_catalogue.ListFilter.Add(RangeFilterPart(m_catalogue.RangeIsXP, dialog->Minimum(), dialog->Maximum()),
                                       among);
        else if (!among)
            m_catalogue.ListFilter.Clear();
    } else {
        RestoreIfNoneShown(m_catalogue.Items);
    }
    RefreshItemList(0);
}

void TIList::ShowOnlyChange()
{
    const int e = ShowOnly->currentIndex();
    if (e == KindCount) {
        // "All Items": the whole table, every filter gone.
        ShowAllItems(m_catalogue.Items);
        m_catalogue.ListFilter.Clear();
    } else if (IsValidKind(e)) {
        const bool among = m_catalogue.FilterAmongListed();
        const std::vector<bool> before = among ? ShownFlags(m_catalogue.Items) : std::vector<bool> {};
        if (among) {
            ShowOnlyKindAmong(m_catalogue.Items, e);
            if (!RestoreIfNoneAmong(m_catalogue.Items, before))
                m_catalogue.ListFilter.Add(KindFilterPart(e), true);
        } else {
            ShowOnlyKind(m_catalogue.Items, e); // which restores every item when none has the kind
            if (ListedKind(m_catalogue.Items) == e)
                m_catalogue.ListFilter.Add(KindFilterPart(e), false);
            else
                m_catalogue.ListFilter.Clear();
        }
    }
    RefreshItemList(0);
}

void TIList::NumberPanelClick()
{
    BeforeCommand(); // a click on the status bar moves no focus
    RestoreFullList(m_catalogue.Items);
    m_catalogue.ListFilter.Clear();
    RefreshItemList(0);
}

QString TIList::ListedText() const
{
    return m_catalogue.ListFilter.Text(m_catalogue.Items);
}

void TIList::ShowListedKind()
{
    // Quietly: only a choice of the user runs the filter.
    const int kind = ListedKind(m_catalogue.Items);
    const QSignalBlocker quiet(ShowOnly);
    ShowOnly->setCurrentIndex(IsValidKind(kind) ? kind : KindCount);
}

void TIList::QuickChange()
{
    const int lines = ItemList->count();
    if (lines == 0) {
        // Nothing listed: nothing to select, and the editor stays empty.
        m_catalogue.SelectedLine = 0;
        m_catalogue.CurrentItem = 0;
        ClearEditor();
        return;
    }
    // The line's text is its item's name; compared as the stored bytes.
    if (m_quickKeys.size() != static_cast<std::size_t>(lines)) {
        m_quickKeys.clear();
        m_quickKeys.reserve(static_cast<std::size_t>(lines));
        for (const int record : m_lineItems)
            m_quickKeys.push_back(SearchFoldStr(m_catalogue.Items[record].Name));
    }
    // Compared as the searches compare: capitals and accents left out.
    const AnsiString p = SearchFoldStr(UnicodeToAnsi(Quick->text()));
    // The topmost match; an empty text matches the first line. When no line
    // matches, the selection stays where it was.
    const auto match = std::find_if(m_quickKeys.begin(), m_quickKeys.end(),
                                    [&p](const AnsiString& key) { return QuickMatches(key, p); });
    if (match == m_quickKeys.end())
        return;
    const int selected = static_cast<int>(match - m_quickKeys.begin());
    m_filling = true;
    ItemList->setCurrentRow(selected);
    m_filling = false;
    ItemList->ScrollToLine(selected);
    ShowItem(FindItemByListIndex(selected));
}

bool TIList::QuickKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false; // every other key is the edit box's own
    Quick->clear();
    if (ItemList->count() == 0) {
        m_catalogue.SelectedLine = 0;
        m_catalogue.CurrentItem = 0;
        ClearEditor();
        return true;
    }
    m_filling = true;
    ItemList->setCurrentRow(0);
    m_filling = false;
    ItemList->ScrollToLine(0);
    ShowItem(FindItemByListIndex(0));
    return true;
}
