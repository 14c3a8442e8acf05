// FileCopier on real files: contents, mode and times kept; no copy onto
// itself; no silent replace; a move across file systems (a tmpfs mounted in
// a private mount namespace) and the failures an unprivileged user meets.
#include "platform/tools/FileCopier.h"
#include "platform/tools/testing/RunSelf.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {
namespace {

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

void SetTimes(const std::string& path, time_t atime, time_t mtime)
{
    const timespec t[2] = {{atime, 123456789}, {mtime, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
}

TEST(FileCopierTest, CopyKeepsContentsModeAndTimes)
{
    qk::test::TempDir dir("fcopy");
    std::string big(3 << 20, '\0'); // more than one chunk
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 4096);
    const std::string from = dir.Write("a.bin", big);
    ::chmod(from.c_str(), 0640);
    SetTimes(from, 1400000000, 1500000000);
    ASSERT_EQ(FileCopier::Copy(DirEntry(from), DirEntry(dir / "b.bin")), FileCopyResult::OK);
    const struct stat a = StatOf(from), b = StatOf(dir / "b.bin"); // before reading it
    EXPECT_EQ(dir.Read("b.bin"), big);
    EXPECT_EQ(b.st_mode & 07777, 0640u);
    EXPECT_EQ(b.st_mtim.tv_sec, 1500000000);
    EXPECT_EQ(b.st_mtim.tv_nsec, a.st_mtim.tv_nsec);
    EXPECT_EQ(b.st_atim.tv_sec, 1400000000);
    EXPECT_NE(a.st_ino, b.st_ino);
    // No temporary is left beside the copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(FileCopierTest, RefusesSelfAndExistingTargets)
{
    qk::test::TempDir dir("fcopy");
    const std::string from = dir.Write("a.txt", "original");
    dir.Write("b.txt", "other");
    ASSERT_EQ(::link(from.c_str(), (dir / "hard.txt").c_str()), 0);
    struct Case {
        std::string to;
        FileReplace replace;
        FileCopyResult copy, move;
    } cases[] = {
        {dir / "a.txt", FileReplace::ALWAYS, FileCopyResult::SAME_FILE, FileCopyResult::SAME_FILE},
        {dir.Path() + "/./a.txt", FileReplace::NEVER, FileCopyResult::SAME_FILE,
         FileCopyResult::SAME_FILE},
        {dir / "hard.txt", FileReplace::ALWAYS, FileCopyResult::SAME_FILE,
         FileCopyResult::SAME_FILE},
        {dir / "b.txt", FileReplace::NEVER, FileCopyResult::TARGET_EXISTS,
         FileCopyResult::TARGET_EXISTS},
        {dir / "missing/x.txt", FileReplace::NEVER, FileCopyResult::WRITE_FAILED,
         FileCopyResult::WRITE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(FileCopier::Copy(DirEntry(from), DirEntry(c.to), c.replace), c.copy);
        EXPECT_EQ(FileCopier::Move(DirEntry(from), DirEntry(c.to), c.replace), c.move);
        EXPECT_EQ(dir.Read("a.txt"), "original");
        EXPECT_EQ(dir.Read("b.txt"), "other");
    }
    EXPECT_EQ(FileCopier::Copy(DirEntry(dir / "none"), DirEntry(dir / "n2")),
              FileCopyResult::NO_SOURCE);
    EXPECT_EQ(FileCopier::Copy(DirEntry(dir.Path()), DirEntry(dir / "d2")),
              FileCopyResult::NO_SOURCE);
    // Asked to, a copy and a move replace the other file.
    EXPECT_EQ(FileCopier::Copy(DirEntry(from), DirEntry(dir / "b.txt"), FileReplace::ALWAYS),
              FileCopyResult::OK);
    EXPECT_EQ(dir.Read("b.txt"), "original");
    dir.Write("c.txt", "third");
    EXPECT_EQ(
        FileCopier::Move(DirEntry(dir / "c.txt"), DirEntry(dir / "b.txt"), FileReplace::ALWAYS),
        FileCopyResult::OK);
    EXPECT_EQ(dir.Read("b.txt"), "third");
    EXPECT_FALSE(DirEntry(dir / "c.txt").Exists());
}

// Run inside a private mount namespace: QK_FC_DISK is a folder on the
// disk, QK_FC_TMPFS a tmpfs, QK_FC_EXPECT what a move must answer.
TEST(FileCopierTest, DISABLED_MoveInNamespace)
{
    const char* disk = std::getenv("QK_FC_DISK");
    const char* tmpfs = std::getenv("QK_FC_TMPFS");
    const char* expect = std::getenv("QK_FC_EXPECT");
    ASSERT_TRUE(disk && tmpfs && expect);
    const std::string from = std::string(disk) + "/doc.txt", to = std::string(tmpfs) + "/doc.txt";
    ASSERT_NE(StatOf(disk).st_dev, StatOf(tmpfs).st_dev);
    const FileCopyResult r = FileCopier::Move(DirEntry(from), DirEntry(to));
    if (std::string(expect) == "moved") {
        ASSERT_EQ(r, FileCopyResult::OK);
        EXPECT_EQ(qk::test::ReadFile(to), "moving");
        EXPECT_EQ(StatOf(to).st_mtim.tv_sec, 1500000000);
        EXPECT_FALSE(DirEntry(from).Exists());
    } else {
        // The source folder refuses the delete: one file stays, the original.
        ASSERT_EQ(r, FileCopyResult::DELETE_FAILED);
        EXPECT_EQ(qk::test::ReadFile(from), "moving");
        EXPECT_FALSE(DirEntry(to).Exists());
        EXPECT_TRUE(std::filesystem::is_empty(tmpfs));
    }
}

TEST(FileCopierTest, MoveAcrossFileSystems)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a tmpfs mount needs root";
    for (const std::string how : {"moved", "kept"}) {
        SCOPED_TRACE(how);
        qk::test::TempDir disk("fcdisk"), tmpfs("fctmpfs");
        const std::string from = disk.Write("doc.txt", "moving");
        SetTimes(from, 1500000000, 1500000000);
        // For "kept" the test runs as nobody: it may write the tmpfs but
        // not the source folder, so the source cannot be removed.
        if (how == "kept") {
            ::chmod(disk.Path().c_str(), 0755);
            ::chmod(from.c_str(), 0644);
        }
        const qk::test::ProgramResult run = qk::test::RunSelf(
            {"QK_FC_DISK=" + disk.Path(), "QK_FC_TMPFS=" + tmpfs.Path(), "QK_FC_EXPECT=" + how},
            qk::test::TmpfsNamespacePrefix("QK_FC_TMPFS", how == "kept"),
            "FileCopierTest.DISABLED_MoveInNamespace");
        if (run.exitCode == -1 || run.exitCode == 127)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ(run.exitCode, 0) << run.output << run.error;
        // Outside the namespace the tmpfs never existed.
        EXPECT_EQ(DirEntry(from).Exists(), how == "kept");
    }
}

} // namespace
} // namespace qk
