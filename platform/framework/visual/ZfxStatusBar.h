// ZfxStatusBar: the frame's status bar: fields with the controls of their
// slots (user-drawn fields ask their control), the help text on the left,
// and the framework's progress mode, which shows a text and a bar there
// while a long operation runs.
#pragma once

#include "platform/framework/ZfxStatusBarManager.h"
#include "platform/ui/StatusBar.h"

#include <map>
#include <memory>

namespace qk {

class ZfxStatusBarControl;

class ZfxStatusBar : public StatusBar, public ZfxStatusBarManager {
public:
    explicit ZfxStatusBar(Window* parent);
    ~ZfxStatusBar() override;

    // The control of field `id` (owned); null removes it.
    void SetControl(uint16_t id, std::unique_ptr<ZfxStatusBarControl> control);
    [[nodiscard]] ZfxStatusBarControl* GetControl(uint16_t id) const;
    // Removes every field and control.
    void ClearFields();

    void ShowHelpText(const String& text) override;
    void StartProgressMode(const String& text, uint32_t range) override;
    void SetProgressState(uint32_t state) override;
    void EndProgressMode() override;
    [[nodiscard]] bool IsProgressMode() const override { return m_progress; }
    [[nodiscard]] uint32_t GetProgressState() const { return m_state; }

    void Paint(const Rectangle& rect) override;
    void UserDraw(const UserDrawEvent& event) override;
    void MouseButtonDown(const MouseEvent& event) override;

private:
    std::map<uint16_t, std::unique_ptr<ZfxStatusBarControl>> m_controls;
    bool m_progress = false;
    String m_helpText;
    uint32_t m_range = 0;
    uint32_t m_state = 0;
};

} // namespace qk
