// HelpLink, HyperList and HelpGraphic.
#include "help/parser/HelpGraphic.h"

namespace qk {

namespace {
// A single process-wide test shared by every link; null until SetCommandBlocker installs one.
bool (*g_commandBlocker)() = nullptr;
}

HelpLink::~HelpLink() = default;

bool HelpLink::IsCommandExecutable() const
{
    if (cKind != 'b' && cKind != 'c')
        return true;
    return !(g_commandBlocker && g_commandBlocker());
}

void HelpLink::SetCommandBlocker(bool (*isBlocked)())
{
    g_commandBlocker = isBlocked;
}

HelpLink* HyperList::FindLink(long x, long y) const
{
    for (const auto& l : m_links)
        if (l->nX <= x && x <= l->nX + l->aSize.width && l->nY <= y && y <= l->nY + l->aSize.height)
            return l.get();
    return nullptr;
}

void HyperList::Reset()
{
    m_links.clear();
    nCorrected = 0;
}

HelpGraphic::HelpGraphic(const HelpGraphic& other) : aGraphic(other.aGraphic)
{
    // Each hot spot is copied into a new HelpLink, so the copy owns its spots apart from the
    // source's.
    for (size_t i = 0; i < other.aHotSpots.Count(); ++i)
        aHotSpots.Insert(std::make_unique<HelpLink>(*other.aHotSpots.GetObject(i)));
}

} // namespace qk
