// MoreButton: a push button that shows and hides the extended part of its
// dialog (a set of windows), growing or shrinking the dialog by a height.
#pragma once

#include "platform/ui/PushButton.h"

#include <vector>

namespace qk {

class MoreButton : public PushButton {
public:
    MoreButton(Window* parent, WinBits style = 0);

    // Windows of the extended part (not owned; they must outlive the button
    // or be removed first).
    void AddWindow(Window* window);
    void RemoveWindow(Window* window);
    // The height in pixels the parent gains when the part is shown.
    void SetDelta(long pixels) { m_delta = pixels; }
    [[nodiscard]] long GetDelta() const { return m_delta; }
    // Shows (true) or hides the extended part without a click.
    void SetState(bool extended);
    [[nodiscard]] bool GetState() const { return m_extended; }
    // Texts for the two states (the hidden state's first); "" keeps the
    // button's own text.
    void SetStateTexts(const String& more, const String& less);
    // Toggles the extended part (the click handler, when set, runs first).
    void Click() override;

private:
    void Apply();

    std::vector<Window*> m_windows;
    long m_delta = 0;
    bool m_extended = false;
    String m_moreText, m_lessText;
};

} // namespace qk
