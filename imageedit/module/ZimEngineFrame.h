// ZimEngineFrame: the view frame the engine's operations report to: their
// progress shows in the status bar of the document's shell for as long as
// the operation runs.
#pragma once

#include "imageedit/engine/ZimViewFrame.h"

namespace qk {
class ZfxObjectShell;
}

namespace zim {

class ZimEngineFrame : public ZimViewFrame {
public:
    // `shell` may be null: the progress then shows for no document.
    explicit ZimEngineFrame(qk::ZfxObjectShell* shell) : m_shell(shell) {}

    std::unique_ptr<ZimProgress> CreateProgress(const std::string& text, uint32_t range) override;

private:
    class Progress;
    qk::ZfxObjectShell* m_shell; // borrowed for the operation's time
};

} // namespace zim
