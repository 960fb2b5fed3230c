// The main window's item list and item editor: filling the list, showing, storing, adding and deleting items.
#include "app/ItemListModel.h"
#include "app/ItemListView.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "catalogue/ListHistory.h"
#include "catalogue/ListOrder.h"
#include "catalogue/TChange.h"
#include "catalogue/ValueOrder.h"
#include "controls/MessageBox.h"
#include "controls/SpinEdit.h"
#include "files/RecoveryKeeper.h"
#include "search/Filters.h"
#include "search/SearchFold.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

void TIList::FillItemList()
{
    // The name order is kept between fills: it is sorted again only when a
    // name changed, not after every filter, sort or step of the history.
    std::vector<int> order = m_nameOrder.Order(m_catalogue.Items);
    SortListed(order, m_catalogue.Items, m_sortKey, m_sortReversed);
    m_lineItems = order;
    m_quickKeys.clear();
    // The lines read their records as they are drawn: a fill is the order alone.
    m_filling = true;
    m_listModel->SetLines(std::move(order));
    ItemList->CountFill();
    m_filling = false;
    Current->setText(QString::number(ItemList->count()));
    Total->setText(QString::number(m_catalogue.ItemCount()));
    // The whole table listed (after a load, say): no filter is left.
    if (ItemList->count() == m_catalogue.ItemCount())
        m_catalogue.ListFilter.Clear();
    ShowListedKind();
}

int TIList::FindItemByListIndex(int line)
{
    m_catalogue.SelectedLine = line;
    if (m_catalogue.ItemCount() == 0 || line < 0 || line >= ItemList->count()) {
        m_catalogue.CurrentItem = 0;
        return 0;
    }
    // Of several records with one name, the last one wins; a name no record
    // has maps to the first record.
    const int record = m_lineItems[static_cast<std::size_t>(line)];
    m_catalogue.CurrentItem = std::max(0, FindItemByName(m_catalogue.Items, m_catalogue.Items[record].Name));
    return m_catalogue.CurrentItem;
}

void TIList::ClearEditor()
{
    m_catalogue.EditorReady = false;
    m_editBefore.reset();
    m_editIndex = -1;
    IName->clear();
    Page->clear();
    XP->setValue(0);
    GP->setValue(0);
    Desc->clear();
    ItemIcon->clear();
    InfoPanel->setEnabled(false);
}

void TIList::ShowItem(int index)
{
    if (index < 0 || index >= m_catalogue.ItemCount()) {
        ClearEditor();
        return;
    }
    m_catalogue.EditorReady = false;
    InfoPanel->setEnabled(true);
    const TItemRec& r = m_catalogue.Items[index];
    IName->setText(AnsiToUnicode(r.Name));
    Page->setText(AnsiToUnicode(r.Source));
    GP->setValue(r.GPValue);
    XP->setValue(r.XPValue);

    // The paragraphs, which the memo wraps at its width.
    QStringList lines;
    for (const AnsiString& paragraph : DescriptionParagraphs(r))
        lines.push_back(AnsiToUnicode(paragraph));
    // The document takes the text itself, which costs half of what the
    // memo's own setPlainText does; the caret then goes back to the start.
    // (The memo is drawn with the next paint, once, as the rest is.)
    Desc->document()->setPlainText(lines.join(QLatin1Char('\n')));
    Desc->moveCursor(QTextCursor::Start);
    Desc->document()->setModified(false);

    if (IsValidKind(r.Kind))
        ItemIcon->setPixmap(KindIcons[r.Kind].pixmap(32, 32));
    else
        ItemIcon->clear(); // a kind the program does not know has no icon
    // What an edit of this record starts from, for its step in the history.
    m_editBefore = r;
    m_editIndex = index;
    m_edited = false;
    m_catalogue.EditorReady = true;
}

void TIList::RefreshItemList(int line)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillItemList();
    if (line >= 0 && line < ItemList->count()) {
        m_filling = true;
        ItemList->setCurrentRow(line);
        m_filling = false;
        ItemList->ScrollToLine(line);
        ShowItem(FindItemByListIndex(line));
    } else {
        // Nothing listed: the editor is empty and takes no input.
        m_catalogue.SelectedLine = 0;
        m_catalogue.CurrentItem = 0;
        ClearEditor();
    }
    QApplication::restoreOverrideCursor();
    ResetStatus();
}

void TIList::RefreshKeepingItem(int item)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The view stays where it was: only the lines that moved change place.
    const int scroll = ItemList->verticalScrollBar()->value();
    FillItemList();
    ItemList->doItemsLayout();
    ItemList->verticalScrollBar()->setValue(scroll);
    const auto at = std::find(m_lineItems.begin(), m_lineItems.end(), item);
    if (at == m_lineItems.end()) {
        QApplication::restoreOverrideCursor();
        RefreshItemList(0);
        return;
    }
    const int line = static_cast<int>(at - m_lineItems.begin());
    m_filling = true;
    ItemList->setCurrentRow(line);
    m_filling = false;
    ItemList->ScrollToLine(line);
    m_catalogue.SelectedLine = line;
    m_catalogue.CurrentItem = item;
    ShowItem(item);
    QApplication::restoreOverrideCursor();
    ResetStatus();
}

