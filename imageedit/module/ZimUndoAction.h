// ZimUndoAction: the editor's one undo step. Pixel operations keep their
// previous pixels in the engine image's own undo buffers (the snapshot is
// empty); pasting and the bitmap mask keep the previous picture as the
// snapshot. The step acts on the document that recorded it, whichever view
// is active when it is undone.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/framework/ZfxUndoAction.h"

#include <cstdint>

namespace zim {

class ZimDrawDocShell;

class ZimUndoAction : public qk::ZfxUndoAction {
public:
    // `repeatSlot` 0: the step cannot be repeated.
    ZimUndoAction(ZimDrawDocShell* docShell, qk::String comment, qk::Graphic snapshot,
                  uint16_t repeatSlot);
    ~ZimUndoAction() override;
    ZFX_DECL_TYPE()

    void Undo() override;
    void Redo() override;
    void Repeat(qk::ZfxRepeatTarget& target) override;
    [[nodiscard]] bool CanRepeat(qk::ZfxRepeatTarget& target) const override;
    [[nodiscard]] qk::String GetComment() const override { return m_comment; }
    [[nodiscard]] qk::String GetRepeatComment(qk::ZfxRepeatTarget&) const override
    {
        return m_comment;
    }

    [[nodiscard]] const qk::Graphic& GetSnapshot() const { return m_snapshot; }
    void SetSnapshot(qk::Graphic snapshot) { m_snapshot = std::move(snapshot); }
    [[nodiscard]] uint16_t GetRepeatSlot() const { return m_repeatSlot; }
    [[nodiscard]] ZimDrawDocShell* GetDocShell() const { return m_docShell; }
    // The step processed the mask too (its undo takes the mask back as well).
    [[nodiscard]] bool IsMaskStep() const { return m_maskStep; }
    void SetMaskStep(bool mask) { m_maskStep = mask; }

private:
    ZimDrawDocShell* m_docShell; // borrowed: the shell owns the manager holding this step
    qk::String m_comment;
    qk::Graphic m_snapshot;
    uint16_t m_repeatSlot;
    bool m_maskStep = false;
};

} // namespace zim
