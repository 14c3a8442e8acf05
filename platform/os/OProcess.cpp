// OProcess: posix_spawn with an explicit argument vector and environment.
//
// The handed-over descriptor is passed by a dup2 onto itself in the spawn
// file actions, which clears its close-on-exec flag in the child only; the
// starter's descriptor keeps the flag, so no other program started meanwhile
// by another thread inherits it.
//
// A program started as another user is forked instead: the child does only
// what is safe after a fork in a threaded process (system calls, no
// allocation) - signal defaults, the handed-over descriptor, a new session,
// setgroups/setgid/setuid (initgroups' lookup is made by the parent), then
// execve of a path the parent resolved. A failure before the program runs
// is reported through a close-on-exec pipe, so execute() answers false as
// posix_spawn would.
#include "platform/os/OProcess.h"

#include "platform/os/OSecurity.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qk {

OProcess::OProcess(std::string program, std::vector<std::string> arguments)
    : m_program(std::move(program)), m_arguments(std::move(arguments))
{
}

OProcess::~OProcess()
{
    if (m_pid > 0 && !m_joined) {
        const pid_t pid = m_pid;
        try {
            std::thread([pid] {
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (...) {
            // Without a thread the ended process stays a zombie until we exit.
        }
    }
}

void OProcess::addEnviroment(const std::string& name, const std::string& value)
{
    for (auto& [n, v] : m_environment) {
        if (n == name) {
            v = value;
            return;
        }
    }
    m_environment.emplace_back(name, value);
}

void OProcess::provideIOResource(int fd)
{
    m_ioResource = fd;
    addEnviroment(IO_RESOURCE_VARIABLE, std::to_string(fd));
}

bool OProcess::execute(uint32_t options, const OSecurity* security)
{
    if (m_pid > 0 || m_program.empty())
        return false;
    if (security) {
        if (!security->isLoggedOn())
            return false;
        addEnviroment("HOME", security->home());
        addEnviroment("USER", security->userName());
        addEnviroment("LOGNAME", security->userName());
    }
    std::vector<char*> argv;
    argv.push_back(m_program.data());
    for (std::string& a : m_arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The starter's environment without the variables set here, then ours.
    std::vector<std::string> own;
    for (const auto& [n, v] : m_environment)
        own.push_back(n + "=" + v);
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        bool replaced = false;
        for (const auto& [n, v] : m_environment)
            replaced |= std::strncmp(*e, n.c_str(), n.size()) == 0 && (*e)[n.size()] == '=';
        if (!replaced)
            envp.push_back(*e);
    }
    for (std::string& e : own)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    return security ? forkAs(*security, argv.data(), envp.data(), options)
                    : spawn(argv.data(), envp.data(), options);
}

bool OProcess::spawn(char** argv, char** envp, uint32_t options)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (m_ioResource >= 0)
        posix_spawn_file_actions_adddup2(&actions, m_ioResource, m_ioResource);
    // The child starts with the default signal dispositions and mask.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    if (options & OPTION_DETACHED)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    const bool search = m_program.find('/') == std::string::npos;
    const int r = search ? posix_spawnp(&pid, m_program.c_str(), &actions, &attributes, argv, envp)
                         : posix_spawn(&pid, m_program.c_str(), &actions, &attributes, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (r != 0)
        return false;
    m_pid = pid;
    return true;
}

namespace {

// The program's path: as given when it has a slash, else the first
// executable file of that name on PATH; "" when there is none.
std::string resolve(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

[[noreturn]] void failChild(int report)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t w = ::write(report, &error, sizeof error);
    _exit(127);
}

} // namespace

bool OProcess::forkAs(const OSecurity& security, char** argv, char** envp, uint32_t options)
{
    const std::string path = resolve(m_program);
    if (path.empty())
        return false;
    const std::vector<gid_t>& groups = security.groups();
    const gid_t gid = security.gid();
    const uid_t uid = security.uid();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (pid == 0) {
        // The child: async-signal-safe calls only.
        sigset_t none;
        sigemptyset(&none);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s)
            ::sigaction(s, &byDefault, nullptr);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (m_ioResource >= 0 && ::fcntl(m_ioResource, F_SETFD, 0) != 0)
            failChild(report[1]);
        if ((options & OPTION_DETACHED) && ::setsid() < 0)
            failChild(report[1]);
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 ||
            ::setuid(uid) != 0)
            failChild(report[1]);
        if (uid != 0 && ::setuid(0) == 0) {
            errno = EPERM; // the root privilege must be gone for good
            failChild(report[1]);
        }
        ::execve(path.c_str(), argv, envp);
        failChild(report[1]);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got > 0) {
        // The program did not start: the child has ended.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return false;
    }
    m_pid = pid;
    return true;
}

int OProcess::join()
{
    if (m_pid <= 0 || m_joined)
        return -1;
    int status = 0;
    pid_t r;
    while ((r = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_joined = true;
    return r == m_pid ? status : -1;
}

std::vector<std::string> OProcess::splitArguments(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

} // namespace qk
