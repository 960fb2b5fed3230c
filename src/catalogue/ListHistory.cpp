// The list's history steps (store, add, delete, merge, replace) and the stack that keeps them.
#include "ListHistory.h"

#include "Catalogue.h"

#include <QFileInfo>

#include <memory>

// One step. Records are kept by value: a step never points into the table,
// whose records come and go as other steps are undone and redone.
class THistoryStep : public TUndoStep
{
public:
    explicit THistoryStep(TListHistory& history)
        : m_history(history)
    {
    }

protected:
    // The steps reach the history's private members through these helpers: TListHistory befriends
    // this class, and friendship does not pass to derived classes.
    TItemTable& Table() { return m_history.m_table; }
    void Changed(const TListChange& change) { m_history.Changed(change); }
    void SetFile(const TListFile& file) { m_history.SetFile(file); }
    const TListFile& File() const { return m_history.m_file; }

private:
    // Stays valid for the step's life, because the stack that owns the step is a member of this
    // history.
    TListHistory& m_history;
};

namespace {

class TStoreStep final : public THistoryStep
{
public:
    TStoreStep(TListHistory& history, int index, const TItemRec& before, const TItemRec& after)
        : THistoryStep(history)
        , m_index(index)
        , m_before(before)
        , m_after(after)
    {
        setText(QStringLiteral("Edit"));
    }
    void redo() override { Put(m_after); }
    void undo() override { Put(m_before); }

private:
    void Put(const TItemRec& item)
    {
        // What is shown stays as the list shows it now.
        const bool shown = Table()[m_index].Shown;
        Table()[m_index] = item;
        Table()[m_index].Shown = shown;
        // Neither flag is set: an edit leaves the number of records and the list's file as they
        // were.
        Changed({m_index, false, false});
    }
    int m_index;
    TItemRec m_before;
    TItemRec m_after;
};

class TAddStep final : public THistoryStep
{
public:
    TAddStep(TListHistory& history, int index, const TItemRec& item)
        : THistoryStep(history)
        , m_index(index)
        , m_item(item)
    {
        setText(QStringLiteral("Add"));
    }
    void redo() override
    {
        Table().Insert(m_index, std::make_unique<TItemRec>(m_item));
        Changed({m_index, true, false});
    }
    void undo() override
    {
        Table().Delete(m_index);
        Changed({m_index > 0 ? m_index - 1 : (Table().IsEmpty() ? -1 : 0), true, false, m_index});
    }

private:
    int m_index;
    TItemRec m_item;
};

class TDeleteStep final : public THistoryStep
{
public:
    TDeleteStep(TListHistory& history, int index)
        : THistoryStep(history)
        , m_index(index)
        , m_item(history.Table()[index])
    {
        setText(QStringLiteral("Delete"));
    }
    void redo() override
    {
        Table().Delete(m_index);
        const int next = m_index < Table().Count() ? m_index : Table().Count() - 1;
        Changed({next, true, false, m_index});
    }
    void undo() override
    {
        Table().Insert(m_index, std::make_unique<TItemRec>(m_item));
        Changed({m_index, true, false});
    }

private:
    int m_index;
    TItemRec m_item;
};

class TMergeStep final : public THistoryStep
{
public:
    TMergeStep(TListHistory& history, TItemTable added, const TListFile& file)
        : THistoryStep(history)
        , m_added(std::move(added))
        , m_fileBefore(history.File())
        , m_fileAfter(file)
    {
        setText(QStringLiteral("Merge"));
    }
    // The records go back and forth between the step and the table, never
    // copied: a merge costs no second copy of what it added.
    void redo() override
    {
        m_first = Table().Count();
        m_count = Table().MoveAppend(m_added);
        SetFile(m_fileAfter);
        Changed({m_count == 0 ? -1 : m_first, true, true});
    }
    void undo() override
    {
        m_added = Table().TakeFrom(Table().Count() - m_count);
        // A redo lists them again, as the merge itself did.
        for (int i = 0; i < m_added.Count(); ++i)
            m_added[i].Shown = true;
        SetFile(m_fileBefore);
        Changed({Table().IsEmpty() ? -1 : 0, true, true});
    }

private:
    TItemTable m_added; // the records while the merge is undone
    TListFile m_fileBefore;
    TListFile m_fileAfter;
    int m_first = 0;
    int m_count = 0; // records the last redo added
};

class TReplaceStep final : public THistoryStep
{
public:
    TReplaceStep(TListHistory& history, TItemTable list, const TListFile& file)
        : THistoryStep(history)
        , m_other(std::move(list))
        , m_otherFile(file)
    {
        setText(QStringLiteral("Open"));
    }
    // Redo and undo alike trade the list held here for the table's.
    void redo() override { Trade(); }
    void undo() override { Trade(); }

private:
    // With list A of file a in the table and B of file b held here, one trade leaves B and b in
    // force and A and a held; the next one reverses that. The swap exchanges the vectors without
    // copying records.
    void Trade()
    {
        Table().Swap(m_other);
        // Must be a copy: File() refers to the member that SetFile overwrites on the next line.
        const TListFile file = File();
        SetFile(m_otherFile);
        m_otherFile = file;
        Changed({Table().IsEmpty() ? -1 : 0, true, true});
    }
    TItemTable m_other;
    TListFile m_otherFile;
};

} // namespace

