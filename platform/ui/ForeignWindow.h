// ForeignWindow: a window of this process placed inside a window of another
// program (an X11 window id), for documents shown in a host's frame. Windows
// made as its children appear inside the host's window and follow it.
//
// Only the xcb platform can place windows in other programs' windows; on
// any other platform, or for an id that names no window, IsValid is false.
#pragma once

#include "platform/ui/Window.h"

#include <cstdint>

class QWindow;

namespace qk {

class ForeignWindow : public Window {
public:
    explicit ForeignWindow(uint32_t xid);
    ~ForeignWindow() override;

    [[nodiscard]] bool IsValid() const { return m_valid; }
    [[nodiscard]] uint32_t GetForeignId() const { return m_xid; }
    // Takes the host window's current size (at 0, 0 of it); false when the
    // host window is gone.
    bool FollowForeignSize();
    // The host window's size in pixels, or none when it is gone.
    [[nodiscard]] static bool QueryForeignSize(uint32_t xid, Size& size);

private:
    uint32_t m_xid;
    QWindow* m_foreign = nullptr; // owned by Qt's window list; deleted with us
    bool m_valid = false;
};

} // namespace qk
