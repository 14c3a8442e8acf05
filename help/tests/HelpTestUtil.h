// Shared helpers of the help library tests: a private config home per test
// process, fixture copies, archives. Temporary folders and file bytes are
// qk::test::TempDir, ReadFile and WriteFile; outside programs run through
// qk::test::RunProgram.
#pragma once

#include "help/HelpDLL.h"
#include "platform/tools/AppData.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qk::test {

// Points $XDG_CONFIG_HOME at a fresh folder and forgets the help library's
// singleton, so located names and the config directory are looked up anew.
void ResetHelpEnvironment(const std::filesystem::path& configHome);

// Copies the sample help folder (tests/data/sample) into `dir`.
void CopySample(const std::filesystem::path& dir);

// Makes the ZIP archive `path` (any name, no extension added) holding the
// given files under their own names.
void MakeArchive(const std::string& path, const std::vector<std::string>& files);

} // namespace qk::test
