// ZimDefaultsDlg: builds the two pages and hands them the defaults.
#include "imageedit/module/ZimDefaultsDlg.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimStandards1TabPage.h"
#include "imageedit/module/ZimStandards2TabPage.h"

namespace zim {

ZimDefaultsDlg::ZimDefaultsDlg(qk::Window* parent, const qk::ResMgr& res, ZimDefaults& defaults,
                               const qk::ZfxItemSet& set)
    : ZfxTabDialog(parent, res, RID_ZIM_OPTIONS_DLG, set), m_defaults(defaults)
{
    // Pages are registered by resource id with their create functions. PageCreated hands each page
    // the defaults.
    AddTabPage(RID_ZIM_OPTIONS_PAGE1, &ZimStandards1TabPage::Create);
    AddTabPage(RID_ZIM_OPTIONS_PAGE2, &ZimStandards2TabPage::Create);
}

void ZimDefaultsDlg::PageCreated(uint16_t, qk::ZfxTabPage& page)
{
    // The cast takes every page, whatever its id, to be a ZimStandardsTabPage; both pages added in
    // the constructor are created through the ZimStandards page classes.
    auto& standards = static_cast<ZimStandardsTabPage&>(page);
    standards.SetDefaults(&m_defaults);
}

} // namespace zim
