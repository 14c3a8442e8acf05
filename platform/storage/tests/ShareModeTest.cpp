// Share modes of root storages: between opens of one process and between
// processes, answered at once with the lock-violation code.
#include "StorageTestUtil.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/QkFileStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace qk {
namespace {

using test::TempDir;

constexpr uint16_t WRITER = 0x807;        // read, write, no-create, deny-all
constexpr uint16_t READER = 0x105;        // read, no-create, deny-none
constexpr uint16_t SHARED_WRITER = 0x103; // read, write, deny-none
constexpr uint16_t DENY_WRITE_READER = 0x405;

// Creates the document with one stream "Dir" holding "x". Both the stream and `root` are closed
// before the path is returned, so no test starts with an open already held on the file.
String makeDocument(const TempDir& dir)
{
    const String file = dir.File("share.zdb");
    QkStorage root(file, 0x803);
    root.OpenStream("Dir", 0x803)->WriteString("x");
    return file;
}

TEST(StorageShareModes, WithinOneProcess)
{
    TempDir dir;
    const String file = makeDocument(dir);
    // Each case keeps `held` open while it opens `asked`. `expected` is the error that only the
    // second open must report.
    struct Case {
        const char* what;
        uint16_t held, asked;
        ErrCode expected;
    } cases[] = {
        {"reader after writer", WRITER, READER, ERRCODE_IO_LOCKVIOLATION},
        {"writer after writer", WRITER, WRITER, ERRCODE_IO_LOCKVIOLATION},
        {"writer after reader", READER, WRITER, ERRCODE_IO_LOCKVIOLATION},
        {"reader after reader", READER, READER, ERRCODE_NONE},
        {"shared writer after reader", READER, SHARED_WRITER, ERRCODE_NONE},
        {"reader after shared writer", SHARED_WRITER, READER, ERRCODE_NONE},
        {"shared writer after deny-write reader", DENY_WRITE_READER, SHARED_WRITER,
         ERRCODE_IO_LOCKVIOLATION},
        {"reader after deny-write reader", DENY_WRITE_READER, READER, ERRCODE_NONE},
        {"writer without share bits after writer without", 0x003, 0x003, ERRCODE_IO_LOCKVIOLATION},
    };
    // Both storages are destroyed at the end of each pass, `asked` first, so every case starts
    // with the file unopened.
    for (const auto& c : cases) {
        QkStorage held(file, c.held);
        // A failed first open would make the second result meaningless, so the case stops here.
        ASSERT_EQ(held.GetError(), ERRCODE_NONE) << c.what;
        QkStorage asked(file, c.asked);
        EXPECT_EQ(asked.GetError(), c.expected) << c.what;
    }
    // The last holder removes the lock file.
    EXPECT_EQ(std::filesystem::directory_iterator(dir.Path())->path().filename(), "share.zdb");
    // A count of exactly 1 means no lock file or other leftover remains beside the document.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(StorageShareModes, OwnSharedFileHandleDoesNotBlockWriter)
{
    // A document keeps its file open for shared reading while it asks for
    // deny-all write transactions on the same file.
    TempDir dir;
    const String file = makeDocument(dir);
    // A plain file stream with deny-none sharing, held open for the whole test.
    QkFileStream shared(file, STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE);
    ASSERT_EQ(shared.GetError(), ERRCODE_NONE);
    // The test expects this deny-all writer to succeed even though this process's own shared
    // handle is open on the file.
    QkStorage writer(file, WRITER, STORAGE_TRANSACTED);
    EXPECT_EQ(writer.GetError(), ERRCODE_NONE);
    // Writing and committing shows that the transaction works while the shared handle stays open.
    writer.OpenStream("Dir", 0x80B)->WriteString("new");
    EXPECT_TRUE(writer.Commit());
}

// Runs `body` in a child process that reports "ready" over a pipe and then
// waits until its stdin pipe closes or it is killed.
struct Child {
    // Stays -1 until `Start` forks.
    pid_t pid = -1;
    // The write end of the `hold` pipe. Closing it is what lets the child's read return and the
    // child exit.
    int toChild = -1;

    template <typename F> bool Start(F body)
    {
        // `ready` carries one byte from child to parent. Nothing is ever written to `hold`; only
        // its closing matters.
        int ready[2], hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0)
            return false;
        // If fork fails, `pid` is -1 and the parent path runs. It closes the only write end of
        // `ready`, so the read sees end of file and `Start` returns false.
        pid = fork();
        if (pid == 0) {
            // The child closes the ends it does not use, so the parent's `hold[1]` is the last
            // writer and its close ends the child's read.
            close(ready[0]);
            close(hold[1]);
            const char ok = body() ? 'y' : 'n';
            (void)!write(ready[1], &ok, 1);
            // Blocks until the parent closes `toChild` or kills the child.
            char c;
            (void)!read(hold[0], &c, 1);
            // `_exit` skips atexit handlers and static destructors, so the child ends without
            // running the parent's cleanup.
            _exit(0);
        }
        // If the child dies before writing, this close leaves no writer on `ready`, and the read
        // below returns 0 instead of hanging.
        close(ready[1]);
        close(hold[0]);
        toChild = hold[1];
        char c = 0;
        // Only an exact 'y' counts; an 'n' or end of file both give false.
        const bool started = read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
        return started;
    }
    // With `kill9` the holder ends without any cleanup of its own. Either way, `waitpid` returns
    // only once the child is gone, so its locks are released before the caller's next open.
    void Finish(bool kill9)
    {
        if (kill9)
            kill(pid, SIGKILL);
        close(toChild);
        int status;
        waitpid(pid, &status, 0);
    }
};

TEST(StorageShareModes, AcrossProcessesAtOnce)
{
    TempDir dir;
    const String file = makeDocument(dir);
    // The first round lets the holder exit normally; the second kills it.
    for (bool kill9 : {false, true}) {
        Child child;
        // Assigned only in the child's copy of memory after fork, so in the parent this pointer
        // stays null.
        std::unique_ptr<QkStorage> childRoot;
        // `Start` returns only after the child reports that it holds the deny-all writer.
        ASSERT_TRUE(child.Start([&] {
            childRoot = std::make_unique<QkStorage>(file, WRITER, STORAGE_TRANSACTED);
            return childRoot->GetError() == ERRCODE_NONE;
        }));
        // Both conflicting opens are timed together.
        const auto t0 = std::chrono::steady_clock::now();
        QkStorage reader(file, READER);
        QkStorage writer(file, WRITER, STORAGE_TRANSACTED);
        const auto waited = std::chrono::steady_clock::now() - t0;
        EXPECT_EQ(reader.GetError(), ERRCODE_IO_LOCKVIOLATION);
        EXPECT_EQ(writer.GetError(), ERRCODE_IO_LOCKVIOLATION);
        EXPECT_LT(waited, std::chrono::seconds(1)) << "a conflict never blocks";
        child.Finish(kill9);
        // After `Finish` has reaped the child, the document must open for writing again.
        QkStorage after(file, WRITER, STORAGE_TRANSACTED);
        EXPECT_EQ(after.GetError(), ERRCODE_NONE) << (kill9 ? "killed holder" : "closed holder");
    }
}

} // namespace
} // namespace qk
