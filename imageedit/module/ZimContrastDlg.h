// ZimContrastDlg: the contrast and brightness dialog: a scroll bar and a
// field (-100 to +100 %) per value, coupled both ways. Items 30161
// contrast (first row) and 30160 brightness.
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimContrastDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t {
        CONTRAST_TEXT = 1,
        CONTRAST_SCROLL,
        CONTRAST,
        BRIGHTNESS_TEXT,
        BRIGHTNESS_SCROLL,
        BRIGHTNESS,
        GROUP
    };

    ZimContrastDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimContrastDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
    long ScrollContrastHdl(qk::ScrollBar* bar);
    long ScrollBrightnessHdl(qk::ScrollBar* bar);
    long MtrFldContrastHdl(void* field);
    long MtrFldBrightnessHdl(void* field);

private:
    // Couples a scroll bar with its field.
    template <auto ScrollHdl, auto FieldHdl> void Connect(uint16_t barId, uint16_t fieldId);
};

} // namespace zim
