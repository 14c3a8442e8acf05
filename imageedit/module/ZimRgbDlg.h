// ZimRgbDlg: the RGB dialog: a scroll bar and a field (-100 to +100 %)
// per channel, coupled both ways. Items 30157 red, 30158 green, 30159 blue.
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimRgbDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t {
        RED_TEXT = 1,
        RED_SCROLL,
        RED,
        GREEN_TEXT,
        GREEN_SCROLL,
        GREEN,
        BLUE_TEXT,
        BLUE_SCROLL,
        BLUE,
        GROUP
    };

    ZimRgbDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimRgbDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
    long ScrollRedHdl(qk::ScrollBar* bar);
    long ScrollGreenHdl(qk::ScrollBar* bar);
    long ScrollBlueHdl(qk::ScrollBar* bar);
    long MtrFldRedHdl(void* field);
    long MtrFldGreenHdl(void* field);
    long MtrFldBlueHdl(void* field);

private:
    // Couples a scroll bar with its field.
    template <auto ScrollHdl, auto FieldHdl> void Connect(uint16_t barId, uint16_t fieldId);
};

} // namespace zim
