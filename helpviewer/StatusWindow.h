// StatusWindow: a small framed notice shown centred over a dialog while it
// waits for something (the bug report's mail transfer).
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Window.h"

namespace qk::viewer {

class StatusWindow : public Window {
public:
    static constexpr long MARGIN_X = 50, MARGIN_Y = 15;
    static constexpr long FONT_HEIGHT = 14;

    explicit StatusWindow(Window* parent);
    ~StatusWindow() override;

    void Paint(const Rectangle& rect) override;
    // Sizes itself to the text plus the margins, centres itself in the
    // parent's output area and shows.
    void Show();

    String aText;
};

} // namespace qk::viewer
