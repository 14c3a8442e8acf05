// ZfxTabPage: the page base.
#include "platform/framework/visual/ZfxTabPage.h"

namespace qk {

// The page keeps only a reference to `set`, so that set must outlive the page; GetItemSet later
// returns this same object.
ZfxTabPage::ZfxTabPage(Window* parent, const ResMgr& mgr, uint32_t id, const ZfxItemSet& set)
    : TabPage(parent, mgr, id), m_set(set)
{
}

ZfxTabPage::ZfxTabPage(Window* parent, const ZfxItemSet& set) : TabPage(parent), m_set(set) {}

ZfxTabPage::~ZfxTabPage() = default;

} // namespace qk
