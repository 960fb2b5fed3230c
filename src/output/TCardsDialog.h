// TCardsDialog, the cards dialog: the card size, paper, values, source and backs chosen, the first page previewed.
#pragma once

#include "catalogue/ItemRec.h"
#include "output/CardLayout.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Cards of the items it is given: one card per item (more for a long
// description), the first page shown as it will print. "Print" accepts the
// dialog; the window then prints with Options() and Paper().
class TCardsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCardsDialog(QWidget* parent = nullptr);

    // The items to print, in order; the preview is drawn again.
    void SetItems(std::vector<const TItemRec*> items);
    const std::vector<const TItemRec*>& CardItems() const { return m_items; }

    TCardOptions Options() const;
    TCardPaper Paper() const;

    QComboBox* CardSize;
    QComboBox* PaperSize;
    QCheckBox* ShowGP;
    QCheckBox* ShowXP;
    QCheckBox* ShowSource;
    QCheckBox* Backs;
    QRadioButton* BackName;
    QRadioButton* BackOwnText;
    QLineEdit* BackText;
    QLabel* Preview;
    QLabel* Summary;
    QPushButton* PrintButton;
    QPushButton* CancelButton;

public slots:
    void UpdatePreview();

private:
    std::vector<const TItemRec*> m_items;
};

// The paper the cards print on unless the user chooses another: the default
// printer's, else Letter where the system measures in inches, else A4.
TCardPaper DefaultCardPaper();

// Prints the items' cards: on the system's printer, or as a PDF file when
// there is none (as every print job of the program offers), proposed in
// `folder`. Tells the user what went wrong.
void PrintItemCards(QWidget* owner, const std::vector<const TItemRec*>& items, const TCardOptions& options,
                    TCardPaper paper, const QString& folder);
