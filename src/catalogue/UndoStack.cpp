// Pushing, undoing and redoing steps, the step limit and the clean state.
#include "UndoStack.h"

TUndoStack::TUndoStack(QObject* parent)
    : QObject(parent)
{
}

TUndoStack::~TUndoStack() = default;

const TUndoStep* TUndoStack::step(int index) const
{
    // Any index outside the steps gives null. The stack still owns the step returned, so the
    // pointer lasts only until that step is dropped.
    return index >= 0 && index < count() ? m_steps[static_cast<std::size_t>(index)].get() : nullptr;
}

void TUndoStack::push(TUndoStep* raw)
{
    // Ownership is taken before redo() runs, so the step is freed even if redo() throws.
    std::unique_ptr<TUndoStep> step(raw);
    step->redo();
    m_steps.resize(static_cast<std::size_t>(m_index)); // what was undone is gone
    // The clean state lay among the steps just dropped: saved at 5, undone to 3, then a push
    // leaves no way back to 5.
    if (m_cleanIndex > m_index)
        m_cleanIndex = -1;
    m_steps.push_back(std::move(step));
    if (m_limit > 0 && count() > m_limit) {
        const int drop = count() - m_limit;
        m_steps.erase(m_steps.begin(), m_steps.begin() + drop);
        // Both indices shift with the dropped steps. With a limit of 3, index 3 and clean index 1,
        // a push drops one step: the index becomes 2, then 3 again below, and the clean index 0. A
        // clean index of 0 would become -1.
        m_index -= drop;
        if (m_cleanIndex != -1)
            m_cleanIndex = m_cleanIndex < drop ? -1 : m_cleanIndex - drop;
    }
    SetIndex(m_index + 1, false);
}

void TUndoStack::undo()
{
    if (!canUndo())
        return;
    m_steps[static_cast<std::size_t>(m_index - 1)]->undo();
    SetIndex(m_index - 1, false);
}

void TUndoStack::redo()
{
    if (!canRedo())
        return;
    m_steps[static_cast<std::size_t>(m_index)]->redo();
    SetIndex(m_index + 1, false);
}

void TUndoStack::clear()
{
    // Read before the reset; the signals go out only once all fields hold their new values.
    const bool wasClean = isClean();
    m_steps.clear();
    const bool moved = m_index != 0;
    m_index = 0;
    m_cleanIndex = 0;
    if (moved)
        emit indexChanged(0);
    if (!wasClean)
        emit cleanChanged(true);
}

void TUndoStack::setClean()
{
    SetIndex(m_index, true);
}

void TUndoStack::setUndoLimit(int limit)
{
    if (m_steps.empty())
        m_limit = limit;
}

void TUndoStack::SetIndex(int index, bool clean)
{
    const bool wasClean = isClean();
    if (index != m_index) {
        m_index = index;
        emit indexChanged(m_index);
    }
    if (clean)
        m_cleanIndex = m_index;
    const bool nowClean = isClean();
    if (nowClean != wasClean)
        emit cleanChanged(nowClean);
}
