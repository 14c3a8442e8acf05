// ZimGrayDlg: grey levels or black and white: eight choices (black and
// white, 4 to 256 levels) and the black-and-white threshold in percent,
// which is open only while black and white is chosen. Items 30162 (kind
// 0 to 7) and 30163 (threshold).
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimGrayDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t {
        BLACK_WHITE = 1,
        LEVELS_256 = 8,
        GROUP = 9,
        THRESHOLD = 10,
        THRESHOLD_GROUP = 11
    };

    ZimGrayDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimGrayDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
    static constexpr uint16_t KINDS = 8;
    long CheckButtonHdl(void* button);
};

} // namespace zim
