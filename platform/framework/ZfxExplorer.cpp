// ZfxExplorer: the explorers of the process in the order they were made;
// the newest is the application's. Used on the user-interface thread only.
#include "platform/framework/ZfxExplorer.h"

#include <algorithm>
#include <vector>

namespace qk {

namespace {
std::vector<ZfxExplorer*>& Explorers()
{
    static std::vector<ZfxExplorer*> explorers;
    return explorers;
}
} // namespace

ZfxExplorer::ZfxExplorer()
{
    Explorers().push_back(this);
}

ZfxExplorer::~ZfxExplorer()
{
    std::erase(Explorers(), this);
}

ZfxExplorer* ZfxExplorer::Get()
{
    return Explorers().empty() ? nullptr : Explorers().back();
}

std::optional<ZfxExplorerContent> ZfxExplorer::GetCurrentContent()
{
    const ZfxExplorer* explorer = Get();
    return explorer ? explorer->GetCurrent() : std::nullopt;
}

} // namespace qk
