// ScrollBar: a vertical (WB_VERT) or horizontal scroll bar.
#pragma once

#include "platform/ui/Control.h"

class QScrollBar;

namespace qk {

class ScrollBar : public Control {
public:
    ScrollBar(Window* parent, WinBits style = WB_VERT);
    // Range [min, max] of the thumb's start; the visible size is the thumb.
    void SetRange(long min, long max);
    void SetThumbPos(long pos);
    [[nodiscard]] long GetThumbPos() const;
    void SetVisibleSize(long size);
    void SetLineSize(long size);
    void SetPageSize(long size);
    [[nodiscard]] long GetLineSize() const;
    [[nodiscard]] long GetPageSize() const;
    // The thumb moved by the user.
    void SetScrollHdl(Hdl h) { m_scrollHdl = std::move(h); }

private:
    QScrollBar* Native() const;
    Hdl m_scrollHdl;
    bool m_settingPos = false;
};

} // namespace qk
