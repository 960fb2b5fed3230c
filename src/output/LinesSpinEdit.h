// TLinesSpinEdit, the print/save dialog's box for the blank lines between items.
#pragma once

#include <QSpinBox>

// The number box of the print/save dialog's blank lines between items: at
// most two characters may be typed, a typed value outside the range is
// brought into it, and a text that is not a number counts as the minimum.
class TLinesSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit TLinesSpinEdit(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    int valueFromText(const QString& text) const override;
};
