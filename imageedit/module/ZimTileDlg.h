// ZimTileDlg: the tile size in pixels (items 30165 width, 30166 height).
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimTileDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t { WIDTH_TEXT = 1, WIDTH, HEIGHT_TEXT, HEIGHT, GROUP };

    ZimTileDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimTileDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
};

} // namespace zim
