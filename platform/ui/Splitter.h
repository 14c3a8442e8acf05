// Splitter: a bar the user drags to divide an area. A horizontal splitter
// (WB_HORZ) moves left and right and divides columns, a vertical one
// (WB_VERT) moves up and down and divides rows. When the user lets go the
// split position (in the parent's pixels) changes and the split handler
// runs; the owner then lays out.
#pragma once

#include "platform/graphics/Rectangle.h"
#include "platform/ui/Hdl.h"
#include "platform/ui/Window.h"

namespace qk {

class Splitter : public Window {
public:
    Splitter(Window* parent, WinBits style);
    ~Splitter() override;

    [[nodiscard]] bool IsHorizontal() const { return m_horizontal; }
    // Where the bar may be dragged, in the parent's pixels.
    void SetDragRectPixel(const Rectangle& rect) { m_dragRect = rect; }
    [[nodiscard]] const Rectangle& GetDragRectPixel() const { return m_dragRect; }
    void SetSplitPosPixel(long pos) { m_splitPos = pos; }
    [[nodiscard]] long GetSplitPosPixel() const { return m_splitPos; }
    void SetSplitHdl(Hdl h) { m_splitHdl = std::move(h); }
    // Ends a drag at `pos` (parent pixels) as the user's release does.
    void EndSplit(long pos);

    void MouseButtonDown(const MouseEvent& ev) override;
    void MouseMove(const MouseEvent& ev) override;
    void MouseButtonUp(const MouseEvent& ev) override;
    void Paint(const Rectangle& rect) override;

private:
    [[nodiscard]] long ParentPos(const MouseEvent& ev) const;

    bool m_horizontal;
    bool m_dragging = false;
    long m_splitPos = 0;
    Rectangle m_dragRect;
    Hdl m_splitHdl;
};

} // namespace qk
