// MDIApplication: the document windows of a multiple-document program: the
// area in the frame that holds them, the active one, closing all, cascade
// and tiling, and the window list in a menu.
#pragma once

#include "platform/ui/MDIWindow.h"

#include <cstddef>

namespace qk {

class PopupMenu;
class WorkWindow;

class MDIApplication {
public:
    MDIApplication() = delete;

    // Puts the MDI area into the output area of `frame` (null removes it;
    // windows made later are top-level then).
    static void SetFrame(WorkWindow* frame);
    [[nodiscard]] static WorkWindow* GetFrame();
    // Document windows in opening order.
    [[nodiscard]] static size_t GetWindowCount();
    [[nodiscard]] static MDIWindow* GetWindow(size_t pos);
    // The active document window, or null.
    [[nodiscard]] static MDIWindow* GetActiveWindow();
    // Asks every document window to close, the last opened first; false
    // when one stayed open.
    static bool CloseAll();
    static void Cascade();
    // Windows one above the other (full width) or side by side (full height).
    static void Horizontal();
    static void Vertical();
    // `menu` (borrowed; null: none) lists the document windows below its
    // own items whenever it opens; choosing one activates it.
    static void SetMDIMenu(PopupMenu* menu);
    // The window entries the MDI menu lists now (after its own items).
    [[nodiscard]] static size_t GetMenuWindowEntries();

private:
    friend class MDIWindow;
    static void Add(MDIWindow* w);
    static void Remove(MDIWindow* w);
};

} // namespace qk
