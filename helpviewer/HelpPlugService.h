// HelpPlugService: the viewer's plug-in service: another program shows a
// help document inside one of its own windows. Each shown document gets a
// hidden document window whose main help window lives in the host's window,
// and a frame record that keeps the host's endpoint for the close notice.
#pragma once

#include "platform/ipc/PlugInService.h"

namespace qk::viewer {

class HelpMainWin;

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

    HelpMainWin* pMainWin = nullptr; // not owned; set by the application
};

} // namespace qk::viewer
