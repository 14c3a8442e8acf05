// ZfxProgress: the progress of one long operation on a document, shown in
// the application's status bar while the object lives. Only the outermost
// progress shows; nested ones only count.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ZfxObjectShell;

class ZfxProgress {
public:
    // `shell` (may be null) gets this as its progress while it lives.
    // `allDocuments` and `wait` are kept for callers; a wait cursor is the
    // caller's business.
    ZfxProgress(ZfxObjectShell* shell, const String& text, uint32_t range,
                bool allDocuments = false, bool wait = true);
    ~ZfxProgress();
    ZfxProgress(const ZfxProgress&) = delete;
    ZfxProgress& operator=(const ZfxProgress&) = delete;

    // Moves to `state`; a non-zero `range` changes the range. Always true
    // (progress here cannot be cancelled).
    bool SetState(uint32_t state, uint32_t range = 0);
    void SetStateText(uint32_t state, const String& text, uint32_t range = 0);
    // Ends the display now (the destructor does it otherwise).
    void Stop();

    [[nodiscard]] uint32_t GetState() const { return m_state; }
    [[nodiscard]] uint32_t GetRange() const { return m_range; }
    [[nodiscard]] const String& GetText() const { return m_text; }
    [[nodiscard]] bool IsShown() const { return m_shown; }

private:
    ZfxObjectShell* m_shell;
    ZfxProgress* m_previous; // the shell's progress before this one
    String m_text;
    uint32_t m_range;
    uint32_t m_state = 0;
    bool m_shown = false;
    bool m_stopped = false;
};

} // namespace qk
