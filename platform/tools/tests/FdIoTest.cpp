// FdIo over pipes, where the kernel hands bytes over in pieces, with a timer
// signal (no SA_RESTART) interrupting the blocked calls; and at a file's end.
#include "platform/tools/FdIo.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qk {
namespace {

// A SIGALRM every millisecond while alive, its handler installed without
// SA_RESTART so that blocked reads and writes fail with EINTR.
class Interrupter {
public:
    Interrupter()
    {
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigaction(SIGALRM, &sa, &m_old);
        const itimerval every{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~Interrupter()
    {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &m_old, nullptr);
    }

private:
    struct sigaction m_old {};
};

std::vector<char> Pattern(size_t n)
{
    std::vector<char> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = char(i * 131 + i / 251);
    return bytes;
}

TEST(FdIoTest, PipeMovesEverythingThroughPiecesAndSignals)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::vector<char> sent = Pattern(4 << 20); // many times the pipe's buffer
    std::vector<char> received(sent.size());
    size_t got = 0;
    bool readOk = false;
    {
        const Interrupter signals;
        // Each read gets what the pipe holds at that moment; both sides
        // block and are interrupted many times.
        std::thread reader(
            [&] { readOk = ReadAll(fds[0], received.data(), received.size(), &got); });
        EXPECT_TRUE(WriteAll(fds[1], sent.data(), sent.size()));
        reader.join();
    }
    EXPECT_TRUE(readOk);
    EXPECT_EQ(got, sent.size());
    EXPECT_TRUE(received == sent);

    // The end of the stream: fewer bytes, not an error.
    ASSERT_TRUE(WriteAll(fds[1], "tail", 4));
    ::close(fds[1]);
    char rest[16];
    EXPECT_TRUE(ReadAll(fds[0], rest, sizeof rest, &got));
    EXPECT_EQ(std::string(rest, got), "tail");
    ::close(fds[0]);
}

TEST(FdIoTest, PositionedCallsKeepTheFilePosition)
{
    test::TempDir dir;
    const std::string path = dir / "f";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAll(fd, "0123456789", 10));
    ASSERT_TRUE(WriteAllAt(fd, "ab", 2, 3));
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 10);

    char buf[8];
    size_t got = 99;
    EXPECT_TRUE(ReadAllAt(fd, buf, 8, 6, &got)); // runs into the end
    EXPECT_EQ(std::string(buf, got), "6789");
    EXPECT_TRUE(ReadAllAt(fd, buf, 4, 2, &got));
    EXPECT_EQ(std::string(buf, got), "2ab5");
    EXPECT_TRUE(ReadAllAt(fd, buf, 4, 100, &got));
    EXPECT_EQ(got, 0u);

    // Errors keep errno and the count read so far.
    const int wronly = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const int rdonly = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(wronly, 0);
    ASSERT_GE(rdonly, 0);
    got = 99;
    EXPECT_FALSE(ReadAllAt(wronly, buf, 4, 0, &got));
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(WriteAllAt(rdonly, "x", 1, 0));
    EXPECT_EQ(errno, EBADF);
    ::close(wronly);
    ::close(rdonly);
    ::close(fd);
}

} // namespace
} // namespace qk
