#include "SpinEdit.h"

#include <QLineEdit>

#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::textChanged);
}

std::int32_t TSpinEdit::ParseValue(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(v);
}

std::int32_t TSpinEdit::value() const
{
    return ParseValue(lineEdit()->text());
}

void TSpinEdit::setValue(std::int32_t value)
{
    lineEdit()->setText(QString::number(value));
}

void TSpinEdit::stepBy(int steps)
{
    // No bounds; a step past the 32-bit range stops at its end.
    const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * m_increment;
    const long long lo = std::numeric_limits<std::int32_t>::min();
    const long long hi = std::numeric_limits<std::int32_t>::max();
    setValue(static_cast<std::int32_t>(next < lo ? lo : (next > hi ? hi : next)));
    selectAll();
}

QValidator::State TSpinEdit::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString&) const
{
}
