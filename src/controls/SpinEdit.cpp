// The number box's parsing, its steps and the error colour and hint while it holds no number.
#include "SpinEdit.h"

#include "files/ValueText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include <limits>

// Keeps a number box's text and its value apart: each change of the text runs ShowNumberState,
// which stores the number if there is one and otherwise leaves the last one for value(). setValue
// only writes the text and relies on that signal to update the value. ShowNumberState is connected
// before the box's own textChanged, so a listener that calls value() gets the new number.
TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::ShowNumberState);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::textChanged);
}

bool TSpinEdit::ReadNumber(const QString& text, std::int32_t& value)
{
    // The import's rules, so that a value reads the same typed or imported.
    const QByteArray utf8 = text.toUtf8();
    const TValueText read = ParseValueText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (read.Has(ValueNoNumber) || read.Has(ValueOutOfRange))
        return false;
    value = read.Value;
    return true;
}

bool TSpinEdit::IsNumber(const QString& text)
{
    std::int32_t value = 0;
    return ReadNumber(text, value);
}

std::int32_t TSpinEdit::ParseValue(const QString& text)
{
    std::int32_t value = 0;
    return ReadNumber(text, value) ? value : 0;
}

QString TSpinEdit::NotANumberHint()
{
    return QStringLiteral("This is not a number, so the item keeps the value it had. Type a whole number, such as "
                          "1500 or 16,000 gp; Escape puts the kept value back.");
}

QColor TSpinEdit::ErrorColour()
{
    return QColor(0xff, 0xd0, 0xd0);
}

void TSpinEdit::ShowNumberState()
{
    std::int32_t read = 0;
    const bool number = ReadNumber(lineEdit()->text(), read);
    if (number)
        m_lastNumber = read;
    // Colour and hint change only when the state flips. Without this return, a second wrong
    // keystroke would save the error hint as the box's own.
    if (number == m_holdsNumber)
        return;
    m_holdsNumber = number;
    if (!number)
        m_ownHint = toolTip();
    QPalette p = lineEdit()->palette();
    // The base colour comes from the box's own palette, since the line edit's still holds the
    // error colour.
    if (number)
        p.setBrush(QPalette::Base, palette().brush(QPalette::Base));
    else
        p.setColor(QPalette::Base, ErrorColour());
    lineEdit()->setPalette(p);
    setToolTip(number ? m_ownHint : NotANumberHint());
    // A screen reader hears the same as the balloon shows.
    setAccessibleDescription(number ? QString() : NotANumberHint());
}

std::int32_t TSpinEdit::value() const
{
    return m_lastNumber;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_holdsNumber) {
        // Writing the kept number makes the text valid again, which clears the colour and hint
        // through ShowNumberState.
        setValue(m_lastNumber);
        selectAll();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::setValue(std::int32_t value)
{
    lineEdit()->setText(QString::number(value));
}

void TSpinEdit::stepBy(int steps)
{
    // No bounds; a step past the 32-bit range stops at its end.
    const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * m_increment;
    // The sum is made in 64 bits, so it can be compared before narrowing: 2147483647 plus a step
    // of 1 gives 2147483648 and is set back to 2147483647.
    const long long lo = std::numeric_limits<std::int32_t>::min();
    const long long hi = std::numeric_limits<std::int32_t>::max();
    setValue(static_cast<std::int32_t>(next < lo ? lo : (next > hi ? hi : next)));
    selectAll();
}

QValidator::State TSpinEdit::validate(QString&, int&) const
{
    // Every text is acceptable, so the base class never rejects a keystroke; ShowNumberState marks
    // wrong text instead.
    return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString&) const { }
