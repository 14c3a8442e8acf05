// ServerProcess: a test server program started by a test and stopped by its
// pid when the test ends.
#pragma once

#include "platform/os/OProcess.h"
#include "platform/tools/testing/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qk::remote::test {

inline std::string testServerPath()
{
    return std::string(QK_TEST_BIN_DIR) + "/bin/tarvo_test_server";
}

class ServerProcess {
public:
    // Starts tarvo_test_server with the arguments and waits until it
    // listens; port() is 0 when it did not come up.
    explicit ServerProcess(std::vector<std::string> arguments,
                           std::vector<std::pair<std::string, std::string>> environment = {})
        : m_dir("tarvo-server")
    {
        const std::string portFile = m_dir.File("port");
        arguments.insert(arguments.end(), {"--portfile", portFile});
        m_process = std::make_unique<OProcess>(testServerPath(), arguments);
        for (const auto& [name, value] : environment)
            m_process->addEnviroment(name, value);
        if (!m_process->execute())
            return;
        for (int i = 0; i < 1000 && m_port == 0; ++i) {
            const std::string text = m_dir.Read("port");
            if (!text.empty())
                m_port = std::atoi(text.c_str());
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerProcess() { stop(); }

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] pid_t pid() const { return m_process ? m_process->getPid() : -1; }
    [[nodiscard]] std::string url() const { return "tarvo://127.0.0.1:" + std::to_string(m_port); }
    void stop()
    {
        if (m_process && m_process->getPid() > 0 && !m_stopped) {
            ::kill(m_process->getPid(), SIGTERM);
            m_process->join();
            m_stopped = true;
        }
    }

private:
    qk::test::TempDir m_dir;
    std::unique_ptr<OProcess> m_process;
    int m_port = 0;
    bool m_stopped = false;
};

} // namespace qk::remote::test
