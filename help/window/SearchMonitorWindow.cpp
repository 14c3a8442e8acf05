// SearchMonitorWindow: the bar is a self-drawn child window put where the
// dialog layout's placeholder (id 3) stands; the search is told about
// cancellation only through the window being hidden.
#include "help/window/SearchMonitorWindow.h"

#include "help/HelpResId.h"
#include "help/HelpResIds.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace qk {

namespace {
// Colours of the bar's background and of the progress marker.
constexpr Color BAR_COLOR{0xE8, 0xE8, 0xF0}, MARKER_COLOR{0x00, 0x00, 0x80};
} // namespace

// The bar itself, drawn by hand, with its text and marker taken from the owning window.
class SearchMonitorWindow::Picture : public Window {
public:
    Picture(SearchMonitorWindow& owner, Window* parent) : Window(parent), m_owner(owner)
    {
        SetBackground(BAR_COLOR);
    }
    void Paint(const Rectangle&) override
    {
        const Size size = GetOutputSizePixel();
        SetLineColor(Color(0x80, 0x80, 0x80));
        SetFillColor();
        DrawRect(Rectangle(Point(0, 0), size));
        Font font = Application::GetStandardFont(2);
        font.SetSize(Size(0, TEXT_HEIGHT));
        font.SetTransparent(true);
        font.SetAlign(ALIGN_TOP);
        SetFont(font);
        const String& text = m_owner.aText;
        // The text is centred across the bar. When it is wider than the bar it starts at the left
        // edge instead of at a negative x.
        const long x = std::max(0L, (size.width - GetTextWidth(text)) / 2);
        DrawText(Point(x, 3), text);
        // The marker is a 4-pixel-high strip near the bottom edge, at an x given by the owner. The
        // top is clamped to 0 for very low bars.
        const long markerTop = std::max(0L, size.height - TEXT_HEIGHT / 2 - 4);
        SetLineColor();
        SetFillColor(MARKER_COLOR);
        DrawRect(Rectangle(Point(m_owner.GetMarkerX(), markerTop), Size(MARKER_WIDTH, 4)));
    }

private:
    SearchMonitorWindow& m_owner;
};

// Adapts the SearchMonitor interface to this window. The search sees cancellation only as
// IsVisible turning false.
class SearchMonitorWindow::Face : public SearchMonitor {
public:
    explicit Face(SearchMonitorWindow& w) : m_w(w) {}
    void SetText(const String& text) override { m_w.SetSearchText(text); }
    void SetStateCount(uint16_t count) override { m_w.SetStateCount(count); }
    void NextState() override { m_w.NextState(); }
    // Showing also repaints the bar at once, so it shows its current text and marker.
    void Show() override
    {
        m_w.Show();
        m_w.ShowState();
    }
    [[nodiscard]] bool IsVisible() const override { return m_w.IsVisible(); }
    void Reschedule() override { Application::Reschedule(); }

private:
    SearchMonitorWindow& m_w;
};

SearchMonitorWindow::SearchMonitorWindow(Window* parent)
    : ModelessDialog(parent, HelpResources(), RID_SEARCH_MONITOR),
      m_face(std::make_unique<Face>(*this))
{
    if (auto* cancel = GetControl<Button>(ID_CANCEL))
        cancel->SetClickHdl(Link::Make<&SearchMonitorWindow::CancelHdl>(this));
    m_picture = std::make_unique<Picture>(*this, this);
    // Without the placeholder, the bar keeps its default position and size.
    if (Control* place = GetControl(ID_PICTURE)) {
        // Centred across; the placeholder gives the height and the top.
        const Size size = place->GetSizePixel();
        const long x = std::max(0L, (GetOutputSizePixel().width - size.width) / 2);
        m_picture->SetPosSizePixel(Point(x, place->GetPosPixel().y), size);
        place->Hide();
    }
    m_picture->Show();
}

SearchMonitorWindow::~SearchMonitorWindow() = default;

SearchMonitor& SearchMonitorWindow::GetMonitor()
{
    return *m_face;
}

Window* SearchMonitorWindow::GetPicture() const
{
    return m_picture.get();
}

void SearchMonitorWindow::SetSearchText(const String& text)
{
    aText = text;
    ShowState();
}

// The width, less half the marker, is split into count + 1 steps, kept in hundredths of a pixel.
// For count 9 there are ten steps. The step is at least 1, so it is never zero, even for a bar
// narrower than half the marker.
void SearchMonitorWindow::SetStateCount(uint16_t count)
{
    nStateCount = count;
    const long width = m_picture ? m_picture->GetOutputSizePixel().width : 0;
    nStep = uint32_t(std::max(1L, (width - MARKER_WIDTH / 2) * 100 / (long(count) + 1)));
}

void SearchMonitorWindow::NextState()
{
    // Without a state count nothing advances or repaints. The state never goes past the count.
    if (nStateCount == 0)
        return;
    if (nState < nStateCount)
        ++nState;
    ShowState();
}

void SearchMonitorWindow::ShowState()
{
    if (!m_picture)
        return;
    // Invalidate followed by Update repaints the bar right away, without waiting for the event
    // loop.
    m_picture->Invalidate();
    m_picture->Update();
}

// Closing only hides the window. It is not destroyed, and the hidden state is what tells a running
// search to stop.
bool SearchMonitorWindow::Close()
{
    Hide();
    return true;
}

// Cancel goes through Close, so it stops the search the same way closing the window does.
long SearchMonitorWindow::CancelHdl(void*)
{
    Close();
    return 0;
}

} // namespace qk
