// MoreButton: the extended part is a list of borrowed windows; showing it
// grows the parent window by the delta, hiding it shrinks it again, so the
// parent's height always equals its collapsed height plus the delta while
// the part is shown.
#include "platform/ui/MoreButton.h"

#include <algorithm>

namespace qk {

MoreButton::MoreButton(Window* parent, WinBits style) : PushButton(parent, style) {}

void MoreButton::AddWindow(Window* window)
{
    if (!window || std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
        return;
    m_windows.push_back(window);
    window->Show(m_extended);
}

void MoreButton::RemoveWindow(Window* window)
{
    std::erase(m_windows, window);
}

void MoreButton::SetStateTexts(const String& more, const String& less)
{
    m_moreText = more;
    m_lessText = less;
    const String& t = m_extended ? m_lessText : m_moreText;
    if (!t.empty())
        SetText(t);
}

void MoreButton::SetState(bool extended)
{
    if (extended == m_extended)
        return;
    m_extended = extended;
    if (Window* parent = GetParent(); parent && m_delta) {
        Size s = parent->GetSizePixel();
        s.height = std::max(0L, s.height + (extended ? m_delta : -m_delta));
        parent->SetSizePixel(s);
    }
    Apply();
}

void MoreButton::Apply()
{
    for (Window* w : m_windows)
        w->Show(m_extended);
    const String& t = m_extended ? m_lessText : m_moreText;
    if (!t.empty())
        SetText(t);
}

void MoreButton::Click()
{
    if (HasClickHdl())
        PushButton::Click();
    SetState(!m_extended);
}

} // namespace qk
