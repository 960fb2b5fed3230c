// The list's history: every change to the item list as a step that can be undone and redone.
#pragma once

#include "ItemTable.h"
#include "UndoStack.h"
#include "files/FileFingerprint.h"

#include <QString>

#include <functional>
#include <vector>

// The file a list came from, as it was when read or last written.
struct TListFile
{
    QString Name;
    TFileFingerprint Print;
};

// What an undo or redo changed, for the windows to show.
struct TListChange
{
    int Index = -1; // the record to select and show; -1 for none
    bool WholeList = false; // records were added or taken away, or the list replaced
    bool FileChanged = false; // File() is another now (a load done or undone)
    // The table index the one record taken away had (a delete done, an add
    // undone), -1 for none: a window that lists it shows the record on the
    // line beside its line instead of Index.
    int Removed = -1;
};

// Every change to the item list, as steps that can be undone and redone. The
// window asks for a change here instead of making it: each call makes the
// change and records it as one step. The stack's clean state is "not changed
// since loaded or saved". The change callback tells of undo and redo only:
// whoever asks for a change shows its outcome.
class TListHistory
{
public:
    static constexpr int StepLimit = 500;

    explicit TListHistory(TItemTable& table);
    TListHistory(const TListHistory&) = delete;
    TListHistory& operator=(const TListHistory&) = delete;

    TUndoStack& Stack() { return m_stack; }
    TItemTable& Table() { return m_table; }
    // Called after every change, done, undone or redone.
    void SetOnChange(std::function<void(const TListChange&)> onChange) { m_onChange = std::move(onChange); }

    // A stored edit (name, values, kind, description, source): the record at
    // `index` becomes `after`. Nothing is recorded when nothing differs.
    void StoreItem(int index, const TItemRec& after);
    // The same, for an edit the record already holds (typed in place): the
    // step goes from `before` to the record as it is.
    void StoredEdit(int index, const TItemRec& before);
    // Appends a record; false when the table is full.
    bool AddItem(const TItemRec& item);
    void DeleteItem(int index);
    // A merging load: the records read from `file` are appended.
    void MergeItems(TItemTable added, const TListFile& file);
    // A replacing load: the list becomes `list`, read from `file`, unchanged.
    void ReplaceList(TItemTable list, const TListFile& file);

    bool IsChanged() const { return !m_stack.isClean(); }
    // The list is what its file holds now (saved there): not changed.
    void MarkSaved(const TListFile& file);
    // Starts afresh: no steps, not changed (a list opened at start-up).
    void Reset(const TListFile& file);

    // The file of the list as it stands (it follows undo and redo of loads).
    const TListFile& File() const { return m_file; }
    // How `path` was on disk when the list was last read from it or written
    // to it (a load, a merge, a save, since the last Reset), whatever was
    // undone since: what a save over it compares with. Null for a file the
    // list has not met.
    const TFileFingerprint* SeenPrint(const QString& path) const;

private:
    friend class THistoryStep;
    void Push(TUndoStep* step);
    void Changed(const TListChange& change);
    void SetFile(const TListFile& file);
    void Saw(const TListFile& file);

    TItemTable& m_table;
    TUndoStack m_stack;
    TListFile m_file;
    std::vector<TListFile> m_seen; // one for each file met, as last met
    std::function<void(const TListChange&)> m_onChange;
    bool m_pushing = false;
};
