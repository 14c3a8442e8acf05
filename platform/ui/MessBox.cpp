// MessBox: style decoding and execution through the interaction sink.
#include "platform/ui/MessBox.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

namespace qk {

MessBox::MessBox(Window* parent, WinBits style, const String& text, MessBoxKind kind)
    : parent_(parent ? parent : Application::GetDefDialogParent()), style_(style), text_(text),
      kind_(kind)
{
    if (!(style_ & (WB_OK | WB_OK_CANCEL | WB_YES_NO | WB_YES_NO_CANCEL | WB_RETRY_CANCEL)))
        style_ |= WB_OK;
}

short MessBox::GetDefaultResult() const
{
    if (style_ & WB_DEF_CANCEL)
        return RET_CANCEL;
    if (style_ & WB_DEF_RETRY)
        return RET_RETRY;
    if (style_ & WB_DEF_YES)
        return RET_YES;
    if (style_ & WB_DEF_NO)
        return RET_NO;
    if (style_ & (WB_YES_NO | WB_YES_NO_CANCEL))
        return RET_YES;
    if (style_ & WB_RETRY_CANCEL)
        return RET_RETRY;
    return RET_OK;
}

short MessBox::Execute()
{
    Application::EnterModalMode();
    const short r = InteractionSink::Get().ExecuteMessBox(*this);
    Application::LeaveModalMode();
    return r;
}

} // namespace qk
