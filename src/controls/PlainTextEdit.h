// TPlainTextEdit, the program's multi-line text box: a clipboard offer without formats pastes nothing; Ctrl+Tab moves
// on.
#pragma once

#include <QPlainTextEdit>

// Qt 6.4's text control takes the first format of what the clipboard offers
// without looking whether there is one: a paste (Ctrl+V or a middle click)
// while the X session has nothing copied would end the program. This box
// takes such an offer as nothing to paste. Where Tab is typed as a
// character, Ctrl+Tab and Ctrl+Shift+Tab move the focus on and back.
class TPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
