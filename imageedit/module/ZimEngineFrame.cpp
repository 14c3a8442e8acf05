// ZimEngineFrame: engine progress as a framework progress.
#include "imageedit/module/ZimEngineFrame.h"

#include "platform/framework/ZfxProgress.h"

namespace zim {

// Wraps a framework progress and lives exactly as long as the unique_ptr the engine receives from
// CreateProgress.
class ZimEngineFrame::Progress : public ZimProgress {
public:
    Progress(qk::ZfxObjectShell* shell, const std::string& text, uint32_t range)
        : m_progress(shell, qk::String(text), range)
    {
    }
    // The engine's second argument is dropped; the framework's answer is passed back unchanged.
    bool SetState(uint32_t state, uint32_t) override { return m_progress.SetState(state); }

private:
    qk::ZfxProgress m_progress;
};

std::unique_ptr<ZimProgress> ZimEngineFrame::CreateProgress(const std::string& text, uint32_t range)
{
    // m_shell is passed as it is, including null.
    return std::make_unique<Progress>(m_shell, text, range);
}

} // namespace zim
