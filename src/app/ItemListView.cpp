// The item list's view: uniform lines, the columns fitted to its width, and the line helpers of the main window.
#include "ItemListView.h"

#include "ItemListModel.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include <array>

// Presents the item list as a flat, single-selection view and speaks in line numbers, so callers
// need not handle model indexes. SetListModel comes first: until then the line helpers report no
// line or do nothing. Changes of the current line go out as currentRowChanged, clicks on the
// header as headerClicked. The columns are fitted when a model is set and again on each resize.
TItemListView::TItemListView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // One height for every line: the view lays out 100,000 lines without
    // asking each for its size.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(13, 13));
    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    // Needed for sectionClicked below. Sorting is not switched on in the view, so a click only
    // sends headerClicked and the receiver sets the order and the indicator.
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    head->setSectionResizeMode(QHeaderView::Fixed);
    head->setMinimumSectionSize(1);
    head->setHighlightSections(false);
    connect(head, &QHeaderView::sectionClicked, this, &TItemListView::headerClicked);
}

void TItemListView::SetListModel(TItemListModel* model)
{
    m_model = model;
    setModel(model);
    // setModel gives the view a new selection model, so this connection must come after it and is
    // made again for each model set.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    FitColumns();
}

int TItemListView::count() const
{
    return m_model ? m_model->rowCount() : 0;
}

int TItemListView::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TItemListView::setCurrentRow(int line)
{
    if (!m_model)
        return;
    if (line < 0 || line >= count()) {
        // clear() drops the current index along with the selection, so currentRow() then gives -1.
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(line, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TItemListView::IsCurrentSelected() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex());
}

QString TItemListView::LineText(int line) const
{
    if (!m_model || line < 0 || line >= count())
        return {};
    // Read from the model, so the name comes whole even where the column cuts it short.
    return m_model->data(m_model->index(line, TItemListModel::NameColumn)).toString();
}

QRect TItemListView::LineRect(int line) const
{
    if (!m_model || line < 0 || line >= count())
        return {};
    return visualRect(m_model->index(line, TItemListModel::NameColumn));
}

int TItemListView::LineAt(const QPoint& pos) const
{
    const QModelIndex at = indexAt(pos);
    return at.isValid() ? at.row() : -1;
}

void TItemListView::ScrollToLine(int line)
{
    // scrollTo moves the list only as far as needed; a line already in view stays put.
    if (m_model && line >= 0 && line < count())
        scrollTo(m_model->index(line, TItemListModel::NameColumn));
}

void TItemListView::FitColumns()
{
    if (!m_model)
        return;
    // The extra width past the design's goes to the columns one by one, in
    // this order, each only once it fits whole; the name takes the rest.
    struct TWanted
    {
        int Column;
        int Width;
    };
    static constexpr std::array<TWanted, 4> wanted {{{TItemListModel::GPColumn, 64},
                                                     {TItemListModel::XPColumn, 64},
                                                     {TItemListModel::KindColumn, 120},
                                                     {TItemListModel::SourceColumn, 140}}};
    // Measured on the whole widget, so a vertical scroll bar coming or going does not change which
    // columns show. At width 387 extra is 130: GP leaves 66, XP leaves 2, Kind and Source stay
    // hidden, and taken is 128.
    int extra = width() - DesignWidth;
    int taken = 0;
    bool fits = true;
    for (const TWanted& w : wanted) {
        // Once one column fails, fits stays false, so the later ones are hidden too.
        fits = fits && extra >= w.Width;
        setColumnHidden(w.Column, !fits);
        if (fits) {
            setColumnWidth(w.Column, w.Width);
            extra -= w.Width;
            taken += w.Width;
        }
    }
    // The names alone look as they always did: no header over them.
    const bool alone = taken == 0;
    if (isHeaderHidden() != alone)
        setHeaderHidden(alone);
    // The viewport's width leaves out the scroll bar, so the columns end beside it. The floor of
    // 40 keeps the name column from vanishing in a very narrow list.
    setColumnWidth(TItemListModel::NameColumn, std::max(viewport()->width() - taken, 40));
}

void TItemListView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    FitColumns();
}
