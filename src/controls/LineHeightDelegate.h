// A list delegate that gives every line of a list the same height in pixels.
#pragma once

#include <QStyledItemDelegate>

// Gives every line of a list the same height in pixels. (A style sheet would
// do the same, but makes the list lay out every line whenever one is selected.)
class TLineHeightDelegate : public QStyledItemDelegate
{
public:
    TLineHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};
