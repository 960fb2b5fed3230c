// THoardDialog, the roll dialog: budget, count and seed in, the picks shown and handed back.
#pragma once

#include "catalogue/ItemTable.h"
#include "search/HoardRoll.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

// Rolls a hoard from the listed items: GP or XP, a typed budget, how many
// items at most (0: any), an optional seed to make a roll again, and whether
// items worth 0 may be drawn (not unless asked: they always fit). Shows
// the picks with their values, their total against the budget and the seed.
// "Show only these" accepts the dialog with the last roll's picks; any other
// way out rejects it. "Print cards" asks for the picks' cards and leaves the
// dialog open. The dialog changes nothing itself: the window reads
// Picks() after an accepted run.
class THoardDialog : public QDialog
{
    Q_OBJECT
public:
    explicit THoardDialog(QWidget* parent = nullptr);

    // The table and its listed items (table indices) the rolls pick from;
    // read at each roll. Also clears the last roll and the seed box, for a
    // fresh opening.
    void SetItems(const TItemTable* table, std::vector<int> listed);
    // The picks of the last roll (table indices, in the order drawn).
    const std::vector<int>& Picks() const { return m_hoard.Picks; }
    const THoard& LastHoard() const { return m_hoard; }

    QRadioButton* HoardGP;
    QRadioButton* HoardXP;
    QLineEdit* Budget;
    QSpinBox* Count;
    QLineEdit* Seed;
    QCheckBox* IncludeZero;
    QPushButton* RollButton;
    QPushButton* RollAgain;
    QPushButton* ShowOnly;
    QPushButton* PrintCards;
    QPushButton* CloseButton;
    QTreeWidget* PickList;
    QLabel* Summary;

signals:
    // "Print cards": the window prints the cards of the last roll's picks.
    void PrintCardsRequested();

public slots:
    // Rolls with the seed in the seed box, or a fresh one when it is empty.
    void RollClick();
    // Rolls with a fresh seed.
    void RollAgainClick();

private:
    void Roll(std::optional<std::uint64_t> seed);
    void Clear();

    const TItemTable* m_table = nullptr;
    std::vector<int> m_listed;
    THoard m_hoard;
};
