// ZfxUndoAction: one step a document can take back, do again and, where it
// makes sense, repeat on another target.
#pragma once

#include "platform/framework/ZfxRepeatTarget.h"
#include "platform/framework/ZfxType.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ZfxUndoAction {
public:
    virtual ~ZfxUndoAction();
    ZFX_DECL_ROOT_TYPE()

    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The default does nothing; CanRepeat says whether Repeat means anything.
    virtual void Repeat(ZfxRepeatTarget& target);
    [[nodiscard]] virtual bool CanRepeat(ZfxRepeatTarget& target) const;
    // True when `next` was folded into this action (the manager then drops
    // it); the default merges nothing.
    virtual bool Merge(ZfxUndoAction& next);

    [[nodiscard]] virtual String GetComment() const;
    [[nodiscard]] virtual String GetRepeatComment(ZfxRepeatTarget& target) const;
    [[nodiscard]] virtual uint16_t GetId() const;
};

} // namespace qk
