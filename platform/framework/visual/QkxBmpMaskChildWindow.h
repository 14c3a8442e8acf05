// QkxBmpMaskChildWindow: the colour replacer (QkxBmpMaskWindow) as a child
// window of the frame, shown and hidden through slot 10350.
#pragma once

#include "platform/framework/visual/ZfxChildWindow.h"

#include <cstdint>
#include <memory>

namespace qk {

class QkxBmpMaskWindow;
class ZfxModule;

class QkxBmpMaskChildWindow : public ZfxChildWindow {
public:
    static constexpr uint16_t CHILDWINDOW_ID = 10350;

    QkxBmpMaskChildWindow(Window* parent, uint16_t id, ZfxBindings& bindings);
    ~QkxBmpMaskChildWindow() override;

    [[nodiscard]] static uint16_t GetChildWindowId() { return CHILDWINDOW_ID; }
    static std::unique_ptr<ZfxChildWindow> CreateImpl(Window* parent, uint16_t id,
                                                      ZfxBindings& bindings);
    // `context`: shown only while the module's shells are active.
    static void RegisterChildWindow(bool context, ZfxModule& module);

    [[nodiscard]] QkxBmpMaskWindow& GetMaskWindow() const;
    [[nodiscard]] Size GetOptimalSizePixel() const override;
};

} // namespace qk
