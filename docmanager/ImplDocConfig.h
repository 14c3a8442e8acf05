// ImplDocConfig: every group of one document manager with the general
// settings, read from and written to the configuration file, and the
// one-line export string.
#pragma once

#include "docmanager/DocGroupConfig.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {
class Config;
}

namespace qk::docmgr {

// Group indexes: WORKING_GROUP (0xFFFF) is the working group, the editable
// copy of the current group (element 0 of the list); i is saved group i
// (element i + 1).
//
// File "dmgdump.cfg" (INI, values as text, numbers decimal):
//   [GENERAL]  VIEWMODE=SINGLE|MULTI  ACTUALGROUP=<element index>
//              ACCESS_FILECOPY / _FILEDELETE / _FILEPRINT / _FILERENAME: "OFF"
//              clears the bit (1, 2, 4, 8), anything else or nothing sets it
//   [GROUPS]   0=<name of saved group 0>  1=...   (ends at the first empty key)
//   [0] [1] ... one section per saved group (DocGroupConfig's keys)
//
// Invariants:
//  1. The list always holds the working group (element 0).
//  2. The current element index is 0 (none) or names the element the
//     working group was last loaded from; insert, move and remove keep it
//     on that element (0 when it is removed).
class QK_EXPORT ImplDocConfig {
public:
    // Reads `config` (not owned; may be null for a configuration in memory
    // only). `pattern` is the file pattern of the working group and of the
    // default group. When the file holds no group a default group
    // (`defaultName` in `defaultSection`) is made and saved, and
    // `noGroupsHdl` is called to tell the user.
    ImplDocConfig(Config* config, const String& pattern, const String& defaultName = {},
                  const String& defaultSection = {}, Link noGroupsHdl = {});
    ~ImplDocConfig();
    ImplDocConfig(const ImplDocConfig&) = delete;
    ImplDocConfig& operator=(const ImplDocConfig&) = delete;

    // 1 = "SINGLE" (summary window, one row selectable), 0 = "MULTI".
    [[nodiscard]] unsigned char GetViewMode() const { return m_viewMode; }
    void SetViewMode(unsigned char mode) { m_viewMode = mode ? 1 : 0; }
    // Element index of the current group; 0 when no saved group is current.
    [[nodiscard]] uint16_t GetCurGroupElement() const { return m_curGroup; }
    // Group index of the current group; WORKING_GROUP when none.
    [[nodiscard]] uint16_t GetCurGroupIndex() const
    {
        return m_curGroup ? uint16_t(m_curGroup - 1) : WORKING_GROUP;
    }
    [[nodiscard]] uint16_t GetAccess() const { return m_access; }
    // Number of saved groups.
    [[nodiscard]] uint16_t GetGroupCount() const { return uint16_t(m_groups.size() - 1); }
    // The group with a group index (WORKING_GROUP: the working group); null
    // beyond the list.
    [[nodiscard]] DocGroupConfig* GetGroup(uint16_t index) const;
    [[nodiscard]] DocGroupConfig& GetWorkingGroup() const { return *m_groups[0]; }
    [[nodiscard]] Config* GetConfig() const { return m_config; }

    // Makes saved group `index` current (WORKING_GROUP: none) and loads it
    // into the working group. An index beyond the list leaves the working
    // group as it is with no group current.
    void SetCurGroup(unsigned short index);
    // Makes current the first saved group of that name (nothing when none).
    void SetCurGroup(const String& name);
    // Saved group `index` becomes a copy of the working group, keeping its
    // own name and section.
    void SetGroupByExample(unsigned short index);
    // A group modelled on the working group, inserted as saved group
    // `index` (WORKING_GROUP: element 0).
    void InsertGroup(unsigned short index);
    // Removes saved group `index` and saves; the working group is never
    // removed.
    void RemoveGroup(unsigned short index);
    void MoveGroup(unsigned short from, unsigned short to);

    // Writes every saved group (nothing when there is none).
    void SaveConfig();
    // Writes VIEWMODE and ACTUALGROUP.
    void SaveGeneralSection();
    // Writes the widths of group `index` into the section of that number.
    void SaveGroupColumnWidth(const unsigned short index);
    // "@DocManager[2.1]" + view mode + current element + element count +
    // "[" group "}" per element + "!".
    [[nodiscard]] String Export() const;

private:
    [[nodiscard]] static size_t ElementOf(uint16_t index)
    {
        return index == WORKING_GROUP ? 0 : size_t(index) + 1;
    }
    void Flush();
    // Checks the invariants listed above (debug and sanitizer builds).
    void CheckInvariants() const;

    unsigned char m_viewMode = 0;
    uint16_t m_curGroup = 0;
    std::vector<std::unique_ptr<DocGroupConfig>> m_groups;
    Config* m_config; // not owned
    uint16_t m_access = 0;
};

} // namespace qk::docmgr
