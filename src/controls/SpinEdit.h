#pragma once

#include <QAbstractSpinBox>

#include <cstdint>

// A number box with up and down arrows that add or subtract a step without
// any bound. Whatever is typed stays in the box; text that is not a whole
// number in the 32-bit range counts as 0.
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

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void textChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    int m_increment = 1;
};
