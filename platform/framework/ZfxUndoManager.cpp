// ZfxUndoManager: the two lists.
// Invariants: m_undo.size() <= m_depth; an action is in at most one list
// (the one running is in none).
#include "platform/framework/ZfxUndoManager.h"

#include <algorithm>

namespace qk {

// Keeps the undo and redo lists as vectors of owned actions with the newest at the back, and moves
// each action from one list to the other as it is undone or redone. Adding an action empties the
// redo list. AddUndoAction, Redo and Repeat each trim the oldest entries from the front until the
// depth holds. Repeat takes the newest action out while it runs and uses the clear counter to
// decide whether to put it back. The lookups count back from the newest action and give an empty
// value for an index out of range.
ZfxUndoManager::ZfxUndoManager(uint16_t depth) : m_depth(depth) {}

ZfxUndoManager::~ZfxUndoManager() = default;

// Lowering the depth drops the oldest actions. For example, five actions at depth 3 leave the
// newest three, and depth 0 empties the list. Raising the depth drops nothing.
void ZfxUndoManager::SetMaxUndoActionCount(uint16_t depth)
{
    m_depth = depth;
    while (m_undo.size() > m_depth)
        m_undo.erase(m_undo.begin());
}

void ZfxUndoManager::AddUndoAction(std::unique_ptr<ZfxUndoAction> action, bool tryMerge)
{
    // A null action is ignored and leaves the redo list untouched.
    if (!action)
        return;
    // The redo list is cleared before the merge is tried, so a merged action also ends the redo
    // history.
    m_redo.clear();
    if (tryMerge && !m_undo.empty() && m_undo.back()->Merge(*action))
        return;
    // At depth 0 nothing is kept, and the action is destroyed when the parameter goes out of
    // scope.
    if (m_depth == 0)
        return;
    m_undo.push_back(std::move(action));
    while (m_undo.size() > m_depth)
        m_undo.erase(m_undo.begin());
}

void ZfxUndoManager::Clear()
{
    // The counter lets a Repeat in progress see that its saved index no longer refers to these
    // lists.
    ++m_clearCount;
    m_undo.clear();
    m_redo.clear();
}

String ZfxUndoManager::GetUndoActionComment(uint16_t n) const
{
    // With three actions, n = 0 reads index 2, n = 2 reads index 0, and n = 3 gives an empty
    // String.
    return n < m_undo.size() ? m_undo[m_undo.size() - 1 - n]->GetComment() : String();
}

String ZfxUndoManager::GetRedoActionComment(uint16_t n) const
{
    return n < m_redo.size() ? m_redo[m_redo.size() - 1 - n]->GetComment() : String();
}

uint16_t ZfxUndoManager::GetUndoActionId(uint16_t n) const
{
    return n < m_undo.size() ? m_undo[m_undo.size() - 1 - n]->GetId() : 0;
}

const ZfxUndoAction* ZfxUndoManager::GetUndoAction(uint16_t n) const
{
    return n < m_undo.size() ? m_undo[m_undo.size() - 1 - n].get() : nullptr;
}

bool ZfxUndoManager::Undo(uint16_t count)
{
    bool done = false;
    // The loop stops early when the list runs out, so a count of 0 runs nothing and returns false.
    while (count-- && !m_undo.empty()) {
        std::unique_ptr<ZfxUndoAction> action = std::move(m_undo.back());
        m_undo.pop_back();
        action->Undo();
        m_redo.push_back(std::move(action));
        done = true;
    }
    return done;
}

bool ZfxUndoManager::Redo(uint16_t count)
{
    bool done = false;
    while (count-- && !m_redo.empty()) {
        std::unique_ptr<ZfxUndoAction> action = std::move(m_redo.back());
        m_redo.pop_back();
        action->Redo();
        m_undo.push_back(std::move(action));
        // The depth may have been lowered since the action was undone, so the undo list is trimmed
        // here as well.
        while (m_undo.size() > m_depth)
            m_undo.erase(m_undo.begin());
        done = true;
    }
    return done;
}

bool ZfxUndoManager::Repeat(ZfxRepeatTarget& target, uint16_t count)
{
    // CanRepeat has already ensured the undo list is not empty, so the index below cannot
    // underflow.
    if (!CanRepeat(target))
        return false;
    // The action is held here while it repeats: what it runs may add
    // actions or clear the manager. It goes back below what was added,
    // unless the manager was cleared meanwhile.
    const size_t index = m_undo.size() - 1;
    const uint32_t generation = m_clearCount;
    std::unique_ptr<ZfxUndoAction> action = std::move(m_undo.back());
    m_undo.pop_back();
    while (count--)
        action->Repeat(target);
    // After a Clear the action is destroyed here rather than being put back into the emptied
    // lists.
    if (generation == m_clearCount) {
        // std::min clamps the position when actions were removed during the repeat. For example, a
        // saved index of 4 with 2 actions left inserts at 2, which is the back.
        m_undo.insert(m_undo.begin() + long(std::min(index, m_undo.size())), std::move(action));
        while (m_undo.size() > m_depth)
            m_undo.erase(m_undo.begin());
    }
    return true;
}

bool ZfxUndoManager::Repeat(uint16_t count)
{
    // Without a registered target this returns false and leaves both lists alone.
    return m_repeatTarget && Repeat(*m_repeatTarget, count);
}

bool ZfxUndoManager::CanRepeat(ZfxRepeatTarget& target) const
{
    return !m_undo.empty() && m_undo.back()->CanRepeat(target);
}

String ZfxUndoManager::GetRepeatActionComment(ZfxRepeatTarget& target) const
{
    return m_undo.empty() ? String() : m_undo.back()->GetRepeatComment(target);
}

} // namespace qk
