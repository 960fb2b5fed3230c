// TItemListView, the item list: a view of one line per record, its columns shown as the width allows.
#pragma once

#include <QTreeView>

class TItemListModel;

// The item list: lines of one height, no tree, the header's clicks choosing
// the order. At the design's width it shows the names alone, without a
// header; each column more comes, with the header, as the list grows wide
// enough for it, GP first, then XP, Kind and Source, and the name takes what
// is left.
class TItemListView : public QTreeView
{
    Q_OBJECT
public:
    explicit TItemListView(QWidget* parent = nullptr);

    void SetListModel(TItemListModel* model);
    TItemListModel* ListModel() const { return m_model; }

    // The lines as a list of names, in the style of Qt's item lists.
    int count() const;
    // The current line, or -1.
    int currentRow() const;
    // Makes `line` current and selected alone (-1: none).
    void setCurrentRow(int line);
    // Whether the current line is also selected (a Ctrl+click takes the selection off it).
    bool IsCurrentSelected() const;
    // The name on a line.
    QString LineText(int line) const;
    // The rectangle of a line's name in the viewport.
    QRect LineRect(int line) const;
    // The line at a point of the viewport, or -1.
    int LineAt(const QPoint& pos) const;
    void ScrollToLine(int line);
    // How often the lines were filled anew, for tests that tell a refill from a move.
    int Fills() const { return m_fills; }
    void CountFill() { ++m_fills; }

    // The width the list has at the window's first size: the names alone.
    static constexpr int DesignWidth = 257;
    // Lays the columns out for the list's width.
    void FitColumns();

signals:
    void currentRowChanged(int line);
    void headerClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TItemListModel* m_model = nullptr;
    int m_fills = 0;
};
