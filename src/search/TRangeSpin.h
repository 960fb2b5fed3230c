// TRangeSpin, a bound of the range dialog: 0 to 100000000 in steps of 500.
#pragma once

#include <QSpinBox>

// A bound of the range dialog: whole numbers from 0 to 100000000. Its arrows
// and the Up and Down keys step by 500, Page Up and Page Down by ten steps; a
// step past either end stops at that end. A number typed into it, any value
// in the range, counts when Enter is pressed or the box is left, so that the
// other bound is not pulled along by each digit on the way.
class TRangeSpin : public QSpinBox
{
    Q_OBJECT
public:
    static constexpr int Lowest = 0;
    static constexpr int Highest = 100000000;
    static constexpr int Step = 500;

    explicit TRangeSpin(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
