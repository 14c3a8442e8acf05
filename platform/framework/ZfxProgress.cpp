// ZfxProgress: the outermost living progress drives the status-bar manager.
#include "platform/framework/ZfxProgress.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/framework/ZfxStatusBarManager.h"

namespace qk {

// The two trailing flags are unnamed and never read. The shell's current progress is saved in
// m_previous before this one replaces it, so that Stop can hand the shell back its earlier
// progress.
ZfxProgress::ZfxProgress(ZfxObjectShell* shell, const String& text, uint32_t range, bool, bool)
    : m_shell(shell), m_previous(shell ? shell->GetProgress() : nullptr), m_text(text),
      m_range(range)
{
    if (m_shell)
        m_shell->SetProgress(this);
    ZfxApplication* app = ZfxApplication::Get();
    // The depth is incremented before the comparison, so only the progress that finds it at 0 goes
    // on to show. For example, an outer progress moves the depth from 0 to 1 and shows, while an
    // inner one moves it from 1 to 2 and returns unshown. The depth is raised even when no
    // status-bar manager exists, and in that case m_shown stays false.
    if (!app || app->GetProgressDepth()++ > 0)
        return;
    if (ZfxStatusBarManager* bar = app->GetStatusBarManager()) {
        bar->StartProgressMode(m_text, m_range);
        bar->SetProgressState(0);
        m_shown = true;
    }
}

ZfxProgress::~ZfxProgress()
{
    Stop();
}

bool ZfxProgress::SetState(uint32_t state, uint32_t range)
{
    if (range)
        m_range = range;
    // The state is clamped to the range: with a range of 100, a state of 150 is stored as 100.
    m_state = state > m_range ? m_range : state;
    if (m_shown && !m_stopped)
        if (ZfxApplication* app = ZfxApplication::Get())
            if (ZfxStatusBarManager* bar = app->GetStatusBarManager()) {
                // A new range restarts the progress mode so that the bar's scale matches m_range
                // before the state is set.
                if (range)
                    bar->StartProgressMode(m_text, m_range);
                bar->SetProgressState(m_state);
            }
    return true;
}

void ZfxProgress::SetStateText(uint32_t state, const String& text, uint32_t range)
{
    m_text = text;
    if (m_shown && !m_stopped)
        if (ZfxApplication* app = ZfxApplication::Get())
            if (ZfxStatusBarManager* bar = app->GetStatusBarManager())
                bar->StartProgressMode(m_text, range ? range : m_range);
    SetState(state, range);
}

// m_stopped makes a second call a no-op, so a Stop followed by the destructor lowers the depth
// only once.
void ZfxProgress::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // The previous progress is restored only while this one is still the shell's current progress.
    if (m_shell && m_shell->GetProgress() == this)
        m_shell->SetProgress(m_previous);
    ZfxApplication* app = ZfxApplication::Get();
    if (!app)
        return;
    // This decrement balances the increment in the constructor, whether or not this progress was
    // shown.
    --app->GetProgressDepth();
    if (m_shown)
        if (ZfxStatusBarManager* bar = app->GetStatusBarManager())
            bar->EndProgressMode();
}

} // namespace qk
