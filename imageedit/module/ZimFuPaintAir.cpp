// ZimFuPaintAir: spray size and density, the dot pattern and spraying.
#include "imageedit/module/ZimFuPaintAir.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/ZfxIntegerItem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace zim {

using namespace qk;

ZimFuPaintAir::ZimFuPaintAir(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                             ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuPaint(viewShell, window, view, doc, request)
{
    // The timer handler replays the pointer's position, so spraying goes on while the mouse rests.
    m_sprayTimer.SetTimeoutHdl(Link::Make<&ZimFuPaintAir::SprayHdl>(this));
    GetAttributes();
}

ZimFuPaintAir::~ZimFuPaintAir()
{
    m_sprayTimer.Stop();
}

// Reads intensity and size from the view, with 1 and 8 when either item is missing, then derives
// the square area, the pattern buffer and the dot count.
void ZimFuPaintAir::GetAttributes()
{
    ZimFuPaint::GetAttributes();
    m_lineWidth = 1;
    long intensity = 1;
    long size = 8;
    if (m_view) {
        const ZfxItemSet& attrs = m_view->GetAttributes();
        if (const auto* i = ZfxItemCast<ZfxUInt16Item>(&attrs.Get(ZIM_ITEM_AIR_INTENSITY)))
            intensity = i->GetValue();
        if (const auto* s = ZfxItemCast<ZfxUInt16Item>(&attrs.Get(ZIM_ITEM_AIR_SIZE)))
            size = s->GetValue();
    }
    // An even size is raised to the next odd one so the area has a centre pixel: size 8 gives a 9
    // by 9 area.
    m_width = m_height = size % 2 ? size : size + 1;
    m_round = true;
    m_pattern.assign(size_t(m_width * m_height), 0);
    const long area = m_width * m_height;
    // Intensity 0 gives 1/64 of the area, 2 gives 1/4, and 1 or any other value gives 1/16; for 81
    // pixels that is 1, 20 and 5 dots, and never fewer than one.
    m_dots = std::max(1L, intensity == 0 ? area / 64 : intensity == 2 ? area / 4 : area / 16);
    // With a zero timeout the next spray follows as soon as the timer is started.
    m_sprayTimer.SetTimeout(0);
}

void ZimFuPaintAir::PrepareOutDev(XOutputDevice* device)
{
    // The right button sprays the background colour; both colours are the same and the width is 1.
    const Color c = m_right ? m_back : m_fore;
    InitXOut(device, c, c, 1, false);
}

// A new pattern is drawn only on the first call of each pair, so the second call sets the same
// dots; the timer starts only after the second call.
bool ZimFuPaintAir::SprayStep(XOutputDevice* device)
{
    if (!m_toggle)
        GetRandomFilledArray(m_pattern.data(), long(m_pattern.size()), m_dots);
    m_toggle = !m_toggle;
    Spray(&device->GetOutDev());
    if (!m_toggle)
        m_sprayTimer.Start();
    return true;
}

bool ZimFuPaintAir::InitPaint(XOutputDevice* device)
{
    return SprayStep(device);
}

bool ZimFuPaintAir::NextPaint(XOutputDevice* device)
{
    // A real move cancels the pending timer spray before spraying at the new point.
    m_sprayTimer.Stop();
    return SprayStep(device);
}

bool ZimFuPaintAir::EndPaint(XOutputDevice*)
{
    // No repeat spray may follow once the stroke ends.
    m_sprayTimer.Stop();
    return false;
}

void ZimFuPaintAir::Deactivate()
{
    m_sprayTimer.Stop();
    ZimFuPaint::Deactivate();
}

long ZimFuPaintAir::SprayHdl(Timer*)
{
    // Without a window or an active stroke the tick does nothing, and nothing here restarts the
    // timer.
    if (!m_window || !m_stroke)
        return 0;
    // The stored point is logical, so it is converted to pane pixels, as a mouse event carries
    // them.
    const Point pixel = m_window->LogicToPixel(m_curPoint);
    MouseMove(MouseEvent(pixel, 1, 0, 0));
    return 0;
}

void ZimFuPaintAir::GetRandomFilledArray(uint8_t* buffer, long size, long count)
{
    if (!buffer || size <= 0)
        return;
    std::fill(buffer, buffer + size, uint8_t(0));
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count();
    // The seed is the low 16 bits of milliseconds plus x, plus one, so it lies in 1..65536;
    // repeated picks may hit the same slot and give fewer dots.
    std::minstd_rand generator(uint32_t((ms + m_curPoint.x) & 0xFFFF) + 1);
    std::uniform_int_distribution<long> range(0, 32767);
    for (long i = 0; i < count; ++i) {
        const long r = range(generator);
        // Maps 0..32767 onto slots: with size 81, r 16384 gives slot 40 and r 32767 gives 81,
        // clamped to 80.
        buffer[std::min(size * r / 32767, size - 1)] = 1;
    }
}

void ZimFuPaintAir::Spray(OutputDevice* device)
{
    if (!device || m_pattern.empty())
        return;
    const Color c = device->GetLineColor();
    const long cx = m_curPoint.x;
    const long cy = m_curPoint.y;
    // For width 9 the area spans cx-4 to cx+4.
    const long left = cx - m_width / 2;
    const long top = cy - m_height / 2;
    size_t next = 0;
    for (long y = top; y < top + m_height; ++y)
        for (long x = left; x < left + m_width; ++x) {
            const long dx = cx - x;
            const long dy = cy - y;
            // The distance is rounded to nearest; with width 9, (dx 4, dy 2) gives 4.47, so 4,
            // inside, while (4, 3) gives 5, outside, which cuts the corners.
            const bool inside =
                !m_round || long(std::sqrt(double(dx * dx + dy * dy)) + 0.5) <= m_width / 2;
            if (!inside)
                continue;
            // Pattern slots are consumed in row order, and only by pixels inside the circle.
            if (next < m_pattern.size() && m_pattern[next++] == 1)
                device->DrawPixel(Point(x, y), c);
        }
}

} // namespace zim
