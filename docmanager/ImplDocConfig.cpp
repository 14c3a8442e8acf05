// ImplDocConfig: the group list, the general section and the export string.
#include "docmanager/ImplDocConfig.h"

#include "platform/tools/Assert.h"
#include "platform/tools/Config.h"

#include <algorithm>

namespace qk::docmgr {

namespace {
constexpr const char* GENERAL = "GENERAL";
constexpr const char* GROUPS = "GROUPS";
} // namespace

ImplDocConfig::ImplDocConfig(Config* config, const String& pattern, const String& defaultName,
                             const String& defaultSection, Link noGroupsHdl)
    : m_config(config)
{
    uint16_t current = 0;
    if (m_config) {
        Config& c = *m_config;
        c.SetGroup(GENERAL);
        // "SINGLE" in any case gives 1; any other value, including a missing key, gives 0.
        m_viewMode = AsciiUpper(c.ReadKey("VIEWMODE")) == "SINGLE" ? 1 : 0;
        // One-based: 0 means no saved group is current (see the conversion at the end).
        current = c.ReadKey("ACTUALGROUP").ToUInt16();
        const std::pair<const char*, uint16_t> access[] = {{"ACCESS_FILECOPY", 1},
                                                           {"ACCESS_FILEDELETE", 2},
                                                           {"ACCESS_FILEPRINT", 4},
                                                           {"ACCESS_FILERENAME", 8}};
        // A right is on unless its key reads OFF in any case; a missing key turns it on. Example:
        // only ACCESS_FILEPRINT=off gives 1|2|8 = 11.
        for (const auto& [key, bit] : access)
            if (AsciiUpper(c.ReadKey(key)) != "OFF")
                m_access |= bit;
    } else {
        m_access = 1 | 2 | 4 | 8;
    }

    // Element 0 is always the working group; saved groups follow from element 1, and SaveConfig
    // writes group i from element i + 1.
    auto working = std::make_unique<DocGroupConfig>();
    working->filePattern = pattern;
    m_groups.push_back(std::move(working));

    // GROUPS keys "0", "1", ... are read until the first empty value, so a gap ends the list.
    for (uint16_t i = 0; m_config && i < 0xFFFE; ++i) {
        m_config->SetGroup(GROUPS);
        if (m_config->ReadKey(std::to_string(i)).empty())
            break;
        m_groups.push_back(std::make_unique<DocGroupConfig>(m_config, i));
    }

    // The handler runs before the default group is added and saved; the view mode is forced to 0.
    if (GetGroupCount() == 0) {
        noGroupsHdl.Call(this);
        m_viewMode = 0;
        auto def = std::make_unique<DocGroupConfig>();
        def->filePattern = pattern;
        def->name = defaultName;
        def->section = defaultSection;
        m_groups.push_back(std::move(def));
        SaveConfig();
        SetCurGroup(0);
    } else if (current > GetGroupCount()) {
        SetCurGroup(0);
    } else {
        SetCurGroup(uint16_t(current - 1)); // 0 gives WORKING_GROUP: none current
    }
    CheckInvariants();
}

ImplDocConfig::~ImplDocConfig() = default;

DocGroupConfig* ImplDocConfig::GetGroup(uint16_t index) const
{
    const size_t e = ElementOf(index);
    return e < m_groups.size() ? m_groups[e].get() : nullptr;
}

void ImplDocConfig::SetCurGroup(unsigned short index)
{
    const size_t e = ElementOf(index);
    if (e >= m_groups.size()) {
        m_curGroup = 0;
        return;
    }
    m_curGroup = uint16_t(e);
    // Choosing a saved group copies it over the working group; changes to the copy reach the saved
    // group only through SetGroupByExample.
    if (e != 0)
        *m_groups[0] = *m_groups[e];
    CheckInvariants();
}

void ImplDocConfig::SetCurGroup(const String& name)
{
    for (size_t e = 1; e < m_groups.size(); ++e)
        if (m_groups[e]->name == name) {
            SetCurGroup(uint16_t(e - 1));
            return;
        }
}

void ImplDocConfig::SetGroupByExample(unsigned short index)
{
    const size_t e = ElementOf(index);
    // The working group itself cannot be overwritten.
    if (e == 0 || e >= m_groups.size())
        return;
    DocGroupConfig& g = *m_groups[e];
    String name = g.name, section = g.section;
    // Takes every setting of the working group but keeps the saved group's own name and section.
    g = *m_groups[0];
    g.name = std::move(name);
    g.section = std::move(section);
}

void ImplDocConfig::InsertGroup(unsigned short index)
{
    // Clamped, so an index past the end appends; the new group is a copy of the working group.
    const size_t e = std::min(ElementOf(index), m_groups.size());
    m_groups.insert(m_groups.begin() + ptrdiff_t(e),
                    std::make_unique<DocGroupConfig>(*m_groups[0]));
    // The current element moves up when the insertion lands at or before it; 0 (working group)
    // never moves.
    if (m_curGroup != 0 && m_curGroup >= e)
        ++m_curGroup;
    CheckInvariants();
}

void ImplDocConfig::RemoveGroup(unsigned short index)
{
    const size_t e = ElementOf(index);
    if (e == 0 || e >= m_groups.size())
        return;
    if (m_config) {
        // Example: with 3 saved groups, section "2" is deleted and the remaining two are written
        // again as "0" and "1" by SaveConfig.
        m_config->DeleteGroup(GROUPS);
        m_config->DeleteGroup(std::to_string(GetGroupCount() - 1));
    }
    m_groups.erase(m_groups.begin() + ptrdiff_t(e));
    // Removing the current group makes the working group current.
    if (m_curGroup == e)
        m_curGroup = 0;
    else if (m_curGroup > e)
        --m_curGroup;
    SaveConfig();
    Flush();
    CheckInvariants();
}

void ImplDocConfig::MoveGroup(unsigned short from, unsigned short to)
{
    const size_t f = ElementOf(from), t = ElementOf(to);
    if (f >= m_groups.size() || t >= m_groups.size() || f == t)
        return;
    auto g = std::move(m_groups[f]);
    m_groups.erase(m_groups.begin() + ptrdiff_t(f));
    m_groups.insert(m_groups.begin() + ptrdiff_t(t), std::move(g));
    // Example: moving element 1 to 3 with element 2 current makes 1 current; moving 3 to 1 makes
    // it 3.
    if (m_curGroup == f)
        m_curGroup = uint16_t(t);
    else if (f < m_curGroup && m_curGroup <= t)
        --m_curGroup;
    else if (t <= m_curGroup && m_curGroup < f)
        ++m_curGroup;
    CheckInvariants();
}

void ImplDocConfig::SaveConfig()
{
    // Nothing is written without a config or with no saved groups.
    if (!m_config || GetGroupCount() == 0)
        return;
    for (uint16_t i = 0; i < GetGroupCount(); ++i) {
        m_config->SetGroup(GROUPS);
        // The GROUPS key holds only the name; the rest goes under the group's own index.
        m_config->WriteKey(std::to_string(i), m_groups[i + 1]->name);
        m_groups[i + 1]->Write(*m_config, i);
    }
    Flush();
}

void ImplDocConfig::SaveGeneralSection()
{
    if (!m_config)
        return;
    m_config->SetGroup(GENERAL);
    m_config->WriteKey("VIEWMODE", m_viewMode ? "SINGLE" : "MULTI");
    // Written as the element number, which the constructor reads back by subtracting one.
    m_config->WriteKey("ACTUALGROUP", std::to_string(m_curGroup));
    Flush();
}

void ImplDocConfig::SaveGroupColumnWidth(const unsigned short index)
{
    const DocGroupConfig* g = GetGroup(index);
    if (!m_config || !g)
        return;
    g->WriteColumnWidths(*m_config, index);
    Flush();
}

String ImplDocConfig::Export() const
{
    // Layout: header, view flag, current element, element count including the working group, then
    // each group as "[" export "}", closed by "!". Example: three elements, single view, element 1
    // current: "@DocManager[2.1][T][1][3][..}[..}[..}!".
    String s = "@DocManager[2.1]";
    s.append(m_viewMode == 1 ? "[T]" : "[F]");
    s.append("[").append(std::to_string(m_curGroup)).append("]");
    s.append("[").append(std::to_string(m_groups.size())).append("]");
    for (const auto& g : m_groups)
        s.append("[").append(g->Export()).append("}");
    s.append("!");
    return s;
}

void ImplDocConfig::CheckInvariants() const
{
    QK_ASSERT(!m_groups.empty() && m_groups[0], "ImplDocConfig",
              "the list always holds the working group (1)");
    QK_ASSERT(m_curGroup < m_groups.size(), "ImplDocConfig",
              "the current element is 0 or one of the saved groups (2)");
}

void ImplDocConfig::Flush()
{
    // Without a config this does nothing.
    if (m_config)
        m_config->Flush();
}

} // namespace qk::docmgr
