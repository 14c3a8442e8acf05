// MessBox: style decoding and execution through the interaction sink.
#include "platform/ui/MessBox.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

namespace qk {

// A null parent falls back to the application's default dialog parent. A style with none of the
// five button-set bits gets WB_OK, so a style holding only WB_DEF_* bits still shows an OK button.
MessBox::MessBox(Window* parent, WinBits style, const String& text, MessBoxKind kind)
    : m_parent(parent ? parent : Application::GetDefDialogParent()), m_style(style), m_text(text),
      m_kind(kind)
{
    if (!(m_style & (WB_OK | WB_OK_CANCEL | WB_YES_NO | WB_YES_NO_CANCEL | WB_RETRY_CANCEL)))
        m_style |= WB_OK;
}

// Explicit default bits are tested in the order CANCEL, RETRY, YES, NO; after that, the button set
// picks its first button. For example, WB_YES_NO_CANCEL | WB_DEF_CANCEL gives RET_CANCEL, and a
// bare WB_OK_CANCEL gives RET_OK.
short MessBox::GetDefaultResult() const
{
    if (m_style & WB_DEF_CANCEL)
        return RET_CANCEL;
    if (m_style & WB_DEF_RETRY)
        return RET_RETRY;
    if (m_style & WB_DEF_YES)
        return RET_YES;
    if (m_style & WB_DEF_NO)
        return RET_NO;
    if (m_style & (WB_YES_NO | WB_YES_NO_CANCEL))
        return RET_YES;
    if (m_style & WB_RETRY_CANCEL)
        return RET_RETRY;
    return RET_OK;
}

short MessBox::Execute()
{
    // Modal mode encloses the sink call, and its answer is returned unchanged.
    Application::EnterModalMode();
    const short r = InteractionSink::Get().ExecuteMessBox(*this);
    Application::LeaveModalMode();
    return r;
}

} // namespace qk
