// ZimStandards2TabPage: page 402 of the options dialog: mosaic, solarize,
// tiles, sharpening and ageing.
#pragma once

#include "imageedit/module/ZimStandardsTabPage.h"

#include <memory>

namespace zim {

class ZimStandards2TabPage : public ZimStandardsTabPage {
public:
    // Local ids of the page's controls.
    enum : uint16_t {
        MOSAIC_WIDTH = 1,
        MOSAIC_HEIGHT = 2,
        MOSAIC_OPTION = 3,
        SOLARIZE_VALUE = 4,
        SOLARIZE_FLAG = 5,
        TILE_WIDTH = 6,
        TILE_HEIGHT = 7,
        SHARPEN = 8,
        AGEING = 9,
    };

    ZimStandards2TabPage(qk::Window* parent, const qk::ZfxItemSet& set);
    static std::unique_ptr<qk::ZfxTabPage> Create(qk::Window* parent, const qk::ZfxItemSet& set);

    void Reset(const qk::ZfxItemSet& set) override;
    bool FillItemSet(qk::ZfxItemSet& set) override;
};

} // namespace zim
