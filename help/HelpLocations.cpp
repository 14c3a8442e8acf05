// Ini and help file lookup.
//
// The version registry "qkversion" ([Versions]) names install directories;
// the lookup order is the registry, the per-user configuration directory,
// the program's directory, and finally the help ini's per-user name. The
// suite ini falls back to the help ini at every location.
#include "help/HelpLocations.h"

#include "help/HelpDLL.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"
#include "platform/ui/Application.h"

#include <cstdlib>

namespace qk {

namespace {

constexpr char SUITE_BASE[] = "zorpa";
constexpr char HELP_BASE[] = "zhelp";

bool fileExists(const String& path)
{
    return DirEntry(path).Exists(FSYS_KIND_FILE);
}

// The install directory named by the version registry, or "".
String installDirFromRegistry()
{
    // The registry file is looked up in the per-user configuration directory. Keys are tried in
    // order: the application's own name, then the two fixed names. The first non-empty value wins.
    // An empty application name is skipped rather than read as a key.
    Config reg(Config::GetConfigName(Config::GetDefDirectory(), "qkversion"));
    reg.SetGroup("Versions");
    for (const String& key :
         {Application::GetAppName(), String("Quendra 4.0/364"), String("Quendra 4.0")}) {
        if (key.empty())
            continue;
        String value = reg.ReadKey(key);
        if (!value.empty())
            return value;
    }
    // When no fixed key has a value, keys are scanned by index and the first whose name starts
    // with "Vell" (any case) wins. Names shorter than four characters are skipped before substr,
    // so the comparison always sees exactly four characters.
    for (uint16_t i = 0; i < reg.GetKeyCount(); ++i) {
        const String name = reg.GetKeyName(i);
        if (name.size() >= 4 && String(name.substr(0, 4)).EqualsIgnoreCase("Vell"))
            return reg.ReadKey(i);
    }
    return String();
}

// Each stage below runs only while result is still empty, so the first stage that produces a path
// wins. The last stage assigns without any test.
String locate(bool suite)
{
    String result;
    // Registry: the install directory's ini; whether it exists is not tested.
    const String install = installDirFromRegistry();
    if (!install.empty()) {
        String candidate = Config::GetConfigName(install, suite ? SUITE_BASE : HELP_BASE);
        // Only the suite lookup falls back to the help ini here. For the help ini, the registry
        // candidate is kept even when no such file exists.
        if (suite && !fileExists(candidate))
            candidate = Config::GetConfigName(install, HELP_BASE);
        DirEntry full(candidate);
        full.ToAbs();
        result = full.GetFull();
    }
    const String defDir = Config::GetDefDirectory();
    if (result.empty() && suite && fileExists(Config::GetConfigName(defDir, SUITE_BASE)))
        result = Config::GetConfigName(defDir, SUITE_BASE);
    if (result.empty() && fileExists(Config::GetConfigName(defDir, HELP_BASE)))
        result = Config::GetConfigName(defDir, HELP_BASE);
    if (result.empty()) {
        const String program = Application::GetAppFileName();
        if (!program.empty()) {
            // Beside the program, the suite name is tried before the help name, and the help
            // lookup skips the suite name. The skip compares pointers, which matches because base
            // holds the address of SUITE_BASE itself.
            for (const char* base : {SUITE_BASE, HELP_BASE}) {
                if (!suite && base == SUITE_BASE)
                    continue;
                DirEntry e(program);
                // SetName swaps the program's file name for the ini name and keeps the program's
                // folder.
                e.SetName(String(base) + ".ini");
                if (fileExists(e.GetFull())) {
                    result = e.GetFull();
                    break;
                }
            }
        }
    }
    if (result.empty())
        result = Config::GetConfigName(defDir, HELP_BASE);
    return result;
}

} // namespace

String FindININame(bool suite, const char* fileName)
{
    HelpDLL* dll = HelpDLL::Get();
    // One cache per kind lives in the library singleton. A non-empty cache replaces the whole
    // locate search.
    String& cached = suite ? dll->aSuiteIniName : dll->aHelpIniName;
    const String found = cached.empty() ? locate(suite) : cached;
    // With fileName the cache is not written, even on a first call, so a later call without
    // fileName runs locate again.
    if (fileName) {
        Config ini(found);
        ini.SetGroup("Directories-UNIX");
        const String dir = ini.ReadKey("Config-Dir");
        // An empty Config-Dir means the ini's own folder. For example, an ini at /a/b/h.ini with
        // fileName "x" gives /a/b/x.
        DirEntry base = dir.empty() ? DirEntry(found).GetPath() : DirEntry(dir);
        return (base + DirEntry(fileName)).GetFull();
    }
    cached = found;
    return found;
}

String FindHelpFile(const String& name)
{
    DirEntry entry(name);
    bool found = entry.Exists();
    if (!found) {
        const String program = Application::GetAppFileName();
        if (!program.empty()) {
            DirEntry beside(program);
            beside.SetName(entry.GetName());
            if (beside.Exists()) {
                entry = beside;
                found = true;
            }
        }
    }
    // The loop tests found first, so a hit as given or beside the program skips both variables.
    // "HELP" is searched before "HELPPATH".
    for (const char* var : {"HELP", "HELPPATH"}) {
        if (found)
            break;
        const char* paths = std::getenv(var);
        if (!paths)
            continue;
        DirEntry candidate(name);
        // Find searches the variable's path list for the name. The candidate is taken only if the
        // file it points to also exists.
        if (candidate.Find(paths) && candidate.Exists()) {
            entry = candidate;
            found = true;
        }
    }
    // When nothing matched, the name as given is made absolute and returned, so the result does
    // not tell whether the file exists.
    entry.ToAbs();
    return entry.GetFull();
}

} // namespace qk
