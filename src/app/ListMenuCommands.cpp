// The item list's context menu: the hoard roll, the three orders, the item window, output, cards and the full list
// again.
#include "app/ItemListModel.h"
#include "app/ItemListView.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "files/FileNames.h"
#include "output/OutputSelection.h"
#include "output/TCardsDialog.h"
#include "output/TForm2.h"
#include "search/Filters.h"
#include "search/HoardRoll.h"
#include "search/THoardDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

namespace {

// Takes the list's context menu events (a right click reaches the viewport,
// the menu key the list itself) and hands them to the window with their
// place in the viewport and how they came.
class TListMenuFilter final : public QObject
{
public:
    explicit TListMenuFilter(TIList* window)
        : QObject(window)
        , m_window(window)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        QWidget* viewport = m_window->ItemList->viewport();
        const QPoint pos = watched == viewport ? menu->pos() : viewport->mapFrom(m_window->ItemList, menu->pos());
        m_window->ListMenuRequested(pos, menu->reason() == QContextMenuEvent::Keyboard);
        return true;
    }

private:
    TIList* m_window;
};

} // namespace

void TIList::ConnectListMenu()
{
    auto* filter = new TListMenuFilter(this);
    ItemList->installEventFilter(filter);
    ItemList->viewport()->installEventFilter(filter);
}

QMenu* TIList::ListMenu()
{
    if (m_listMenu)
        return m_listMenu;
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("ListMenu"));
    const auto add = [this](const char* name, const QString& text, auto handler) {
        QAction* action = m_listMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("RollHoardAction", QStringLiteral("Roll a hoard from the listed items…"), [this] { RollHoardClick(); });
    m_listMenu->addSeparator();
    auto* orders = new QActionGroup(m_listMenu);
    // Sorted by a column the menu has no entry for, none is ticked.
    orders->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const auto& [name, text, key] :
         {std::tuple {"SortByName", "Sort by Name", TSortKey::Name},
          std::tuple {"SortByXP", "Sort by XP", TSortKey::XP}, std::tuple {"SortByGP", "Sort by GP", TSortKey::GP}}) {
        QAction* action = add(name, QString::fromLatin1(text), [this, key = key] { SetSortKey(key); });
        action->setCheckable(true);
        action->setChecked(key == m_sortKey);
        action->setData(static_cast<int>(key));
        orders->addAction(action);
    }
    m_listMenu->addSeparator();
    add("OpenItemWindowAction", QStringLiteral("Open in its own window"), [this] { ItemLDblClick(); });
    add("PrintListedAction", QStringLiteral("Print or save the listed items…"), [this] { PrintListedClick(); });
    add("PrintCardsAction", QStringLiteral("Print cards of the listed items…"), [this] { PrintCardsOfListedClick(); });
    add("RestoreListAction", QStringLiteral("Restore the full list"), [this] { NumberPanelClick(); });
    return m_listMenu;
}

void TIList::ListMenuRequested(const QPoint& pos, bool byKeyboard)
{
    BeforeCommand();
    QPoint at = pos;
    const int clicked = byKeyboard ? -1 : ItemList->LineAt(pos);
    if (clicked >= 0) {
        if (ItemList->currentRow() != clicked || !ItemList->IsCurrentSelected())
            ItemList->setCurrentRow(clicked); // shows its item, as a click does
    } else if (const int current = ItemList->currentRow(); current >= 0 && byKeyboard) {
        // The menu key: at the current line.
        ItemList->ScrollToLine(current);
        at = ItemList->LineRect(current).center();
    }
    QMenu* menu = ListMenu();
    const bool listed = ItemList->count() > 0;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("RollHoardAction")
            || action->objectName() == QLatin1String("OpenItemWindowAction")
            || action->objectName() == QLatin1String("PrintCardsAction"))
            action->setEnabled(listed);
    menu->popup(ItemList->viewport()->mapToGlobal(at));
}

THoardDialog* TIList::HoardDialog()
{
    if (!m_hoardDialog) {
        m_hoardDialog = new THoardDialog(this);
        connect(m_hoardDialog, &THoardDialog::PrintCardsRequested, this,
                [this] { PrintCardsOf(m_hoardDialog->Picks(), m_hoardDialog); });
    }
    return m_hoardDialog;
}

void TIList::RollHoardClick()
{
    // The records the list's lines stand for, as Minimized prints them: of
    // several records with one name, the one its lines lead to.
    THoardDialog* dialog = HoardDialog();
    dialog->SetItems(&m_catalogue.Items,
                     ItemsToOutput(m_catalogue.Items, osListed, m_catalogue.CurrentItem, ListedLines()));
    if (dialog->exec() != QDialog::Accepted || dialog->Picks().empty())
        return;
    ShowOnlyPicks(m_catalogue.Items, dialog->Picks());
    m_catalogue.ListFilter.Add(QStringLiteral("Rolled hoard"), false);
    RefreshItemList(0);
}

void TIList::SetSortKey(TSortKey key, bool reversed)
{
    StoreEdit();
    m_sortKey = key;
    m_sortReversed = reversed;
    ShowSortKey();
    // The item in the editor stays selected, wherever the order puts it.
    if (m_catalogue.EditorReady && m_catalogue.CurrentItem >= 0 && m_catalogue.CurrentItem < m_catalogue.ItemCount())
        RefreshKeepingItem(m_catalogue.CurrentItem);
    else
        RefreshItemList(0);
}

void TIList::HeaderClick(int column)
{
    static constexpr TSortKey keys[] = {TSortKey::Name, TSortKey::Kind, TSortKey::XP, TSortKey::GP, TSortKey::Source};
    if (column < 0 || column >= TItemListModel::ColumnCount)
        return;
    const TSortKey key = keys[column];
    SetSortKey(key, key == m_sortKey ? !m_sortReversed : false);
}

void TIList::ShowSortKey()
{
    const int column = static_cast<int>(m_sortKey);
    // Names, kinds and sources run up from A, values down from the highest.
    const bool upward = m_sortKey != TSortKey::XP && m_sortKey != TSortKey::GP;
    ItemList->header()->setSortIndicator(column, upward != m_sortReversed ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (m_listMenu)
        for (QAction* action : m_listMenu->actions())
            if (action->isCheckable())
                action->setChecked(action->data().toInt() == column);
}

TCardsDialog* TIList::CardsDialog(QWidget* over)
{
    if (!m_cardsDialog)
        m_cardsDialog = new TCardsDialog(this);
    // Over the window it is opened from, so that it comes up over the roll dialog too.
    m_cardsDialog->setParent(over, m_cardsDialog->windowFlags());
    return m_cardsDialog;
}

void TIList::PrintCardsOfListedClick()
{
    PrintCardsOf(ItemsToOutput(m_catalogue.Items, osListed, m_catalogue.CurrentItem, ListedLines()), this);
}

void TIList::PrintCardsOf(const std::vector<int>& items, QWidget* over)
{
    if (items.empty())
        return;
    std::vector<const TItemRec*> records;
    for (const int i : items)
        records.push_back(&m_catalogue.Items[i]);
    TCardsDialog* dialog = CardsDialog(over);
    dialog->SetItems(records);
    const bool print = dialog->exec() == QDialog::Accepted;
    // The dialog keeps no pointers into the table once it is closed.
    dialog->SetItems({});
    if (print)
        PrintItemCards(over, records, dialog->Options(), dialog->Paper(), OutputFolder(m_catalogue.CurrentFileName));
    ResetStatus();
}

void TIList::PrintListedClick()
{
    OutputDialog()->OpenForListedItems();
    ResetStatus();
    repaint();
}
