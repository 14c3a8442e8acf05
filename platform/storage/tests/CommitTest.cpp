// Commit replaces the file whole: a failed or interrupted commit leaves the
// old file, never a mixture.
#include "StorageTestUtil.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sched.h>
#include <set>
#include <sys/mount.h>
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

// A new document holding version 'a' of `size` bytes.
bool createDocument(const std::string& file, uint32_t size)
{
    QkStorage root(file, 0x103, 6);
    return writeVersion(root, 'a', size) && root.Commit();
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
    ASSERT_TRUE(createDocument(file, 1000));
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
    ASSERT_TRUE(createDocument(file, 100));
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
    // The last child's temporary file (when it died in a commit) goes with
    // the next writable open.
    {
        QkStorage root(file, 0x803);
    }
    EXPECT_EQ(filesIn(dir), 1u) << "only the document is left";
}

// A writable open removes the temporary files of its document that their
// writers left, and nothing else: not a live writer's, not another file's,
// not a user's file that merely looks alike.
TEST(StorageCommit, StaleTemporariesOfDeadWritersGo)
{
    TempDir dir;
    const String file = dir.File("doc.zdb");
    ASSERT_TRUE(createDocument(file, 10));
    const std::string magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1half-written");
    const std::string stale = dir.Write(".doc.zdb.Ab3xYz", magic);
    const std::string emptyStale = dir.Write(".doc.zdb.QQQQQQ", "");
    const std::string live = dir.Write(".doc.zdb.L1ve00", magic);
    const std::string userFile = dir.Write(".doc.zdb.backup", magic);
    const std::string otherText = dir.Write(".doc.zdb.N0tOur", "a note");
    const std::string otherDoc = dir.Write(".other.zdb.Ab3xYz", magic);
    const int liveFd = open(live.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(liveFd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(liveFd, F_OFD_SETLK, &fl), 0); // a writer at work

    {
        QkStorage reader(file, 0x105);
    }
    EXPECT_TRUE(std::filesystem::exists(stale)) << "a reader removes nothing";
    {
        QkStorage writer(file, 0x803);
        ASSERT_EQ(writer.GetError(), ERRCODE_NONE);
    }
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(emptyStale));
    for (const auto& kept : {live, userFile, otherText, otherDoc})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    close(liveFd);
}

// The checks of FullDiskFailsTheCommit, run on a full file system at
// `folder`; 0 when all hold, else the number of the first that failed.
int commitOnFullDisk(const std::string& folder, const std::string& log)
{
    const std::string file = folder + "/doc.zdb";
    if (!createDocument(file, 1000))
        return 1;
    const std::string before = test::ReadFile(file);
    {
        const int fd = open((folder + "/fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'f');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd < 0 || errno != ENOSPC)
            return 2;
        close(fd);
    }
    auto onlyDocumentAndFill = [&] {
        return std::distance(std::filesystem::directory_iterator(folder), {}) == 2;
    };
    for (uint16_t storageMode : {uint16_t(STORAGE_TRANSACTED), uint16_t(0)}) {
        {
            QkStorage root(file, 0x803, storageMode);
            if (root.GetError() || !writeVersion(root, 'b', 200 * 1024))
                return 3;
            if (root.Commit() || root.GetError() != ERRCODE_IO_CANTWRITE)
                return 4;
            if (test::ReadFile(file) != before)
                return 5;
        }
        if (!onlyDocumentAndFill())
            return 6;
    }
    // A direct root released with its changes: the failure is logged.
    setenv("QK_DEBUG_LOG", log.c_str(), 1);
    {
        QkStorage root(file, 0x803);
        writeVersion(root, 'c', 200 * 1024);
    }
    unsetenv("QK_DEBUG_LOG");
    if (test::ReadFile(file) != before || !onlyDocumentAndFill())
        return 7;
    if (test::ReadFile(log).find("doc.zdb were lost") == std::string::npos)
        return 8;
    return 0;
}

// Runs in a child with its own mount namespace, where a 256 KiB tmpfs is
// mounted and filled up; transacted and direct commits fail with 2313 and
// leave the old file and no temporary one.
TEST(StorageCommit, FullDiskFailsTheCommit)
{
    TempDir dir;
    const std::string folder = dir.File("small");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string log = dir.File("debug.log");
    constexpr int UNAVAILABLE = 77;
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0) {
            // Without root, a user namespace may still give a mount namespace.
            const std::string uidMap = "0 " + std::to_string(getuid()) + " 1";
            const std::string gidMap = "0 " + std::to_string(getgid()) + " 1";
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
                !test::WriteFile("/proc/self/setgroups", "deny") ||
                !test::WriteFile("/proc/self/uid_map", uidMap) ||
                !test::WriteFile("/proc/self/gid_map", gidMap))
                _exit(UNAVAILABLE);
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(UNAVAILABLE);
        _exit(commitOnFullDisk(folder, log));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == UNAVAILABLE)
        GTEST_SKIP() << "no private mount namespace for a small tmpfs here (needs root or "
                        "unprivileged user namespaces)";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "check " << WEXITSTATUS(status) << " of commitOnFullDisk failed";
}

} // namespace
} // namespace qk
