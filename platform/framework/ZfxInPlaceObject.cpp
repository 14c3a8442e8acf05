// ZfxInPlaceObject: the embedding side of a document (no container of our
// own: containers are the host's).
#include "platform/framework/ZfxInPlaceObject.h"

#include "platform/framework/ZfxObjectFactory.h"

namespace qk {

ZFX_IMPL_TYPE(ZfxInPlaceObject, ZfxObjectShell);

void ZfxInPlaceObject::SetVisArea(const Rectangle& area)
{
    m_visArea = area;
}

Rectangle ZfxInPlaceObject::GetVisArea(uint16_t) const
{
    return m_visArea;
}

void ZfxInPlaceObject::InPlaceActivate(bool active)
{
    m_inPlaceActive = active;
}

void ZfxInPlaceObject::DoInPlaceDeactivate()
{
    if (m_inPlaceActive)
        InPlaceActivate(false);
}

void ZfxInPlaceObject::Draw(OutputDevice*, const JobSetup*, uint16_t) {}

void ZfxInPlaceObject::FillRegInfo(QkRegInfo* info) const
{
    if (info && GetFactory())
        info->aTypeName = GetFactory()->GetName();
}

} // namespace qk
