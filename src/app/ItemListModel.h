// TItemListModel, the item list's lines: one record of the table per line, in columns Name, Kind, XP, GP, Source.
#pragma once

#include "catalogue/ItemTable.h"

#include <QAbstractTableModel>

#include <vector>

// The item list's lines as a table model. A line stands for one record of the
// table, named by its table index; what a line shows is read from its record
// when the line is drawn, so a fill costs only the order of the lines and a
// record's change shows at once.
class TItemListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, KindColumn, XPColumn, GPColumn, SourceColumn, ColumnCount };

    explicit TItemListModel(const TItemTable& table, QObject* parent = nullptr);

    // The records to list, top to bottom, as table indices.
    void SetLines(std::vector<int> lines);
    const std::vector<int>& Lines() const { return m_lines; }
    // The record on a line changed: its line is drawn again.
    void LineChanged(int line);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TItemTable& m_table;
    std::vector<int> m_lines;
};
