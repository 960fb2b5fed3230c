#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

// The change-kind dialog: a list of the seventeen kinds; choosing one (a
// click, or Enter on the line the arrow keys reached) sets the current item's
// kind and closes the dialog.
class TChange : public QDialog
{
    Q_OBJECT
public:
    explicit TChange(QWidget* parent = nullptr);

    QLabel* Label;
    QListWidget* ItemKindList;

public slots:
    void ItemKindListClick();
};
