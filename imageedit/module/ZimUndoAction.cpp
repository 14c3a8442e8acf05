// ZimUndoAction: undo, redo and repeat go to the draw view shell's
// handlers for the document that recorded the step.
#include "imageedit/module/ZimUndoAction.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"

namespace zim {

ZFX_IMPL_TYPE(ZimUndoAction, qk::ZfxUndoAction);

ZimUndoAction::ZimUndoAction(ZimDrawDocShell* docShell, qk::String comment, qk::Graphic snapshot,
                             uint16_t repeatSlot)
    : m_docShell(docShell), m_comment(std::move(comment)), m_snapshot(std::move(snapshot)),
      m_repeatSlot(repeatSlot)
{
}

ZimUndoAction::~ZimUndoAction() = default;

void ZimUndoAction::Undo()
{
    if (m_docShell)
        ZimDrawViewShell::DoZimUndoRedo(*m_docShell, *this, true);
}

void ZimUndoAction::Redo()
{
    if (m_docShell)
        ZimDrawViewShell::DoZimUndoRedo(*m_docShell, *this, false);
}

void ZimUndoAction::Repeat(qk::ZfxRepeatTarget&)
{
    ZimDrawViewShell::DoZimRepeat(*this);
}

bool ZimUndoAction::CanRepeat(qk::ZfxRepeatTarget&) const
{
    return m_repeatSlot > 0;
}

} // namespace zim
