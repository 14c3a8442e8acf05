// ZimFuSelection: the default tool of every image view. A press and drag
// draws the mark rectangle (kept when at least 3 x 3 pixels); a press held
// still for 400 ms on the picture starts dragging the picture out.
#pragma once

#include "imageedit/module/ZimFuDraw.h"

namespace zim {

class ZimFuSelection : public ZimFuDraw {
public:
    // The smallest side a selection keeps.
    static constexpr long MIN_SIDE = 3;

    using ZimFuDraw::ZimFuDraw;
    ~ZimFuSelection() override;

    bool MouseButtonDown(const qk::MouseEvent& event) override;
    bool MouseMove(const qk::MouseEvent& event) override;
    bool MouseButtonUp(const qk::MouseEvent& event) override;
    void Activate() override;
    void Deactivate() override;

    [[nodiscard]] const qk::Rectangle& GetDrawnRect() const { return m_rect; }

protected:
    qk::Rectangle m_rect{0, 0, qk::RECT_EMPTY, qk::RECT_EMPTY};
    qk::Point m_start;
    qk::PointerStyle m_savedPointer = qk::POINTER_ARROW;
    bool m_moved = false;
    bool m_capturing = false;
};

} // namespace zim
