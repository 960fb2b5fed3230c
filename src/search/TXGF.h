#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TRangeSpin;

// The value range dialog: a minimum and a maximum for the XP or GP search.
// Created once at start-up and hidden between uses, so the two bounds keep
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

public slots:
    void MINVALChange();
    void MaxValChange();
    // Hides the dialog, filters the table by the range, closes the dialog.
    void OKClick();
    // Closes the dialog; nothing is filtered.
    void BitBtn1Click();
    // Escape, and any other way out but OK, is the Cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TXGF* XGF;
// Which value the range dialog filters on: true for XP, false for GP. Set
// each time the dialog opens.
extern bool RangeIsXP;

// Sets RangeIsXP and the caption, runs the dialog modally and returns when it
// has closed. The OK button does the filtering itself.
void OpenRangeSearch(bool isXP);
