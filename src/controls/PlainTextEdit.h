// TPlainTextEdit, the program's multi-line text box: a plain text edit that a clipboard offer without formats leaves alone.
#pragma once

#include <QPlainTextEdit>

// Qt 6.4's text control takes the first format of what the clipboard offers
// without looking whether there is one: a paste (Ctrl+V or a middle click)
// while the X session has nothing copied would end the program. This box
// takes such an offer as nothing to paste.
class TPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
