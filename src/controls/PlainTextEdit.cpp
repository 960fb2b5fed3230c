// The multi-line text box's paste: an offer without formats pastes nothing.
#include "PlainTextEdit.h"

#include <QMimeData>

namespace {
bool HasFormats(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}
} // namespace

bool TPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return HasFormats(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (HasFormats(source))
        QPlainTextEdit::insertFromMimeData(source);
}
