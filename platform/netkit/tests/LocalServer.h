// LocalServer: a Python server (http.server, pyftpdlib) started by a test on
// a free loopback port and stopped when the object goes.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace netkit_test {

class LocalServer {
public:
    // Runs /usr/bin/python3 with `args`, where "{port}" is replaced by a free
    // loopback port; waits until the port accepts connections.
    explicit LocalServer(std::vector<std::string> args);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    [[nodiscard]] bool IsRunning() const { return m_ready; }
    [[nodiscard]] uint16_t Port() const { return m_port; }

    // A loopback port nothing listens on (just released).
    static uint16_t FreePort();

private:
    pid_t m_pid = -1;
    uint16_t m_port = 0;
    bool m_ready = false;
};

} // namespace netkit_test
