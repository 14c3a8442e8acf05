// ZfxStatusBarManager: what the framework shows in the application's status
// bar: a help text, and a progress mode (a text with a bar over a range).
// The visual layer's status bar implements it; headless hosts may install
// their own.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ZfxStatusBarManager {
public:
    virtual ~ZfxStatusBarManager() = default;
    virtual void ShowHelpText(const String& text) = 0;
    virtual void StartProgressMode(const String& text, uint32_t range) = 0;
    // `state` from 0 to the range given at the start.
    virtual void SetProgressState(uint32_t state) = 0;
    virtual void EndProgressMode() = 0;
    [[nodiscard]] virtual bool IsProgressMode() const = 0;
};

} // namespace qk
