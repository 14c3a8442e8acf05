// HelpUpdateName: splitting an archive name at "_" and the texts made from it.
#include "helpviewer/HelpUpdateName.h"

#include <algorithm>
#include <tuple>

namespace qk::viewer {

// A name such as "help_guide_12.zip" gives folder "help", file "guide", version text "12" and
// version 12; cutting token 2 at its first "." keeps the extension out of the version.
HelpUpdateName::HelpUpdateName(const String& archiveName) : m_name(archiveName)
{
    m_dir = archiveName.GetToken(0, '_');
    m_file = archiveName.GetToken(1, '_');
    const String third = archiveName.GetToken(2, '_');
    m_versionText = third.substr(0, third.find('.'));
    m_version = m_versionText.ToUInt16();
}

namespace {

bool isPlainName(const String& s)
{
    // Joined below the update root, "." would name the root itself and ".." its parent, so both
    // are refused like the empty name.
    if (s.empty() || s == "." || s == "..")
        return false;
    return std::none_of(s.begin(), s.end(), [](char c) {
        // The cast keeps bytes above 0x7F from counting as negative, so only the real control
        // bytes below 0x20 are refused.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

} // namespace

bool HelpUpdateName::IsSafe() const
{
    return isPlainName(m_dir) && isPlainName(m_file);
}

bool HelpUpdateName::Less(const HelpUpdateName& a, const HelpUpdateName& b)
{
    // The version is compared as a number, so "x_y_9" sorts before "x_y_10". The full name comes
    // last and only breaks ties, such as one version with two extensions.
    return std::tie(a.m_dir, a.m_file, a.m_version, a.m_name) <
           std::tie(b.m_dir, b.m_file, b.m_version, b.m_name);
}

String HelpUpdateName::CreateCommonFileName(const String& name)
{
    // "help_guide_12.zip" becomes "help_common_12.zip", "help_guide" becomes "help_common", and a
    // name with no "_" comes back unchanged.
    const size_t first = name.find('_');
    if (first == String::npos)
        return name;
    const size_t second = name.find('_', first + 1);
    String out = name.substr(0, first + 1) + "common";
    if (second != String::npos)
        out += name.substr(second);
    return out;
}

String HelpUpdateName::CreateSizeStr(uint64_t bytes)
{
    // Adding 512 rounds to the nearest KB: 1536 bytes give 2, shown as "   2 KB", and 511 bytes
    // give "   0 KB".
    String n = String::CreateFromUInt64((bytes + 512) / 1024);
    if (n.size() < 4)
        n.insert(0, 4 - n.size(), ' ');
    return n + " KB";
}

} // namespace qk::viewer