void TIList::ItemLClick()
{
    const int line = ItemList->currentRow();
    if (line < 0 || line >= ItemList->count())
        return;
    StoreEdit();
    ShowItem(FindItemByListIndex(line));
}

void TIList::CommitFields()
{
    if (!m_catalogue.EditorReady || m_catalogue.CurrentItem < 0 || m_catalogue.CurrentItem >= m_catalogue.ItemCount())
        return;
    TItemRec& r = m_catalogue.Items[m_catalogue.CurrentItem];
    const TItemRec before = r;
    r.SetName(UnicodeToAnsi(IName->text()));
    if (m_catalogue.SelectedLine >= 0 && m_catalogue.SelectedLine < ItemList->count()) {
        m_listModel->LineChanged(m_catalogue.SelectedLine); // the line keeps its place until the next fill
        if (static_cast<std::size_t>(m_catalogue.SelectedLine) < m_quickKeys.size())
            m_quickKeys[static_cast<std::size_t>(m_catalogue.SelectedLine)]
                = SearchFoldStr(UnicodeToAnsi(IName->text()));
    }
    r.SetSource(UnicodeToAnsi(Page->text()));
    r.GPValue = GP->value();
    r.XPValue = XP->value();
    if (r.Name != before.Name || r.Source != before.Source || r.GPValue != before.GPValue
        || r.XPValue != before.XPValue) {
        m_catalogue.SetEditPending(true);
        m_edited = true;
    }
}

bool TIList::RefuseDoubleName()
{
    if (!m_catalogue.EditorReady || !m_editBefore || m_catalogue.CurrentItem < 0
        || m_catalogue.CurrentItem >= m_catalogue.ItemCount())
        return false;
    TItemRec& r = m_catalogue.Items[m_catalogue.CurrentItem];
    if (r.Name == m_editBefore->Name)
        return false;
    bool taken = false;
    for (int i = 0; i < m_catalogue.ItemCount() && !taken; ++i)
        taken = i != m_catalogue.CurrentItem && m_catalogue.Items[i].Name == r.Name;
    if (!taken)
        return false;
    // A list holds one item of a name: files keep one of two, so the other
    // would be lost at the next open.
    const QString refused = AnsiToUnicode(r.Name);
    r.SetName(m_editBefore->Name);
    const QString old = AnsiToUnicode(r.Name);
    m_catalogue.EditorReady = false;
    IName->setText(old);
    m_catalogue.EditorReady = true;
    if (m_catalogue.SelectedLine >= 0 && m_catalogue.SelectedLine < ItemList->count()) {
        m_listModel->LineChanged(m_catalogue.SelectedLine);
        if (static_cast<std::size_t>(m_catalogue.SelectedLine) < m_quickKeys.size())
            m_quickKeys[static_cast<std::size_t>(m_catalogue.SelectedLine)] = SearchFoldStr(r.Name);
    }
    MessageBox::Error(this,
                      QStringLiteral("There is already an item named \"%1\", and a list holds one item of a "
                                     "name. The item keeps its name \"%2\".")
                          .arg(refused, old));
    return true;
}

void TIList::INameChange()
{
    if (!m_catalogue.EditorReady)
        return;
    CommitFields();
    ListChanged();
}

QStringList TIList::MemoParagraphs() const
{
    // The paragraphs as typed, however the memo wraps them; an empty line
    // after the last line break is not taken.
    QStringList paragraphs;
    const QTextDocument* doc = Desc->document();
    if (doc->isEmpty())
        return paragraphs; // a memo without text is no description
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!block.next().isValid() && text.isEmpty() && block != doc->begin())
            break;
        paragraphs.push_back(text);
    }
    return paragraphs;
}

TPackedDescription TIList::MemoDescription() const
{
    std::vector<AnsiString> paragraphs;
    for (const QString& paragraph : MemoParagraphs())
        paragraphs.push_back(UnicodeToAnsi(paragraph));
    return PackParagraphs(paragraphs);
}

void TIList::CommitDescription()
{
    if (!m_catalogue.EditorReady || m_catalogue.CurrentItem < 0 || m_catalogue.CurrentItem >= m_catalogue.ItemCount()
        || !Desc->document()->isModified())
        return;
    TPackedDescription packed = MemoDescription();
    TItemRec& r = m_catalogue.Items[m_catalogue.CurrentItem];
    if (packed.Block != r.Desc) {
        m_catalogue.SetEditPending(true);
        m_edited = true;
    }
    r.Desc = std::move(packed.Block);
    Desc->document()->setModified(false);
    if (packed.Cut)
        MessageBox::Error(this,
                          QStringLiteral("The description of \"%1\" is too long to store whole: it was cut "
                                         "after the last line that fits in %2 bytes.")
                              .arg(AnsiToUnicode(r.Name))
                              .arg(DescWorkArea));
}

