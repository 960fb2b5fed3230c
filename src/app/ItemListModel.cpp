// The item list's lines, read from their records as they are drawn.
#include "ItemListModel.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/KindIcons.h"

// Feeds the item list from a vector of record numbers: a line stores only which record it stands
// for, and data() looks that record up whenever a cell is asked for. SetLines replaces the whole
// order at once, while LineChanged has one line read again after its record was edited, without
// moving it.
TItemListModel::TItemListModel(const TItemTable& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
}

// The reset makes attached views drop their current line and selection, so a caller that wants a
// line current must set it again afterwards.
void TItemListModel::SetLines(std::vector<int> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void TItemListModel::LineChanged(int line)
{
    if (line >= 0 && line < rowCount())
        emit dataChanged(index(line, 0), index(line, ColumnCount - 1));
}

int TItemListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int TItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int record = m_lines[static_cast<std::size_t>(index.row())];
    // Lines can outlast their records: after a deletion the old order stays until the next
    // SetLines. With 5 records cut to 4, a line still holding 4 gives empty cells instead of
    // reading past the end.
    if (record < 0 || record >= m_table.Count())
        return {};
    const TItemRec& r = m_table[record];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return AnsiToUnicode(r.Name);
        case KindColumn:
            // A kind outside the known range has no entry in Kinds, so its bare number is shown,
            // and no icon below.
            return IsValidKind(r.Kind) ? QString::fromLatin1(Kinds[r.Kind].Caption) : QString::number(r.Kind);
        case XPColumn:
            return QString::number(r.XPValue);
        case GPColumn:
            return QString::number(r.GPValue);
        case SourceColumn:
            return AnsiToUnicode(r.Source);
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() == KindColumn && IsValidKind(r.Kind))
            return KindIcons[r.Kind];
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == XPColumn || index.column() == GPColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for the vertical header, where it numbers the lines from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case KindColumn:
        return QStringLiteral("Kind");
    case XPColumn:
        return QStringLiteral("XP");
    case GPColumn:
        return QStringLiteral("GP");
    case SourceColumn:
        return QStringLiteral("Source");
    default:
        return {};
    }
}
