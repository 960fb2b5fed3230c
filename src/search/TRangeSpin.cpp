// The range bound's range and steps, a typed value taken only on Enter or leaving the box, and the wheel ignored.
#include "TRangeSpin.h"

#include <QLineEdit>
#include <QWheelEvent>

TRangeSpin::TRangeSpin(QWidget* parent)
    : QSpinBox(parent)
{
    setRange(Lowest, Highest);
    setSingleStep(Step);
    setValue(Lowest);
    setWrapping(false);
    setAccelerated(false);
    setKeyboardTracking(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
}

void TRangeSpin::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
