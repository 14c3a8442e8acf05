// ZfxUndoAction: the defaults of an undo step, and the framework's type
// records of undo actions and repeat targets.
#include "platform/framework/ZfxUndoAction.h"

namespace qk {

ZFX_IMPL_ROOT_TYPE(ZfxUndoAction);
ZFX_IMPL_ROOT_TYPE(ZfxRepeatTarget);

ZfxUndoAction::~ZfxUndoAction() = default;

void ZfxUndoAction::Repeat(ZfxRepeatTarget&) {}

bool ZfxUndoAction::CanRepeat(ZfxRepeatTarget&) const
{
    return false;
}

bool ZfxUndoAction::Merge(ZfxUndoAction&)
{
    return false;
}

String ZfxUndoAction::GetComment() const
{
    return {};
}

String ZfxUndoAction::GetRepeatComment(ZfxRepeatTarget&) const
{
    return GetComment();
}

uint16_t ZfxUndoAction::GetId() const
{
    return 0;
}

} // namespace qk
