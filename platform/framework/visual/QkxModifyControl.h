// QkxModifyControl: the status-bar field that shows "*" while the document
// has unsaved changes.
#pragma once

#include "platform/framework/visual/ZfxStatusBarControl.h"

namespace qk {

class QkxModifyControl : public ZfxStatusBarControl {
public:
    using ZfxStatusBarControl::ZfxStatusBarControl;
    static std::unique_ptr<ZfxStatusBarControl> CreateImpl(uint16_t slot, StatusBar& bar,
                                                           ZfxBindings& bindings);
    static void RegisterControl(uint16_t slot, class ZfxModule& module);

    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override;
};

} // namespace qk