TListHistory::TListHistory(TItemTable& table)
    : m_table(table)
{
    // Qt accepts a limit only while the stack is empty, hence here. Past 500 steps the oldest are
    // dropped and can't be undone.
    m_stack.setUndoLimit(StepLimit);
}

void TListHistory::StoreItem(int index, const TItemRec& after)
{
    if (index < 0 || index >= m_table.Count())
        return;
    TItemRec before = m_table[index];
    TItemRec compared = after;
    // Shown is evened out before comparing, so a record that differs only in being shown makes no
    // step.
    compared.Shown = before.Shown;
    if (compared == before)
        return;
    Push(new TStoreStep(*this, index, before, after));
}

void TListHistory::StoredEdit(int index, const TItemRec& before)
{
    if (index < 0 || index >= m_table.Count())
        return;
    TItemRec compared = before;
    compared.Shown = m_table[index].Shown;
    if (compared == m_table[index])
        return;
    // The table already holds the edit, so the redo run by the push writes the same values again;
    // the step matters for its before state.
    Push(new TStoreStep(*this, index, before, m_table[index]));
}

bool TListHistory::AddItem(const TItemRec& item)
{
    if (m_table.IsFull())
        return false;
    // Count() as the index makes the insert an append. The check for a full table comes first
    // because the step ignores Insert's result.
    Push(new TAddStep(*this, m_table.Count(), item));
    return true;
}

void TListHistory::DeleteItem(int index)
{
    if (index < 0 || index >= m_table.Count())
        return;
    Push(new TDeleteStep(*this, index));
}

void TListHistory::MergeItems(TItemTable added, const TListFile& file)
{
    Saw(file);
    // Items added from another file: the list keeps its own file.
    Push(new TMergeStep(*this, std::move(added), m_file));
}

void TListHistory::ReplaceList(TItemTable list, const TListFile& file)
{
    Saw(file);
    Push(new TReplaceStep(*this, std::move(list), file));
    // Must follow the push, so that the clean mark lies after the replacing step. Undoing that
    // step then makes IsChanged true, even if the earlier list had been saved.
    m_stack.setClean();
}

void TListHistory::MarkSaved(const TListFile& file)
{
    Saw(file);
    m_file = file;
    m_stack.setClean();
}

void TListHistory::Reset(const TListFile& file)
{
    m_stack.clear();
    // Cleared before Saw, which then puts in the opened file as the only entry, or none if it has
    // no name.
    m_seen.clear();
    Saw(file);
    m_file = file;
    m_stack.setClean();
}

void TListHistory::Saw(const TListFile& file)
{
    if (file.Name.isEmpty())
        return;
    // QFileInfo compares the files rather than the text, so two spellings of an existing file's
    // path share one entry, and the latest fingerprint replaces the older.
    for (TListFile& seen : m_seen)
        if (QFileInfo(seen.Name) == QFileInfo(file.Name)) {
            seen = file;
            return;
        }
    m_seen.push_back(file);
}

// The pointer leads into m_seen, so a later load, save or Reset can leave it dangling; use it
// before any of these.
const TFileFingerprint* TListHistory::SeenPrint(const QString& path) const
{
    for (const TListFile& seen : m_seen)
        if (QFileInfo(seen.Name) == QFileInfo(path))
            return &seen.Print;
    return nullptr;
}

void TListHistory::Push(TUndoStep* step)
{
    // The first redo makes the change asked for: the caller shows it.
    m_pushing = true;
    m_stack.push(step);
    m_pushing = false;
}

void TListHistory::Changed(const TListChange& change)
{
    if (m_onChange && !m_pushing)
        m_onChange(change);
}

void TListHistory::SetFile(const TListFile& file)
{
    m_file = file;
}
