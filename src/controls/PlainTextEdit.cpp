// The multi-line text box's paste: an offer without formats pastes nothing.
#include "PlainTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>

namespace {
bool HasFormats(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}
} // namespace

void TPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (control && !tabChangesFocus() && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        // The text edit's own step refuses while it takes Tab: the window's chain.
        QWidget::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool TPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return HasFormats(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (HasFormats(source))
        QPlainTextEdit::insertFromMimeData(source);
}
