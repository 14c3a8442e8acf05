// ViewerHome: the folders, the environment and the manual copy.
#include "helpviewer/tests/ViewerHome.h"

#include "help/HelpDLL.h"
#include "platform/tools/AppData.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// Fontconfig keeps a cache block and the desktop bus a buffer for the
// process (reached through Qt); nothing of ours is hidden by this.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace qk::viewer {

void PrepareViewerHome(const qk::test::TempDir& dir)
{
    fs::create_directories(dir.File("config"));
    fs::create_directories(dir.File("run"));
    fs::permissions(dir.File("run"), fs::perms::owner_all);
    ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.File("run").c_str(), 1);
    delete static_cast<HelpDLL*>(GetAppData(HelpDLL::APPDATA_SLOT)); // forget ini places
    fs::copy_file(QK_TEST_BIN_DIR "/bin/helpviewer.hlp", dir.File("demo.qkh"));
    fs::copy_file(QK_TEST_BIN_DIR "/bin/zhelp", dir.File("zhelp"));
}

} // namespace qk::viewer
