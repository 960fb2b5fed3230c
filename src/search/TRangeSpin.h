#pragma once

#include <QSpinBox>

// A bound of the range dialog: whole numbers from 0 to 100000000, changed
// only in steps of 500, by its arrows or the Up and Down keys. Nothing can be
// typed into it; a step past either end stops at that end.
class TRangeSpin : public QSpinBox
{
    Q_OBJECT
public:
    static constexpr int Lowest = 0;
    static constexpr int Highest = 100000000;
    static constexpr int Step = 500;

    explicit TRangeSpin(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
