// LocalServer: a server (Python peers, dovecot) started by a test on a free
// loopback port and stopped when the object goes.
#pragma once

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace netkit_test {

class LocalServer {
public:
    // Runs /usr/bin/python3 with `args`, where "{port}" is replaced by a free
    // loopback port; waits until the port accepts connections.
    explicit LocalServer(std::vector<std::string> args);
    // Runs `program` with `args` ("{port}" replaced by `port`), waits until
    // `port` accepts connections.
    LocalServer(const std::string& program, std::vector<std::string> args, uint16_t port);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    [[nodiscard]] bool IsRunning() const { return m_ready; }
    [[nodiscard]] uint16_t Port() const { return m_port; }
    [[nodiscard]] pid_t Pid() const { return m_pid; }

    // A loopback port nothing listens on (just released).
    static uint16_t FreePort();
    // Runs args[0] with its arguments to its end, stdin from `in` and stdout
    // to `out` (empty: inherited); answers its exit code, -1 when it failed.
    // `usage` (when given) gets what the program used.
    static int RunToEnd(std::vector<std::string> args, const std::string& in,
                        const std::string& out, rusage* usage = nullptr);

private:
    void Start(const std::string& program, std::vector<std::string> args);

    pid_t m_pid = -1;
    uint16_t m_port = 0;
    bool m_ready = false;
};

} // namespace netkit_test