void TIList::INameExit()
{
    LeaveEditor(-1);
}

void TIList::LeaveEditor(int keep)
{
    if (!m_catalogue.EditorReady)
        return;
    StoreEdit();
    const int item = keep >= 0 ? keep : m_catalogue.CurrentItem;
    if (m_edited) {
        // The record may have a new name, and so a new line: sort again.
        RefreshKeepingItem(item);
        return;
    }
    if (keep < 0)
        return; // nothing changed: the list stays exactly as it is
    const auto at = std::find(m_lineItems.begin(), m_lineItems.end(), item);
    if (at == m_lineItems.end())
        return;
    const int line = static_cast<int>(at - m_lineItems.begin());
    m_filling = true;
    ItemList->setCurrentRow(line);
    m_filling = false;
    m_catalogue.SelectedLine = line;
    m_catalogue.CurrentItem = item;
    ShowItem(item);
}

void TIList::AddItemClick()
{
    StoreEdit();
    // A record waiting for its name, wherever it is (listed or not), is used first.
    if (const int empty = FindItemByName(m_catalogue.Items, AnsiString()); empty >= 0) {
        m_catalogue.Items[empty].Shown = true;
        RefreshKeepingItem(empty);
        MessageBox::Error(this, QStringLiteral("An empty item alread exists, use it first before creating a new one."));
        return;
    }
    TItemRec item;
    item.Kind = NewItemKind;
    item.Shown = true;
    if (!m_catalogue.History().AddItem(item)) {
        MessageBox::Error(this, QStringLiteral("The item list is full: it holds %1 items.").arg(MaxItems));
        return;
    }
    ListChanged();
    // An empty name comes first in every order: the new record is on the
    // first line, and shown in the editor.
    RefreshKeepingItem(m_catalogue.ItemCount() - 1);
    // Ready to be named: the caret in the new item's name box.
    if (m_catalogue.EditorReady)
        IName->setFocus(Qt::OtherFocusReason);
}

int TIList::NeighbourOfRemoved(int removed) const
{
    // The lines are still those of the list before the record went.
    const auto at = std::find(m_lineItems.begin(), m_lineItems.end(), removed);
    if (at == m_lineItems.end())
        return -1;
    int neighbour = -1;
    if (std::next(at) != m_lineItems.end())
        neighbour = *std::next(at);
    else if (at != m_lineItems.begin())
        neighbour = *std::prev(at);
    if (neighbour < 0)
        return -1;
    // The records after the one taken away have moved down by one.
    return neighbour > removed ? neighbour - 1 : neighbour;
}

void TIList::DeleteItemClick()
{
    StoreEdit();
    if (m_catalogue.ItemCount() <= 1) {
        MessageBox::Error(this, QStringLiteral("Cannot delete last item"));
        return;
    }
    // A line made current but deselected (a Ctrl+click) is no choice.
    const int line = ItemList->currentRow();
    if (line < 0 || line >= ItemList->count() || !ItemList->IsCurrentSelected()) {
        MessageBox::Error(this, QStringLiteral("No Item Selected"));
        return;
    }
    const int i = FindItemByListIndex(line);
    const QString question
        = QStringLiteral("Delet Item \"") + AnsiToUnicode(m_catalogue.Items[i].Name) + QStringLiteral("\" ?");
    if (!MessageBox::Confirm(this, question))
        return;
    // The next line's item is selected afterwards, the previous one's at the end.
    const int next = NeighbourOfRemoved(i);
    m_catalogue.History().DeleteItem(i);
    ListChanged();
    if (next >= 0)
        RefreshKeepingItem(next);
    else
        RefreshItemList(0);
}

void TIList::ItemIconClick()
{
    if (!m_catalogue.EditorReady || m_catalogue.ItemCount() == 0)
        return;
    // What the editor holds is taken first, so that nothing typed is lost
    // when the editor is reloaded with the new kind: a step of its own.
    StoreEdit();
    int chosen = -1;
    {
        TChange change(this);
        if (change.exec() == QDialog::Accepted)
            chosen = change.ChosenKind();
    }
    if (chosen >= 0 && m_catalogue.CurrentItem >= 0 && m_catalogue.CurrentItem < m_catalogue.ItemCount()) {
        TItemRec changed = m_catalogue.Items[m_catalogue.CurrentItem];
        changed.Kind = static_cast<TItemKind>(chosen);
        m_catalogue.History().StoreItem(m_catalogue.CurrentItem, changed);
        ListChanged();
    }
    ShowItem(FindItemByListIndex(m_catalogue.SelectedLine));
}
