// ZimReliefPage: the light position to and from item 30171.
#include "imageedit/module/ZimReliefPage.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimModule.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/ui/Control.h"

namespace zim {

using namespace qk;

namespace {

// Passed as the border and circle arguments of the position control.
constexpr uint16_t BORDER = 200;
constexpr uint16_t CIRCLE = 80;

} // namespace

// The control starts at the centre and is laid inside the GROUP frame, inset 8 px at each side, 16
// px at the top and 8 px at the bottom.
ZimReliefPage::ZimReliefPage(Window* parent, const ZfxItemSet& set)
    : ZfxTabPage(parent, *ZimModule::Get()->GetResMgr(), RID_ZIM_RELIEF, set),
      m_position(std::make_unique<QkxRectCtl>(this, RP_MM, BORDER, CIRCLE))
{
    if (Control* group = GetControl(GROUP)) {
        const Point pos = group->GetPosPixel();
        const Size size = group->GetSizePixel();
        m_position->SetPosSizePixel(Point(pos.x + 8, pos.y + 16),
                                    Size(size.width - 16, size.height - 24));
    }
    m_position->Show();
}

ZimReliefPage::~ZimReliefPage() = default;

std::unique_ptr<ZfxTabPage> ZimReliefPage::Create(Window* parent, const ZfxItemSet& set)
{
    return std::make_unique<ZimReliefPage>(parent, set);
}

// The stored item is ignored: the page always opens with the centre point.
void ZimReliefPage::Reset(const ZfxItemSet&)
{
    m_position->SetActualRP(RP_MM);
}

bool ZimReliefPage::FillItemSet(ZfxItemSet& set)
{
    // The chosen point goes back as an enum item, its RECT_POINT value cast to uint16_t.
    set.Put(ZfxAllEnumItem(ZIM_ITEM_LIGHT, uint16_t(m_position->GetActualRP())));
    return true;
}

void ZimReliefPage::PointChanged(Window*, RECT_POINT) {}

} // namespace zim
