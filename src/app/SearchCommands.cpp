// The main window's searches and filters: text and range searches, Show Only, the full-list restore, Quick.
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
#include <QListWidget>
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
    if (dialog->exec() == QDialog::Accepted)
        AcceptSearchText(UnicodeToAnsi(dialog->AcceptedText()), dialog->AcceptedWholeWords());
    else
        CancelSearchText();
    // A cancelled search still refills the list, with every flag as it was.
    RunAcceptedSearch(Items, static_cast<TSearchField>(tag));
    RefreshItemList(0);
}

void TIList::XPSClick(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    RangeIsXP = tag == 0;
    TXGF* dialog = RangeDialog();
    dialog->SetValueKind(RangeIsXP);
    // The dialog has hidden itself when OK returns, so that the status bar
    // can be seen during the search.
    if (dialog->exec() == QDialog::Accepted)
        SearchValueRange(Items, RangeIsXP, dialog->Minimum(), dialog->Maximum());
    RestoreIfNoneShown(Items);
    RefreshItemList(0);
}

void TIList::ShowOnlyChange()
{
    const int e = ShowOnly->currentIndex();
    if (e == KindCount)
        ShowAllItems(Items);
    else if (IsValidKind(e))
        ShowOnlyKind(Items, e);
    RefreshItemList(0);
}

void TIList::NumberPanelClick()
{
    BeforeCommand(); // a click on the status bar moves no focus
    RestoreFullList(Items);
    RefreshItemList(0);
}

void TIList::QuickChange()
{
    const int lines = ItemList->count();
    if (lines == 0) {
        // Nothing listed: nothing to select, and the editor stays empty.
        SelectedLine = 0;
        CurrentItem = 0;
        ClearEditor();
        return;
    }
    // The line's text is its item's name; compared as the stored bytes.
    if (m_quickKeys.size() != static_cast<std::size_t>(lines)) {
        m_quickKeys.clear();
        m_quickKeys.reserve(static_cast<std::size_t>(lines));
        for (int j = 0; j < lines; ++j)
            m_quickKeys.push_back(SearchFoldStr(UnicodeToAnsi(ItemList->item(j)->text())));
    }
    // Compared as the searches compare: capitals and accents left out.
    const AnsiString p = SearchFoldStr(UnicodeToAnsi(Quick->text()));
    // The topmost match; none selects the first line.
    const auto match = std::find_if(m_quickKeys.begin(), m_quickKeys.end(),
                                    [&p](const AnsiString& key) { return QuickMatches(key, p); });
    const int selected = match == m_quickKeys.end() ? 0 : static_cast<int>(match - m_quickKeys.begin());
    m_filling = true;
    ItemList->setCurrentRow(selected);
    m_filling = false;
    ShowItem(FindItemByListIndex(selected));
}

bool TIList::QuickKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false; // every other key is the edit box's own
    Quick->clear();
    if (ItemList->count() == 0) {
        SelectedLine = 0;
        CurrentItem = 0;
        ClearEditor();
        return true;
    }
    m_filling = true;
    ItemList->setCurrentRow(0);
    m_filling = false;
    ShowItem(FindItemByListIndex(0));
    return true;
}
