// TXGF, the value range dialog: a minimum and a maximum for the XP or GP search.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TRangeSpin;

// The value range dialog: a minimum and a maximum for the XP or GP search.
// Made once by the main window and hidden between uses, so the two bounds keep
// their last values and are shared by the XP and GP searches.
class TXGF : public QDialog
{
    Q_OBJECT
public:
    explicit TXGF(QWidget* parent = nullptr);

    QLabel* LMax;
    TRangeSpin* MaxVal;
    QLabel* LMin;
    TRangeSpin* MINVAL;
    QPushButton* OK;
    QPushButton* BitBtn1;

    // Captions the dialog for the XP search (true) or the GP search.
    void SetValueKind(bool isXP);
    // The range chosen, both bounds included.
    int Minimum() const;
    int Maximum() const;

    // "Only among the listed items": the filter narrows the list instead of
    // starting from the whole table.
    QCheckBox* AmongListedBox;
    void SetAmongListed(bool among);
    bool AmongListed() const;

public slots:
    void MINVALChange();
    void MaxValChange();
    // Hides the dialog and closes it accepted: the caller searches the range.
    void OKClick();
    // Closes the dialog; nothing is filtered.
    void BitBtn1Click();
    // Escape, and any other way out but OK, is the Cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};
