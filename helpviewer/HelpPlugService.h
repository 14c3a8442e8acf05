// HelpPlugService: the viewer's plug-in service: another program shows a
// help document inside one of its own windows. Each shown document gets a
// hidden document window whose main help window lives in the host's window,
// and a frame record that keeps the host's endpoint for the close notice.
#pragma once

#include "platform/ipc/PlugInService.h"
#include "platform/ipc/QkServiceSocket.h"

namespace qk::viewer {
class HelpDocMDI;
class HelpMainWin;
} // namespace qk::viewer

namespace qk {

// One shown document: made by PlugLoadDocument, deleted by
// PlugWindowDestroy. The document window clears pDocWin when it goes.
struct PlugInUserFrame {
    viewer::HelpDocMDI* pDocWin = nullptr;
    QkServiceSocket aSocket;
    // The host was told that the viewer is closing (it is told once).
    bool bNoticeSent = false;
};

} // namespace qk

namespace qk::viewer {

class HelpPlugService : public PlugInService {
public:
    HelpPlugService();
    // Closes the frames still shown.
    ~HelpPlugService() override;

    PlugInUserFrame* PlugLoadDocument(Window* pParent, String& rMimeType, const String& rURL,
                                      const String& rTarget, const QkServiceSocket& rSocket,
                                      unsigned long nArgs, const char** ppNames,
                                      const char** ppValues) override;
    bool PlugWindowResize(PlugInUserFrame* pFrame, Point& rPos, Size& rSize) override;
    bool PlugWindowDestroy(PlugInUserFrame* pFrame) override;

    // The host of `frame` is told (transaction 2, values 13 and 0) that the
    // viewer closes, unless it was told before.
    static void SendCloseNotice(PlugInUserFrame& frame);

    HelpMainWin* pMainWin = nullptr; // not owned; set by the application
};

} // namespace qk::viewer
