// PlugInUserFrame: the record of one help document shown in another
// program's window by the plug-in service: the document window and the
// host's endpoint for the close notice.
#pragma once

#include "platform/ipc/QkServiceSocket.h"

namespace qk::viewer {
class HelpDocMDI;
} // namespace qk::viewer

namespace qk {

// Made by HelpPlugService::PlugLoadDocument, deleted by its
// PlugWindowDestroy. The document window clears pDocWin when it goes.
struct PlugInUserFrame {
    // Tells the host (transaction 2, values 13 and 0) that the viewer
    // closes, unless it was told before.
    void SendCloseNotice();

    viewer::HelpDocMDI* pDocWin = nullptr;
    QkServiceSocket aSocket;
    // The host was told that the viewer is closing (it is told once).
    bool bNoticeSent = false;
};

} // namespace qk
