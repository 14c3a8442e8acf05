// ZfxStatusBar: field controls and the progress mode.
// In progress mode the free text is the progress text and a bar right of it
// fills to state / range; the help text comes back when the mode ends.
#include "platform/framework/visual/ZfxStatusBar.h"

#include "platform/framework/visual/ZfxStatusBarControl.h"
#include "platform/ui/MouseEvent.h"

#include <algorithm>

namespace qk {

namespace {
// BAR_WIDTH is the widest the progress bar gets; GAP separates the text, the bar and the first
// field.
constexpr long BAR_WIDTH = 160;
constexpr long GAP = 8;
} // namespace

ZfxStatusBar::ZfxStatusBar(Window* parent) : StatusBar(parent) {}

ZfxStatusBar::~ZfxStatusBar()
{
    // Controls go first: they refer to this bar.
    m_controls.clear();
}

void ZfxStatusBar::SetControl(uint16_t id, std::unique_ptr<ZfxStatusBarControl> control)
{
    // A new control replaces and destroys any control already held for that id.
    if (control)
        m_controls[id] = std::move(control);
    else
        m_controls.erase(id);
}

ZfxStatusBarControl* ZfxStatusBar::GetControl(uint16_t id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

void ZfxStatusBar::ClearFields()
{
    m_controls.clear();
    Clear();
}

void ZfxStatusBar::ShowHelpText(const String& text)
{
    m_helpText = text;
    // The help text is always stored but shown only outside progress mode; EndProgressMode puts it
    // back.
    if (!m_progress)
        SetText(text);
}

void ZfxStatusBar::StartProgressMode(const String& text, uint32_t range)
{
    m_progress = true;
    // A range of 0 leaves Paint drawing no bar.
    m_range = range;
    m_state = 0;
    SetText(text);
}

void ZfxStatusBar::SetProgressState(uint32_t state)
{
    // The state is clamped to the range: 150 with range 100 is stored as 100. Update follows
    // Invalidate so the repaint is asked for at once.
    m_state = std::min(state, m_range);
    Invalidate();
    Update();
}

void ZfxStatusBar::EndProgressMode()
{
    m_progress = false;
    SetText(m_helpText);
}

void ZfxStatusBar::Paint(const Rectangle& rect)
{
    StatusBar::Paint(rect);
    if (!m_progress || m_range == 0)
        return;
    // Map mode is off while drawing so all coordinates are pixels; it is restored at the end.
    const bool mapWas = IsMapModeEnabled();
    EnableMapMode(false);
    const Size out = GetOutputSizePixel();
    long right = out.width;
    // The bar ends GAP pixels left of the first field, or at the right edge when there are no
    // fields.
    if (GetItemCount())
        right = GetItemRect(GetItemId(0)).left - GAP;
    // The bar starts after the text and is at most BAR_WIDTH wide: right edge 592 and text width
    // 100 give max(112, 432) = 432, a 160 px bar; longer text shrinks it.
    const long left = std::max(4 + GetTextWidth(GetText()) + GAP, right - BAR_WIDTH);
    // No bar is drawn when it would be 8 px wide or less.
    if (right - left > 8) {
        const Rectangle frame(Point(left, 3), Size(right - left, out.height - 6));
        SetLineColor(Color(0x808080));
        SetFillColor(COL_WHITE);
        DrawRect(frame);
        // The product is taken in 64 bits so a large state cannot overflow; a 160 px frame at
        // state 50 of 200 fills 158 * 50 / 200 = 39 px.
        const long filled = long((frame.GetWidth() - 2) * uint64_t(m_state) / m_range);
        if (filled > 0) {
            SetLineColor();
            SetFillColor(Color(0x3070C0));
            DrawRect(Rectangle(Point(frame.left + 1, frame.top + 1),
                               Size(filled, frame.GetHeight() - 2)));
        }
    }
    EnableMapMode(mapWas);
}

void ZfxStatusBar::UserDraw(const UserDrawEvent& event)
{
    // Fields without a control draw nothing here.
    if (ZfxStatusBarControl* control = GetControl(event.itemId))
        control->Paint(event);
}

void ZfxStatusBar::MouseButtonDown(const MouseEvent& event)
{
    // Every field whose rectangle holds the pointer gets the click; the loop does not stop at the
    // first.
    for (uint16_t pos = 0; pos < GetItemCount(); ++pos) {
        const uint16_t id = GetItemId(pos);
        if (GetItemRect(id).IsInside(event.GetPosPixel()))
            if (ZfxStatusBarControl* control = GetControl(id))
                control->Click(event);
    }
}

} // namespace qk
