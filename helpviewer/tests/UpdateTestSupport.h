// The installed help the update tests start from: the viewer's compiled
// manual as help/main.qkh and help/guide.qkh (version 1) of an update root,
// with the manual's pages as the folder's document archive.
#pragma once

#include <filesystem>
#include <string>

namespace viewer_test {

inline void InstallHelp(const std::string& root)
{
    namespace fs = std::filesystem;
    fs::create_directories(root + "/help");
    fs::copy_file(QK_TEST_BIN_DIR "/bin/helpviewer.hlp", root + "/help/main.qkh");
    fs::copy_file(QK_TEST_BIN_DIR "/bin/helpviewer.hlp", root + "/help/guide.qkh");
    fs::copy_file(QK_TEST_BIN_DIR "/bin/zhelp", root + "/help/zhelp");
}

} // namespace viewer_test
