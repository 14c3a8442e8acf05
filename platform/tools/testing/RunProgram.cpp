// RunProgram: posix_spawn with three pipes served by one poll loop.
//
// Every pipe end is close-on-exec, so the child keeps only the copies on
// 0, 1 and 2 (a server it starts does not hold our ends open). SIGPIPE is
// blocked in this thread while the input is written: a child that stops
// reading early ends the writing, not the test.
#include "platform/tools/testing/RunProgram.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

// Setting -1 makes closing an end twice do nothing.
extern char** environ;

namespace qk::test {

namespace {

// A pipe whose ends close with it.
struct Pipe {
    // Index 0 is the read end, 1 the write end; -1 marks an end closed or never opened.
    std::array<int, 2> fd{-1, -1};
    Pipe() = default;
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe()
    {
        Close(0);
        Close(1);
    }
    bool Open() { return pipe2(fd.data(), O_CLOEXEC) == 0; }
    void Close(int end)
    {
        if (fd[end] >= 0)
            close(fd[end]);
        fd[end] = -1;
    }
};

// This process's environment with `overrides` ("NAME=value") in force.
std::vector<std::string> Environment(const std::vector<std::string>& overrides)
{
    // The name before the first '=', or the whole entry: "PATH=/bin" gives "PATH".
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced = replaced || nameOf(o) == nameOf(entry);
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

// Pointers into the strings' buffers plus a closing null, as argv and envp need; valid only while
// `texts` lives unchanged.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (std::string& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Blocks SIGPIPE for the scope; one raised meanwhile is taken, not left
// pending.
class NoSigPipe {
public:
    NoSigPipe()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
    }
    ~NoSigPipe()
    {
        const timespec zero{};
        // A zero timeout only takes an already pending SIGPIPE; draining it before the old mask
        // returns keeps it from being delivered.
        while (sigtimedwait(&m_set, nullptr, &zero) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    NoSigPipe(const NoSigPipe&) = delete;
    NoSigPipe& operator=(const NoSigPipe&) = delete;

private:
    sigset_t m_set{};
    sigset_t m_old{};
};

} // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::optional<std::string>& input, const ProgramOptions& options)
{
    ProgramResult result;
    Pipe in, out, err;
    if (argv.empty() || !out.Open() || !err.Open() || (input && !in.Open()))
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without input the child reads /dev/null and sees end of file at once.
    if (input)
        posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    std::vector<std::string> args = argv;
    std::vector<std::string> env = Environment(options.env);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process kept a write end of out or err, their reads would never reach end of file
    // and the loop would not end.
    in.Close(0);
    out.Close(1);
    err.Close(1);
    if (rc != 0)
        return result;

    NoSigPipe noSigPipe;
    size_t written = 0;
    // Empty input is closed at once, giving the child end of file without a zero-byte write.
    if (input && input->empty())
        in.Close(1);
    // Non-blocking writes take only what the pipe holds now, so a large input cannot stall the
    // loop while the child waits for its output to be read.
    if (in.fd[1] >= 0)
        fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    char buffer[65536];
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        // poll ignores a negative descriptor and reports nothing for it, so closed ends stay in
        // the array.
        std::array<pollfd, 3> fds{
            {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}}};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (auto [at, pipe, text] :
             {std::tuple{0, &out, &result.output}, std::tuple{1, &err, &result.error}}) {
            // Hangup or error also leads to a read; end of file or a failure other than EINTR
            // closes that end.
            if (!fds[at].revents)
                continue;
            const ssize_t n = read(pipe->fd[0], buffer, sizeof buffer);
            if (n > 0)
                text->append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR)
                pipe->Close(0);
        }
        if (fds[2].revents) {
            const ssize_t n = write(in.fd[1], input->data() + written, input->size() - written);
            if (n > 0)
                written += size_t(n);
            // EAGAIN and EINTR keep the end for later; other failures, such as EPIPE from a child
            // that closed its input, close it and drop the rest.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input->size())
                in.Close(1);
        }
    }
    in.Close(1);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1, the same as one that never started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace qk::test
