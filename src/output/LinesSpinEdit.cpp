// The blank-lines box: two characters at most, values brought into range, the minimum for text.
#include "LinesSpinEdit.h"

#include <QLineEdit>

TLinesSpinEdit::TLinesSpinEdit(QWidget* parent)
    : QSpinBox(parent)
{
    lineEdit()->setMaxLength(2);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TLinesSpinEdit::validate(QString& input, int&) const
{
    // Any two characters are accepted as typed; the value is brought into
    // range when it is read.
    return input.size() <= 2 ? QValidator::Acceptable : QValidator::Invalid;
}

void TLinesSpinEdit::fixup(QString& input) const
{
    input = textFromValue(valueFromText(input));
}

int TLinesSpinEdit::valueFromText(const QString& text) const
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return minimum();
    return std::clamp(value, minimum(), maximum());
}
