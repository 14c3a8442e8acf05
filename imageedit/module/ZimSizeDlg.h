// ZimSizeDlg: the new size of the picture, as pixels, as a physical size
// (1/100 mm, shown in millimetres) and as percent (hundredths) of the
// present size, per axis. With keep ratio checked, changing one axis
// scales the other by the same ratio. Also: smooth resampling, and the
// memory the new picture takes. Items 30174/30175 pixels, 30176/30177
// physical size, 30178 bits per pixel, 30179 smooth.
//
// An axis whose starting value is 0 (a picture without physical size)
// gives no ratio: changing that field leaves the others as they are.
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

#include "platform/graphics/Size.h"

namespace qk {
class MetricField;
}

namespace zim {

class ZimSizeDlg : public ZimEffectDlg {
public:
    enum : uint16_t {
        PIXEL_X = 2,
        PIXEL_Y = 4,
        MM_X = 5,
        MM_Y = 6,
        PERCENT_X = 7,
        PERCENT_Y = 8,
        KEEP_RATIO = 9,
        SMOOTH = 10,
        MEMORY = 12
    };
    static constexpr int64_t PERCENT_BASE = 10000;

    ZimSizeDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimSizeDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;

    long ChangePixelXHdl(void* field);
    long ChangeMmXHdl(void* field);
    long ChangePercentXHdl(void* field);
    long ChangePixelYHdl(void* field);
    long ChangeMmYHdl(void* field);
    long ChangePercentYHdl(void* field);
    long ClickScaleHdl(void* box);
    long MemorySizeHdl(void* unused);

    // The memory text for a picture of `size` at `bits` per pixel.
    [[nodiscard]] static qk::String MemoryText(qk::Size size, uint32_t bits);

private:
    struct Axis {
        uint16_t pixel, mm, percent;
        int64_t initPixel, initMm;
    };
    // Sets the three fields of `axis` to its starting values times `r`.
    void ScaleAxis(const Axis& axis, double r);
    // The ratio of `value` to `initial`; false when `initial` is 0.
    static bool Ratio(int64_t value, int64_t initial, double& r);
    void Changed(const Axis& axis, const Axis& other, uint16_t source, bool width);
    [[nodiscard]] Axis Width() const;
    [[nodiscard]] Axis Height() const;

    qk::Size m_initPixel;
    qk::Size m_initMm;
    uint32_t m_bits = 24;
    bool m_lastWidth = true;
};

} // namespace zim
