// ZfxInterface: slot lookup through the parent chain, state rings and the
// bars and windows registered for the interface's shells.
// Invariant: after construction every record with a state function lies on
// a closed ring of records of this interface with the same function.
#include "platform/framework/ZfxInterface.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

ZfxInterface::ZfxInterface(ZfxModule* module, const char* name, const ResId& resId, uint16_t id,
                           const ZfxInterface* parent, const ZfxTypeLibRecord& typeLib,
                           ZfxSlot* slots, uint16_t count)
    : m_module(module), m_name(name), m_resId(resId), m_id(id), m_parent(parent),
      m_typeLib(typeLib), m_slots(slots), m_count(count)
{
    // Links only when every record's pNextSlot is null. An array that is already linked, for
    // example one shared by a second interface, keeps its links; the assertion then checks it
    // either way.
    const bool unlinked =
        std::all_of(slots, slots + count, [](const ZfxSlot& s) { return s.pNextSlot == nullptr; });
    if (unlinked)
        LinkStateRings(slots, count);
    QK_ASSERT(CheckRings(), "ZfxInterface", "every state function's records form a closed ring");
}

// For each record with a state function, it searches forward j = 1..count, wrapping modulo count.
// At j = count the search reaches the record itself, so a function used once points to itself.
// Example: with four records where 0 and 2 share f, 0 links to 2, and 2 wraps past 3 to 0.
void ZfxInterface::LinkStateRings(ZfxSlot* records, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        if (!records[i].fnState)
            continue;
        // The next record with the same function, wrapping to the first.
        ZfxSlot* next = nullptr;
        for (uint16_t j = 1; j <= count && !next; ++j) {
            ZfxSlot& cand = records[(i + j) % count];
            if (cand.fnState == records[i].fnState)
                next = &cand;
        }
        records[i].pNextSlot = next;
    }
}

// Walks from each record with a state function. The walk fails on null, on a pointer outside this
// array, or on another function. The step bound stops a cycle that never returns to the start,
// such as 0→1→2→1.
bool ZfxInterface::CheckRings() const
{
    for (uint16_t i = 0; i < m_count; ++i) {
        const ZfxSlot* start = &m_slots[i];
        if (!start->fnState)
            continue;
        const ZfxSlot* s = start;
        uint16_t steps = 0;
        do {
            s = s->pNextSlot;
            if (!s || s < m_slots || s >= m_slots + m_count || s->fnState != start->fnState)
                return false;
        } while (s != start && ++steps <= m_count);
        if (s != start)
            return false;
    }
    return true;
}

const ZfxSlot* ZfxInterface::GetSlot(uint16_t id) const
{
    // Own records are searched first, then each parent in turn, so a record here hides a parent's
    // record with the same id.
    for (const ZfxInterface* i = this; i; i = i->m_parent)
        for (uint16_t n = 0; n < i->m_count; ++n)
            if (i->m_slots[n].nSlotId == id)
                return &i->m_slots[n];
    return nullptr;
}

const ZfxSlot* ZfxInterface::GetSlot(std::string_view macroName) const
{
    // The leading point is stripped from both the query and each record name, so ".Open" matches
    // "open"; records without a macro name never match.
    if (!macroName.empty() && macroName.front() == '.')
        macroName.remove_prefix(1);
    for (const ZfxInterface* i = this; i; i = i->m_parent) {
        for (uint16_t n = 0; n < i->m_count; ++n) {
            std::string_view name = i->m_slots[n].pMacroName ? i->m_slots[n].pMacroName : "";
            if (!name.empty() && name.front() == '.')
                name.remove_prefix(1);
            if (!name.empty() && String(name).EqualsIgnoreCase(macroName))
                return &i->m_slots[n];
        }
    }
    return nullptr;
}

bool ZfxInterface::ContainsSlot(uint16_t id) const
{
    // Unlike GetSlot, this does not look at parents.
    return std::any_of(m_slots, m_slots + m_count,
                       [id](const ZfxSlot& s) { return s.nSlotId == id; });
}

void ZfxInterface::RegisterStatusBar(const ResId& resId)
{
    m_statusBar = resId;
    m_hasStatusBar = true;
}

const ResId* ZfxInterface::GetStatusBarResId() const
{
    // Null until RegisterStatusBar has run.
    return m_hasStatusBar ? &m_statusBar : nullptr;
}

void ZfxInterface::RegisterObjectBar(uint16_t position, const ResId& resId)
{
    // Bars keep their registration order, which is the index the getters take; duplicates are
    // kept, and each bar starts visible.
    m_objectBars.push_back({position, resId, true});
}

void ZfxInterface::RegisterChildWindow(uint16_t id, bool visible)
{
    // Registering the same id again only updates its visibility.
    for (ChildWindow& c : m_childWindows)
        if (c.id == id) {
            c.visible = visible;
            return;
        }
    m_childWindows.push_back({id, visible});
}

namespace {
String ConfigGroup(uint16_t id)
{
    // E.g. id 3 gives the group "Interface 3".
    return String("Interface ") + std::to_string(id);
}
} // namespace

void ZfxInterface::LoadConfig()
{
    ZfxApplication* app = ZfxApplication::Get();
    ZfxIniManager* ini = app ? app->GetIniManager() : nullptr;
    // Without an application or ini manager, the current visibility stays as it is.
    if (!ini)
        return;
    const String hidden = ini->ReadKey(ConfigGroup(m_id), "HiddenObjectBars");
    for (ObjectBar& bar : m_objectBars) {
        const String pos = String::CreateFromInt64(bar.position);
        // Each bar is first reset to visible, then hidden if its position is in the comma list.
        // "1,2" hides bars at positions 1 and 2, and bars sharing a position are hidden together.
        bar.visible = true;
        for (size_t t = 0, n = hidden.GetTokenCount(','); t < n; ++t)
            if (hidden.GetToken(t, ',') == pos)
                bar.visible = false;
    }
}

void ZfxInterface::StoreConfig() const
{
    ZfxApplication* app = ZfxApplication::Get();
    ZfxIniManager* ini = app ? app->GetIniManager() : nullptr;
    if (!ini)
        return;
    String hidden;
    for (const ObjectBar& bar : m_objectBars)
        if (!bar.visible) {
            if (!hidden.empty())
                hidden += ',';
            hidden += std::to_string(bar.position);
        }
    // When all bars are visible this writes an empty value rather than deleting the key; the
    // result of WriteKey is not checked.
    ini->WriteKey(ConfigGroup(m_id), "HiddenObjectBars", hidden);
}

} // namespace qk
