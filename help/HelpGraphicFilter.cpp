// CreateGraphicFilter: the modules path from the host or the suite ini.
//
// A missing suite ini or key gives an empty modules path; the filter then
// names "install.ini" and "filter" relative to the working folder, which our
// import does not read anyway.
#include "help/HelpGraphicFilter.h"

#include "help/HelpDLL.h"
#include "help/HelpLocations.h"
#include "platform/controls/GraphicFilter.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"
#include "platform/ui/Application.h"

namespace qk {

namespace {

constexpr char INST_MACRO[] = "$(inst)";

String modulesPath()
{
    if (const ZfxIniManager* mgr = HelpDLL::Get()->GetIniManager())
        return mgr->Get(ZfxIniManager::KEY_MODULES);
    const String ini = FindININame(true, nullptr);
    if (!DirEntry(ini).Exists(FSYS_KIND_FILE))
        return String();
    Config cfg(ini);
    cfg.SetGroup("Directories-UNIX");
    String path = cfg.ReadKey("Modules-Path");
    // Byte-wise, so positions in the lower-case form are positions in `path`.
    const String lower = AsciiLower(path);
    if (const size_t at = lower.find(INST_MACRO); at != String::npos) {
        const String program = Application::GetAppFileName();
        const String programDir =
            program.empty() ? String() : DirEntry(program).GetPath().GetFull();
        path.replace(at, sizeof(INST_MACRO) - 1, programDir);
    }
    return path;
}

} // namespace

std::unique_ptr<GraphicFilter> CreateGraphicFilter()
{
    auto filter = std::make_unique<GraphicFilter>();
    const DirEntry modules(modulesPath());
    filter->SetConfigPath((modules + DirEntry("install.ini")).GetFull());
    filter->SetFilterPath((modules + DirEntry("filter")).GetFull());
    return filter;
}

} // namespace qk
