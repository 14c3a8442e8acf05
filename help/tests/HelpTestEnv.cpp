// Test helpers; every test process starts with its own config home.
#include "help/tests/HelpTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
    ASSERT_EQ(RunProgram(argv), 0);
    fs::rename(path + ".zip", path);
}

int RunProgram(const std::vector<std::string>& argv, std::string* out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0)
        text.append(buf, size_t(n));
    close(fds[0]);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
