// Commit replaces the file whole: a failed or interrupted commit leaves the
// old file, never a mixture.
#include "StorageTestUtil.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qk {
namespace {

using test::TempDir;

// Writes stream "Data" as `size` copies of `fill` and "Size" as its length,
// so that a reader can tell a whole version from a mixed one.
bool writeVersion(QkStorage& root, char fill, uint32_t size)
{
    auto data = root.OpenStream("Data", 0x80B);
    const std::string bytes(size, fill);
    data->Write(bytes.data(), bytes.size());
    auto len = root.OpenStream("Size", 0x80B);
    *len << size << uint8_t(fill);
    return data->GetError() == ERRCODE_NONE && len->GetError() == ERRCODE_NONE;
}

// True when the file holds one whole version; `fill` tells which.
bool readVersion(const String& file, char& fill)
{
    QkStorage root(file, 0x105);
    if (root.GetError())
        return false;
    auto len = root.OpenStream("Size", 0x105);
    uint32_t size = 0;
    uint8_t f = 0;
    *len >> size >> f;
    auto data = root.OpenStream("Data", 0x105);
    std::string bytes(size + 1, '\0');
    if (len->GetError() || data->Read(bytes.data(), bytes.size()) != size)
        return false;
    bytes.resize(size);
    fill = char(f);
    return bytes == std::string(size, char(f));
}

size_t filesIn(const TempDir& dir)
{
    return size_t(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
}

TEST(StorageCommit, FailedWriteLeavesOldFile)
{
    TempDir dir;
    const String file = dir.File("doc.zdb");
    {
        QkStorage root(file, 0x103, 6);
        ASSERT_TRUE(writeVersion(root, 'a', 1000));
        ASSERT_TRUE(root.Commit());
    }
    const auto before = test::ReadFile(file);
    // The child may not grow any file past 64 KiB; its commit of 256 KiB
    // runs into the limit half-way through the temporary file.
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {
            64 * 1024, 64 * 1024
        };
        setrlimit(RLIMIT_FSIZE, &lim);
        bool ok = false;
        {
            QkStorage root(file, 0x807, 4);
            const bool wrote = writeVersion(root, 'b', 256 * 1024);
            const bool committed = root.Commit();
            ok = wrote && !committed && root.GetError() == ERRCODE_IO_CANTWRITE;
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the commit must fail with 2313";
    EXPECT_EQ(test::ReadFile(file), before);
    EXPECT_EQ(filesIn(dir), 1u) << "no temporary or lock file left behind";
}

TEST(StorageCommit, KilledCommitLeavesOldOrNewFile)
{
    TempDir dir;
    const String file = dir.File("doc.zdb");
    {
        QkStorage root(file, 0x103, 6);
        ASSERT_TRUE(writeVersion(root, 'a', 100));
        ASSERT_TRUE(root.Commit());
    }
    std::mt19937 rng(12345);
    std::set<char> seen;
    for (int trial = 0; trial < 40; ++trial) {
        // The child reports each finished commit; the parent lets 0 to 2 of
        // them pass and kills the child at a random moment after that, so
        // kills land before, inside and between commits whatever the speed
        // of the machine.
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(done[0]);
            for (uint32_t i = 0;; ++i) {
                {
                    QkStorage root(file, 0x807, 4);
                    if (root.GetError())
                        continue;
                    writeVersion(root, char('b' + i % 20), 50000 + (i * 7919) % 200000);
                    if (!root.Commit())
                        continue;
                }
                (void)!write(done[1], "c", 1);
            }
        }
        close(done[1]);
        const int wait = trial % 3;
        char c;
        for (int k = 0; k < wait; ++k)
            ASSERT_EQ(read(done[0], &c, 1), 1);
        usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(done[0]);
        char fill = 0;
        ASSERT_TRUE(readVersion(file, fill)) << "trial " << trial;
        seen.insert(fill);
    }
    EXPECT_GT(seen.size(), 1u) << "the children should have committed now and then";
}

} // namespace
} // namespace qk
