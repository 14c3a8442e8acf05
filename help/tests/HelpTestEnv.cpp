// Test helpers; every test process starts with its own config home.
#include "help/tests/HelpTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qk::test {

namespace fs = std::filesystem;

void ResetHelpEnvironment(const fs::path& configHome)
{
    fs::create_directories(configHome);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    unsetenv("HELP");
    unsetenv("HELPPATH");
    delete static_cast<HelpDLL*>(GetAppData(HelpDLL::APPDATA_SLOT));
}

void CopySample(const fs::path& dir)
{
    fs::copy(QK_TEST_SRC_DIR "/data/sample", dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void MakeArchive(const std::string& path, const std::vector<std::string>& files)
{
    std::vector<std::string> argv{"/usr/bin/zip", "-q", "-j", path + ".zip"};
    argv.insert(argv.end(), files.begin(), files.end());
    const ProgramResult run = RunProgram(argv);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    fs::rename(path + ".zip", path);
}

namespace {
// A config home of this process's own, so no test reads the user's files.
class HelpEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ResetHelpEnvironment(m_home.Path()); }

private:
    TempDir m_home;
};

const auto* g_env = ::testing::AddGlobalTestEnvironment(new HelpEnvironment);
} // namespace

} // namespace qk::test
