// TaskStatusBar: the host's status bar as the mail library reports progress
// on it. The host's status-bar hook (MailSystem) answers one or none.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class TaskStatusBar {
public:
    virtual ~TaskStatusBar() = default;
    [[nodiscard]] virtual bool IsProgressMode() const = 0;
    virtual void StartProgressMode(const String& text) = 0;
    // 0 to 100.
    virtual void SetProgressValue(uint16_t percent) = 0;
    virtual void EndProgressMode() = 0;
    // The application's status line: a text for the user, empty to clear it.
    virtual void ShowStatusText(const String& text) { (void)text; }
};

} // namespace qk
