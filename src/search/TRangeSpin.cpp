#include "TRangeSpin.h"

#include <QKeyEvent>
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
    setKeyboardTracking(true);
    // The text shows the value; the arrows alone change it.
    lineEdit()->setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
}

void TRangeSpin::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        QSpinBox::keyPressEvent(event);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page keys would jump ten steps at once.
        event->ignore();
        return;
    default:
        // Tab, Enter and Escape still reach the dialog; typing changes nothing.
        QSpinBox::keyPressEvent(event);
        return;
    }
}

void TRangeSpin::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
