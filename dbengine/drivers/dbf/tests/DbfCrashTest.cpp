// Crash test: a writer process changes a dBase table (inserts, updates,
// alterations, compressions) and is killed with SIGKILL at a random point;
// after each kill the table opens here, python3-dbfread reads it, and every
// row whose insert had returned is there. A few trials run in CI; set
// QK_DBF_CRASH_TRIALS (for example 300) for the long form.
#include "DbfTestSupport.h"

#include "dbengine/core/ZdbColumn.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace qk::test {
namespace {

// Starts the writer, lets it run `ms` milliseconds, kills it; the keys it
// reported as inserted.
std::set<std::string> RunAndKill(const std::string& folder, long seed, int ms)
{
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string seedText = std::to_string(seed);
    char* argv[] = {const_cast<char*>(QK_DBF_CRASH_WRITER), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(seedText.c_str()), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The time runs from the moment the table is open.
    std::string text;
    char buf[4096];
    while (text.find("ready\n") == std::string::npos) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    ::close(out[0]);
    std::set<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("K ") && lines) // a line cut by the kill has no end
            keys.insert(line.substr(2));
    return keys;
}

TEST(DbfCrash, EveryCommittedRowSurvivesAKill)
{
    const char* env = std::getenv("QK_DBF_CRASH_TRIALS");
    const int trials = env ? std::atoi(env) : 4;
    TempDir dir;
    std::mt19937 random(20261215);
    std::set<std::string> committed;
    {
        DbfConnection c(dir.Path());
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        auto t = c.Table();
        ASSERT_TRUE(t->Create("crash"));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_DECIMAL, 10, 0));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("NOTE", ZDB_TYPE_LONGVARCHAR));
        ASSERT_TRUE(t->Update());
    }
    for (int trial = 1; trial <= trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::set<std::string> keys = RunAndKill(dir.Path(), trial, 5 + int(random() % 300));
        committed.insert(keys.begin(), keys.end());
        DbfConnection c(dir.Path());
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        const std::string ours = EngineView(c, "crash");
        ASSERT_TRUE(ours.empty() || ours[0] == ' ' || ours[0] == '*') << ours.substr(0, 200);
        const std::string theirs = DbfreadView(dir.File("crash.dbf"), false);
        ASSERT_EQ(theirs.find("dbfread failed"), std::string::npos) << theirs.substr(0, 400);
        EXPECT_EQ(ours.empty() ? "\n" : ours, theirs);
        std::set<std::string> present;
        std::istringstream lines(theirs);
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 1)
                present.insert(line.substr(1, line.find('|') - 1));
        for (const std::string& key : committed)
            ASSERT_TRUE(present.count(key)) << "row " << key << " lost";
    }
    // The writer got far enough to commit rows before the kills.
    EXPECT_GT(committed.size(), size_t(trials));
}

} // namespace
} // namespace qk::test
