// TSpinEdit, the XP and GP number box: unbounded steps, and text that is not a number shown as such.
#pragma once

#include <QAbstractSpinBox>

#include <cstdint>

// A number box with up and down arrows that add or subtract a step without
// any bound. It reads numbers by the import's rules ("16,000", "16 000",
// "16,000 gp"). Whatever is typed stays in the box; while it holds text that
// is no number, its value stays the last number it held, and it shows so: an
// error colour and a hint that says what is kept. Escape puts that value back.
class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    std::int32_t value() const;
    void setValue(std::int32_t value);
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

    // The number in `text`, or 0 when it holds none.
    static std::int32_t ParseValue(const QString& text);
    // Whether the text is a number the box takes: a whole number in the
    // 32-bit range, with thousands separators and a unit word allowed.
    static bool IsNumber(const QString& text);
    // The number in `text`; false when it holds none.
    static bool ReadNumber(const QString& text, std::int32_t& value);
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowNumberState();

    int m_increment = 1;
    bool m_holdsNumber = true;
    std::int32_t m_lastNumber = 0; // the value while the text is no number
    QString m_ownHint; // the box's hint while it holds a number
};
