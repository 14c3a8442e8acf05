// ZimMosaicDlg: the mosaic cell size in pixels (items 30165, 30166) and
// one of three styles (30167), which the request keeps.
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimMosaicDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t {
        WIDTH_TEXT = 1,
        WIDTH,
        HEIGHT_TEXT,
        HEIGHT,
        GROUP,
        OPTION_FIRST,
        OPTION_GROUP = 9
    };

    ZimMosaicDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimMosaicDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
    static constexpr uint16_t OPTIONS = 3;
};

} // namespace zim
