// HelpUpdateSettings: the "Update" group of the help ini.
#include "helpviewer/HelpUpdateSettings.h"

#include "help/HelpLocations.h"
#include "help/HelpResId.h"
#include "helpviewer/HelpDownloadIds.h"
#include "platform/tools/Config.h"

namespace qk::viewer {

HelpUpdateSettings HelpUpdateSettings::Read()
{
    HelpUpdateSettings s;
    Config ini(FindININame(false, nullptr));
    ini.SetGroup("Update");
    String server = ini.ReadKey("Server");
    // Only an empty Server key falls back to the resource text; a key that is set but holds a bad
    // server text does not.
    if (server.empty())
        server = HelpResString(STR_SERVER_URL, "");
    // The result is not checked here: SetServer clears the host first and fills it only at its
    // end, so a rejected text leaves the host empty and the port at 21.
    s.SetServer(server);
    s.user = ini.ReadKey("User");
    s.password = ini.ReadKey("Password");
    s.archivePassword = ini.ReadKey("ArchivePassword");
    return s;
}

bool HelpUpdateSettings::SetServer(const String& url)
{
    host.clear();
    port = 21;
    String rest = url;
    rest.EraseLeadingAndTrailingChars(' ');
    if (rest.size() >= 6 && String(rest.substr(0, 6)).EqualsIgnoreCase("ftp://"))
        rest.erase(0, 6);
    rest = rest.substr(0, rest.find('/'));
    if (rest.find('@') != String::npos)
        return false; // an account belongs in User and Password
    String hostPart = rest;
    // In a bracketed literal such as "[::1]:2121", the colons belong to the address. The host
    // keeps the brackets and the rest is ":2121".
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == String::npos)
            return false;
        hostPart = rest.substr(0, close + 1);
        rest.erase(0, close + 1);
    } else {
        hostPart = rest.substr(0, rest.find(':'));
        rest.erase(0, hostPart.size());
    }
    if (!rest.empty()) {
        if (rest.front() != ':')
            return false;
        const String number(rest.substr(1));
        // The range is checked on the 32-bit value before narrowing to 16 bits, so "70000" is
        // refused and does not wrap.
        if (!number.IsNumeric() || number.ToUInt32() == 0 || number.ToUInt32() > 65535)
            return false;
        port = number.ToUInt16();
    }
    host = hostPart;
    return !host.empty();
}

} // namespace qk::viewer
