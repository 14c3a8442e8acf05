// HelpUpdateName: the fields of an update archive's name
// "<dir>_<name>_<version>.<ext>" as the update server gives it, and the
// names and texts made from them.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk::viewer {

class HelpUpdateName {
public:
    explicit HelpUpdateName(const String& archiveName);

    [[nodiscard]] const String& GetName() const { return m_name; }
    [[nodiscard]] const String& GetDir() const { return m_dir; }   // token 0
    [[nodiscard]] const String& GetFile() const { return m_file; } // token 1
    // Token 2 up to its first "." and its value (0 when it is no number).
    [[nodiscard]] const String& GetVersionText() const { return m_versionText; }
    [[nodiscard]] uint16_t GetVersion() const { return m_version; }
    // Token 1 is "common" (any case): the archive belongs to the whole folder.
    [[nodiscard]] bool IsCommon() const { return m_file.EqualsIgnoreCase("common"); }
    // Both the folder and the file name are plain names (not empty, not "."
    // or "..", no separators or controls), so they stay inside the update
    // root; the server's names are refused otherwise.
    [[nodiscard]] bool IsSafe() const;
    // "<dir>_<name>": the archives of one help file, whatever the version.
    [[nodiscard]] String GetKey() const { return m_dir + "_" + m_file; }

    // Server names: help files first by folder and file name (the platform's
    // case-sensitive order), then by version as a number (10 after 9).
    [[nodiscard]] static bool Less(const HelpUpdateName& a, const HelpUpdateName& b);
    // The name with token 1 replaced by "common".
    [[nodiscard]] static String CreateCommonFileName(const String& name);
    // (bytes + 512) / 1024 in decimal, padded with blanks to 4 places, " KB".
    [[nodiscard]] static String CreateSizeStr(uint64_t bytes);

private:
    String m_name, m_dir, m_file, m_versionText;
    uint16_t m_version = 0;
};

} // namespace qk::viewer
