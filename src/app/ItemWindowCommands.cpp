// The main window's item window command: a double-click on a list line opens that item in a window of its own.
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/TItemShow.h"

void TIList::ItemLDblClick()
{
    // The double-click's first click has made the line's item current.
    if (m_catalogue.CurrentItem < 0 || m_catalogue.CurrentItem >= m_catalogue.ItemCount())
        return;
    m_itemShow = new TItemShow(this);
    m_itemShow->ShowItemWindow(m_catalogue.Items, m_catalogue.CurrentItem);
}
