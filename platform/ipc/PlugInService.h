// PlugInService: the service side of the plug-in protocol (PlugMessage.h):
// it takes "PLUG_*" request events, places the shown document's window in
// the host's window (ForeignWindow) and answers the host on its endpoint.
// A derived service shows the documents; every frame it makes is a record
// of its own (PlugInUserFrame, opaque here) that comes back on later calls.
//
// A load is answered at once, with the frame's id or 0; a frame id lives
// from its load until the host destroys it, or until its host window is
// found gone (the host died without a word).
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/ipc/QkServiceSocket.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

namespace qk {

class ApplicationEvent;
class ForeignWindow;
class Window;
struct PlugInUserFrame; // the derived service's record

class PlugInService {
public:
    // How often the host windows of the frames are looked at.
    static constexpr int HOST_CHECK_MS = 500;

    PlugInService();
    virtual ~PlugInService();
    PlugInService(const PlugInService&) = delete;
    PlugInService& operator=(const PlugInService&) = delete;

    // Serves a plug-in message; false for any other event (and for
    // malformed plug-in messages, which are dropped).
    bool HandleEvent(const ApplicationEvent& ev);

    // Shows `rURL` in `pParent` (the host's window) for the host at
    // `rSocket`; the record, or null when it could not be shown.
    virtual PlugInUserFrame* PlugLoadDocument(Window* pParent, String& rMimeType,
                                              const String& rURL, const String& rTarget,
                                              const QkServiceSocket& rSocket, unsigned long nArgs,
                                              const char** ppNames, const char** ppValues) = 0;
    // The host's window changed size (the parent already follows it).
    virtual bool PlugWindowResize(PlugInUserFrame* pFrame, Point& rPos, Size& rSize) = 0;
    // The host's window goes: the service deletes the record.
    virtual bool PlugWindowDestroy(PlugInUserFrame* pFrame) = 0;

    [[nodiscard]] size_t GetFrameCount() const { return m_entries.size(); }

protected:
    // Destroys every frame, last first (for the derived service's end).
    void DestroyAllFrames();

private:
    struct Entry;
    void Load(uint32_t request, uint32_t window, const String& url, const String& endpoint);
    Entry* Find(uint32_t id);
    void Destroy(uint32_t id);
    void DestroyOrphans();

    std::vector<std::unique_ptr<Entry>> m_entries;
    uint32_t m_nextId = 1;
    std::unique_ptr<QTimer> m_watch; // runs while there are frames
};

} // namespace qk
