// ZfxUndoManager: a document's undo and redo lists of a fixed depth, and the
// target its last step is repeated on.
//
// A new action clears the redo list; beyond the depth the oldest action is
// dropped. Undo moves the newest action to the redo list after it ran, Redo
// moves it back. An action may clear the manager while it runs; it still
// lands in the other list afterwards.
#pragma once

#include "platform/framework/ZfxUndoAction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class ZfxUndoManager {
public:
    explicit ZfxUndoManager(uint16_t depth = 20);
    ~ZfxUndoManager();
    ZfxUndoManager(const ZfxUndoManager&) = delete;
    ZfxUndoManager& operator=(const ZfxUndoManager&) = delete;

    [[nodiscard]] uint16_t GetMaxUndoActionCount() const { return m_depth; }
    void SetMaxUndoActionCount(uint16_t depth);

    // Adds `action` (owned); with `tryMerge` the newest action may absorb it.
    void AddUndoAction(std::unique_ptr<ZfxUndoAction> action, bool tryMerge = false);
    void Clear();

    [[nodiscard]] uint16_t GetUndoActionCount() const { return uint16_t(m_undo.size()); }
    [[nodiscard]] uint16_t GetRedoActionCount() const { return uint16_t(m_redo.size()); }
    // Comments and ids count from the newest action (0).
    [[nodiscard]] String GetUndoActionComment(uint16_t n = 0) const;
    [[nodiscard]] String GetRedoActionComment(uint16_t n = 0) const;
    [[nodiscard]] uint16_t GetUndoActionId(uint16_t n = 0) const;
    [[nodiscard]] const ZfxUndoAction* GetUndoAction(uint16_t n = 0) const;

    // Each answers whether a step ran.
    bool Undo(uint16_t count = 1);
    bool Redo(uint16_t count = 1);
    // Repeats the newest undo action on `target` (or on the registered
    // repeat target); false when there is none or it cannot be repeated.
    bool Repeat(ZfxRepeatTarget& target, uint16_t count = 1);
    bool Repeat(uint16_t count = 1);
    [[nodiscard]] bool CanRepeat(ZfxRepeatTarget& target) const;
    [[nodiscard]] String GetRepeatActionComment(ZfxRepeatTarget& target) const;

    // The target Repeat() uses (borrowed; its owner resets it before it dies).
    void SetRepeatTarget(ZfxRepeatTarget* target) { m_repeatTarget = target; }
    [[nodiscard]] ZfxRepeatTarget* GetRepeatTarget() const { return m_repeatTarget; }

private:
    uint16_t m_depth;
    std::vector<std::unique_ptr<ZfxUndoAction>> m_undo; // oldest first
    std::vector<std::unique_ptr<ZfxUndoAction>> m_redo; // oldest redo last
    ZfxRepeatTarget* m_repeatTarget = nullptr;
    uint32_t m_clearCount = 0; // tells Repeat whether the lists were cleared
};

} // namespace qk
