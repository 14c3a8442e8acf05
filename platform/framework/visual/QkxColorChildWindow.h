// QkxColorChildWindow: the colour table as a child window of the frame. A
// click with the first button runs the fore-colour slot, with the second
// button the back-colour slot, each with a QkxColorItem of the colour (its
// which id is the slot's).
#pragma once

#include "platform/framework/visual/ZfxChildWindow.h"

#include <cstdint>
#include <memory>

namespace qk {

class QkxColorValueSet;
class ZfxModule;

class QkxColorChildWindow : public ZfxChildWindow {
public:
    static constexpr uint16_t CHILDWINDOW_ID = 10417;

    QkxColorChildWindow(Window* parent, uint16_t id, ZfxBindings& bindings);
    ~QkxColorChildWindow() override;

    [[nodiscard]] static uint16_t GetChildWindowId() { return CHILDWINDOW_ID; }
    static std::unique_ptr<ZfxChildWindow> CreateImpl(Window* parent, uint16_t id,
                                                      ZfxBindings& bindings);
    // `context`: shown only while the module's shells are active.
    static void RegisterChildWindow(bool context, ZfxModule& module);

    // The slots the two buttons run: first the back colour's, second the
    // fore colour's (0: that button does nothing).
    void SetSlotIds(uint16_t backSlot, uint16_t foreSlot);
    [[nodiscard]] uint16_t GetBackSlot() const { return m_backSlot; }
    [[nodiscard]] uint16_t GetForeSlot() const { return m_foreSlot; }
    [[nodiscard]] QkxColorValueSet& GetValueSet() const;
    [[nodiscard]] Size GetOptimalSizePixel() const override;

private:
    long Picked(QkxColorValueSet* set);

    uint16_t m_backSlot = 0;
    uint16_t m_foreSlot = 0;
};

} // namespace qk
