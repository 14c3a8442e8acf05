// ZimStandards1TabPage: page 401 of the options dialog: colour, brightness
// and contrast steps, grey levels, poster colours and the rotation.
#pragma once

#include "imageedit/module/ZimStandardsTabPage.h"

#include <memory>

namespace zim {

class ZimStandards1TabPage : public ZimStandardsTabPage {
public:
    // Local ids of the page's controls.
    enum : uint16_t {
        RED = 1,
        GREEN = 2,
        BLUE = 3,
        GREY_LEVELS = 4,
        POSTER = 5,
        BRIGHTNESS = 6,
        CONTRAST = 7,
        ANGLE = 8,
        LEFT = 9,
        RIGHT = 10,
        SPARE = 11,
    };

    ZimStandards1TabPage(qk::Window* parent, const qk::ZfxItemSet& set);
    static std::unique_ptr<qk::ZfxTabPage> Create(qk::Window* parent, const qk::ZfxItemSet& set);

    void Reset(const qk::ZfxItemSet& set) override;
    bool FillItemSet(qk::ZfxItemSet& set) override;
};

} // namespace zim
