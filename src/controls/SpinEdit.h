// TSpinEdit, the XP and GP number box: unbounded steps, and text that is not a number shown as such.
#pragma once

#include <QAbstractSpinBox>

#include <cstdint>

// A number box with up and down arrows that add or subtract a step without
// any bound. Whatever is typed stays in the box; text that is not a whole
// number in the 32-bit range counts as 0, and while the box holds such text
// it shows so: an error colour and a hint that says what is stored.
class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    std::int32_t value() const;
    void setValue(std::int32_t value);
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

    static std::int32_t ParseValue(const QString& text);
    // Whether the text is a whole number in the 32-bit range.
    static bool IsNumber(const QString& text);
    bool holdsNumber() const { return m_holdsNumber; }
    // The hint shown while the text is not a number.
    static QString NotANumberHint();
    // The colour behind text that is not a number.
    static QColor ErrorColour();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void textChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    void ShowNumberState();

    int m_increment = 1;
    bool m_holdsNumber = true;
    QString m_ownHint; // the box's hint while it holds a number
};
