// TChange, the change-kind dialog: the seventeen kinds in a list, the chosen one handed back to the caller.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

// The change-kind dialog: a list of the seventeen kinds; choosing one (a
// click, or Enter on the line the arrow keys reached) closes the dialog, and
// the caller gives the item the kind chosen.
class TChange : public QDialog
{
    Q_OBJECT
public:
    explicit TChange(QWidget* parent = nullptr);

    QLabel* Label;
    QListWidget* ItemKindList;

    // The kind chosen, or -1 while none is.
    int ChosenKind() const { return m_chosen; }

public slots:
    void ItemKindListClick();

private:
    int m_chosen = -1;
};
