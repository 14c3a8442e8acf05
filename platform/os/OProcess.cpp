// OProcess: posix_spawn with an explicit argument vector and environment.
//
// The handed-over descriptor is passed by a dup2 onto itself in the spawn
// file actions, which clears its close-on-exec flag in the child only; the
// starter's descriptor keeps the flag, so no other program started meanwhile
// by another thread inherits it.
#include "platform/os/OProcess.h"

#include <cerrno>
#include <cstring>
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

bool OProcess::execute(uint32_t options)
{
    if (m_pid > 0 || m_program.empty())
        return false;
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
    const int r =
        search
            ? posix_spawnp(&pid, m_program.c_str(), &actions, &attributes, argv.data(), envp.data())
            : posix_spawn(&pid, m_program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (r != 0)
        return false;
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
