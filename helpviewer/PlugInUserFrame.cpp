// PlugInUserFrame: the close notice, sent at most once per shown document.
#include "helpviewer/PlugInUserFrame.h"

#include "platform/ipc/PlugMessage.h"

namespace qk {

void PlugInUserFrame::SendCloseNotice()
{
    if (bNoticeSent)
        return;
    bNoticeSent = true;
    PlugTransaction notice{TRANSACT_NOTICE, 1, {}};
    notice.Add(NOTICE_CLOSING);
    notice.Add(0);
    aSocket.Transact(notice.transaction, notice.mode, notice.bytes);
}

} // namespace qk
