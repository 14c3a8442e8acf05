// ZimDefaultsDlg: the options dialog (tab dialog 400) over the effect
// defaults, with pages 401 and 402.
#pragma once

#include "platform/framework/visual/ZfxTabDialog.h"

namespace zim {

class ZimDefaults;

class ZimDefaultsDlg : public qk::ZfxTabDialog {
public:
    // The pages edit `defaults` only when the dialog ends with OK; `res` holds
    // the dialog and page resources (the module's).
    ZimDefaultsDlg(qk::Window* parent, const qk::ResMgr& res, ZimDefaults& defaults,
                   const qk::ZfxItemSet& set);

    void PageCreated(uint16_t pageId, qk::ZfxTabPage& page) override;

private:
    ZimDefaults& m_defaults;
};

} // namespace zim
