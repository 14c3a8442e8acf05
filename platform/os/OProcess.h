// OProcess: a program started by argument vector (never through a shell),
// with extra environment variables and optionally a socket handed over.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qk {

class OSecurity;

// A process object starts its program once. When the object goes, a
// process that is still running is left running; it is reaped in the
// background when it ends, so it never stays behind as a zombie.
class OProcess {
public:
    // execute() options.
    enum : uint32_t {
        // The program runs in a session of its own, so signals aimed at the
        // starter's process group or terminal do not reach it.
        OPTION_DETACHED = 4,
    };
    // The environment variable that names an inherited descriptor.
    static constexpr const char* IO_RESOURCE_VARIABLE = "QK_IO_RESOURCE_FD";

    // `program` is a path, or a bare name searched on PATH; `arguments`
    // follow it as argv[1...].
    OProcess(std::string program, std::vector<std::string> arguments = {});
    OProcess(const OProcess&) = delete;
    OProcess& operator=(const OProcess&) = delete;
    ~OProcess();

    // Sets (or replaces) a variable of the started program's environment,
    // which is otherwise the starter's.
    void addEnviroment(const std::string& name, const std::string& value);
    // Hands the descriptor to the started program: it stays open there under
    // the same number, which the program finds through IO_RESOURCE_VARIABLE
    // (OStartupInfo::acceptIOResource). The descriptor stays the caller's.
    void provideIOResource(int fd);
    // Starts the program; false when it cannot be started (no such program,
    // no permission) or was started already. With a logged-on `security` the
    // program runs as that user: its groups, group id and user id are set
    // in the child before the program starts (which needs the privilege to
    // do so), and HOME, USER and LOGNAME are the user's.
    bool execute(uint32_t options = 0, const OSecurity* security = nullptr);
    // The process id once started, else -1.
    [[nodiscard]] pid_t getPid() const { return m_pid; }
    // Waits for the program to end; its exit status (as waitpid), or -1.
    int join();

    // Splits an argument text at blanks; no quoting or expansion of any kind.
    static std::vector<std::string> splitArguments(const std::string& text);

private:
    bool spawn(char** argv, char** envp, uint32_t options);
    bool forkAs(const OSecurity& security, char** argv, char** envp, uint32_t options);

    std::string m_program;
    std::vector<std::string> m_arguments;
    std::vector<std::pair<std::string, std::string>> m_environment;
    int m_ioResource = -1;
    pid_t m_pid = -1;
    bool m_joined = false;
};

} // namespace qk
