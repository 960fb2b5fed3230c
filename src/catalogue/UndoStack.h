// The undo stack of the list's history: steps that can be undone and redone, a limit, and the clean state.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// One change that can be undone and redone.
class TUndoStep
{
public:
    virtual ~TUndoStep() = default;
    virtual void redo() = 0;
    virtual void undo() = 0;
    void setText(const QString& text) { m_text = text; }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The steps done and undone, oldest first; index() steps are done. The clean
// state marks one index as "as saved" (-1: an index no undo or redo reaches
// again). At most undoLimit() steps are kept: the oldest go first. The
// interface is Qt's undo stack's, which lives with the windows.
class TUndoStack : public QObject
{
    Q_OBJECT
public:
    explicit TUndoStack(QObject* parent = nullptr);
    ~TUndoStack() override;

    // Does the step and takes it; the steps undone before are dropped.
    void push(TUndoStep* step);
    void undo();
    void redo();
    // Drops every step: nothing to undo, clean.
    void clear();

    int count() const { return static_cast<int>(m_steps.size()); }
    int index() const { return m_index; }
    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < count(); }
    const TUndoStep* step(int index) const;

    void setClean();
    bool isClean() const { return m_cleanIndex == m_index; }
    int cleanIndex() const { return m_cleanIndex; }

    // Takes effect on an empty stack only; 0 is no limit.
    void setUndoLimit(int limit);
    int undoLimit() const { return m_limit; }

signals:
    void indexChanged(int index);
    void cleanChanged(bool clean);

private:
    void SetIndex(int index, bool clean);

    std::vector<std::unique_ptr<TUndoStep>> m_steps;
    int m_index = 0;
    int m_cleanIndex = 0;
    int m_limit = 0;
};
