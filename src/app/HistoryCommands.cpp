// The main window's undo and redo, and what keeps the recovery copy and the file's lock in step with the list.
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/ListHistory.h"
#include "controls/MessageBox.h"
#include "controls/SpinEdit.h"
#include "files/DataFile.h"
#include "files/FileLock.h"
#include "files/OpenFile.h"
#include "files/RecoveryKeeper.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <vector>

namespace {

enum class TUndoKey { None, Undo, Redo };

TUndoKey UndoKeyOf(const QKeyEvent* key)
{
    const QKeyCombination combination = key->keyCombination();
    if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z))
        return TUndoKey::Undo;
    if (combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)
        || combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
        return TUndoKey::Redo;
    return TUndoKey::None;
}

} // namespace

void TIList::CreateHistoryActions()
{
    // Window-wide keys; no button of the top bar is added or changed.
    m_undoAction = new QAction(QStringLiteral("Undo"), this);
    m_undoAction->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Z));
    m_undoAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_undoAction, &QAction::triggered, this, &TIList::UndoClick);
    addAction(m_undoAction);
    m_redoAction = new QAction(QStringLiteral("Redo"), this);
    m_redoAction->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z),
                                QKeySequence(Qt::ControlModifier | Qt::Key_Y)});
    m_redoAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_redoAction, &QAction::triggered, this, &TIList::RedoClick);
    addAction(m_redoAction);
    for (QWidget* box : {static_cast<QWidget*>(IName), static_cast<QWidget*>(Page), static_cast<QWidget*>(Desc),
                         static_cast<QWidget*>(XP), static_cast<QWidget*>(GP)})
        box->installEventFilter(this);

    TListHistory& history = m_catalogue.History();
    history.SetOnChange([this](const TListChange& change) { ShowChange(change); });
    connect(&history.Stack(), &TUndoStack::indexChanged, this, [this] { ListChanged(); });
}

bool TIList::IsUndoKeyForTheList(QObject* watched, const QKeyEvent* key) const
{
    const TUndoKey which = UndoKeyOf(key);
    if (which == TUndoKey::None)
        return false;
    const bool undo = which == TUndoKey::Undo;
    if (watched == Desc)
        return !(undo ? Desc->document()->isUndoAvailable() : Desc->document()->isRedoAvailable());
    const QLineEdit* line = qobject_cast<const QLineEdit*>(watched);
    if (!line && watched)
        line = watched->findChild<QLineEdit*>(); // a spin box's text
    if (!line)
        return false;
    return !(undo ? line->isUndoAvailable() : line->isRedoAvailable());
}

void TIList::StoreEdit()
{
    if (!m_catalogue.EditorReady || !m_editBefore || m_editIndex != m_catalogue.CurrentItem
        || m_catalogue.CurrentItem < 0 || m_catalogue.CurrentItem >= m_catalogue.ItemCount())
        return;
    CommitFields();
    RefuseDoubleName();
    CommitDescription();
    m_catalogue.History().StoredEdit(m_catalogue.CurrentItem, *m_editBefore);
    m_editBefore = m_catalogue.Items[m_catalogue.CurrentItem];
    m_catalogue.SetEditPending(false);
    ListChanged();
}

void TIList::UndoClick()
{
    StoreEdit(); // typing not yet stored is the first thing undone
    m_catalogue.History().Stack().undo();
    ListChanged();
}

void TIList::RedoClick()
{
    StoreEdit();
    m_catalogue.History().Stack().redo();
    ListChanged();
}

void TIList::ShowChange(const TListChange& change)
{
    // A list that came from no file (a new one) keeps the name proposed for it.
    if (change.FileChanged && !m_catalogue.History().File().Name.isEmpty()) {
        m_catalogue.CurrentFileName = m_catalogue.History().File().Name;
        SetListFile(m_catalogue.CurrentFileName);
    }
    // A record taken away: the one listed beside it is shown.
    if (change.Removed >= 0)
        if (const int neighbour = NeighbourOfRemoved(change.Removed);
            neighbour >= 0 && neighbour < m_catalogue.ItemCount()) {
            RefreshKeepingItem(neighbour);
            return;
        }
    const int index = change.Index;
    if (index < 0 || index >= m_catalogue.ItemCount()) {
        RefreshItemList(0);
        return;
    }
    // An edit undone or redone is seen: its record is listed again should a
    // search or filter have hidden it since. A record chosen only as the
    // neighbour of one taken away stays hidden, and the first listed line is
    // shown instead: the editor never shows a record that no line stands for.
    if (!change.WholeList)
        m_catalogue.Items[index].Shown = true;
    RefreshKeepingItem(index);
}

void TIList::ListChanged()
{
    if (!m_recovery)
        return; // still being made
    m_catalogue.NotifyTableChanged(); // the caption's mark follows undo and redo too
    if (m_catalogue.TableChanged()) {
        m_recovery->Touch();
        if (!m_catalogue.CurrentFileName.isEmpty())
            m_lock->Hold(m_catalogue.CurrentFileName);
    } else {
        m_recovery->Discard();
        m_lock->Release();
    }
}

TListSnapshot TIList::RecoverySnapshot() const
{
    TListSnapshot copy = m_recovery->Copy().TakeSpare();
    copy.Retake(m_catalogue.Items);
    if (!m_catalogue.EditorReady || m_catalogue.CurrentItem < 0 || m_catalogue.CurrentItem >= copy.Count())
        return copy;
    // The source and the description being typed join their record only
    // when the editor is left; the copy takes them as they stand.
    if (Page->isModified())
        copy.SetSource(m_catalogue.CurrentItem, UnicodeToAnsi(Page->text()));
    if (Desc->document()->isModified())
        copy.SetDesc(m_catalogue.CurrentItem, MemoDescription().Block);
    return copy;
}

bool TIList::AcceptDataRead(const TOpenResult& read)
{
    return MessageBox::Ask(this, QStringLiteral("Confirm"), NotDataFileQuestion(read.Path, read.Damaged, read.Blocks),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void TIList::NoticeFileInUse(const QString& path)
{
    if (const std::int64_t pid = m_lock->HolderOf(path))
        MessageBox::Warning(this, FileInUseMessage(path, pid));
}
