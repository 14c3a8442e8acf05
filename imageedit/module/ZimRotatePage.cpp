// ZimRotatePage: angle, direction and the position control.
#include "imageedit/module/ZimRotatePage.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimFuEffect.h"
#include "imageedit/module/ZimModule.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/ui/RadioButton.h"

namespace zim {

using namespace qk;

namespace {

constexpr uint16_t BORDER = 200;
constexpr uint16_t CIRCLE = 80;
// Upper limit of the angle field: with two decimal digits, 36000 hundredths is 360 degrees.
constexpr int64_t MAX_ANGLE = 36000;
// Angle of each point, row by row from the top left; -1 for the centre.
constexpr int32_t POINT_ANGLES[9] = {13500, 9000, 4500, 18000, -1, 0, 22500, 27000, 31500};

} // namespace

// The position control starts at RP_RM, the middle right point, which the table maps to angle 0.
ZimRotatePage::ZimRotatePage(Window* parent, const ZfxItemSet& set)
    : ZfxTabPage(parent, *ZimModule::Get()->GetResMgr(), RID_ZIM_ROTATE, set),
      m_position(std::make_unique<QkxRectCtl>(this, RP_RM, BORDER, CIRCLE))
{
    // The resource control is replaced by a metric field with a custom unit text, two decimals and
    // range 0 to MAX_ANGLE; each edit moves the position point through ModifiedHdl.
    auto field = std::make_unique<MetricField>(this);
    field->SetUnit(FieldUnit::CUSTOM);
    field->SetCustomUnitText(String("\xC2\xB0"));
    field->SetDecimalDigits(2);
    field->SetMin(0);
    field->SetMax(MAX_ANGLE);
    field->SetModifyHdl(Link::Make<&ZimRotatePage::ModifiedHdl>(this));
    m_angle = static_cast<MetricField*>(ReplaceControl(ANGLE, std::move(field)));
    if (Control* group = GetControl(POSITION_GROUP)) {
        const Point pos = group->GetPosPixel();
        const Size size = group->GetSizePixel();
        m_position->SetPosSizePixel(Point(pos.x + 8, pos.y + 16),
                                    Size(size.width - 16, size.height - 24));
    }
    // A point picked on the control is forwarded to PointChanged with the control's current point.
    m_position->SetPointChangedHdl(Link([this](void*) {
        PointChanged(m_position.get(), m_position->GetActualRP());
        return 0L;
    }));
    m_position->Show();
}

ZimRotatePage::~ZimRotatePage() = default;

std::unique_ptr<ZfxTabPage> ZimRotatePage::Create(Window* parent, const ZfxItemSet& set)
{
    return std::make_unique<ZimRotatePage>(parent, set);
}

int32_t ZimRotatePage::AngleOfPoint(RECT_POINT point)
{
    // Indexes POINT_ANGLES by the point's value, so it relies on RP_LT to RP_RB running 0 to 8 in
    // the table's order; points past RP_RB give -1.
    return point <= RP_RB ? POINT_ANGLES[point] : -1;
}

RECT_POINT ZimRotatePage::PointOfAngle(int64_t angle)
{
    // First point whose angle matches exactly: 9000 gives the top middle point, while 1234 or 9001
    // match nothing and give RP_MM.
    for (uint16_t p = RP_LT; p <= RP_RB; ++p)
        if (POINT_ANGLES[p] == angle)
            return RECT_POINT(p);
    return RP_MM;
}

void ZimRotatePage::Reset(const ZfxItemSet& set)
{
    if (m_angle)
        m_angle->SetValue(ZimFuEffect::ArgValue(set, ZIM_ITEM_ROTATE_ANGLE, 0));
    // Called directly so the point follows the angle just loaded.
    ModifiedHdl(nullptr);
    // Direction value 1 means right; any other value means left.
    const bool right = ZimFuEffect::ArgValue(set, ZIM_ITEM_ROTATE_DIRECTION, 0) == 1;
    if (auto* left = GetControl<RadioButton>(LEFT))
        left->Check(!right);
    if (auto* r = GetControl<RadioButton>(RIGHT))
        r->Check(right);
}

bool ZimRotatePage::FillItemSet(ZfxItemSet& set)
{
    const auto* left = GetControl<RadioButton>(LEFT);
    set.Put(ZfxUInt32Item(ZIM_ITEM_ROTATE_ANGLE, uint32_t(m_angle ? m_angle->GetValue() : 0)));
    // Direction 0 only when LEFT exists and is checked, 1 otherwise.
    set.Put(ZfxAllEnumItem(ZIM_ITEM_ROTATE_DIRECTION, left && left->IsChecked() ? 0 : 1));
    return true;
}

void ZimRotatePage::PointChanged(Window* window, RECT_POINT point)
{
    // Points from other windows are ignored; the centre maps to -1 and leaves the angle as typed.
    if (window != m_position.get() || !m_angle)
        return;
    const int32_t angle = AngleOfPoint(point);
    if (angle >= 0)
        m_angle->SetValue(angle);
}

long ZimRotatePage::ModifiedHdl(void*)
{
    m_position->SetActualRP(PointOfAngle(m_angle ? m_angle->GetValue() : 0));
    return 0;
}

} // namespace zim
