// Dovecot: a POP3 server for tests and benchmarks: dovecot in the foreground
// from a configuration in a folder of its own (removed when it goes), user
// "alice" with password "secret", mail delivered by dovecot-lda; with a
// certificate folder (servers/make_test_ca.sh) it offers STLS.
#pragma once

#include "LocalServer.h"

#include <memory>
#include <string>

namespace netkit_test {

class Dovecot {
public:
    explicit Dovecot(const std::string& certDir = {});
    ~Dovecot();
    Dovecot(const Dovecot&) = delete;
    Dovecot& operator=(const Dovecot&) = delete;

    [[nodiscard]] bool IsRunning() const { return m_server && m_server->IsRunning(); }
    [[nodiscard]] std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    [[nodiscard]] uint16_t Port() const { return m_port; }

    // Delivers one message to alice.
    bool Deliver(const std::string& message);
    // The log once it holds `what` (waits a little for it); empty when not.
    std::string LogLines(const std::string& what);
    // Stops dovecot (its master ends every session; what QUIT did not commit
    // is not committed) and starts it again on the same mailbox and port.
    void Stop() { m_server.reset(); }
    bool Restart();
    // Kills every process of dovecot at once, the ones serving sessions
    // first (as a crash would end them), then the master.
    void Kill();

private:
    void Write(const std::string& name, const std::string& text) const;

    std::string m_dir;
    uint16_t m_port = 0;
    std::unique_ptr<LocalServer> m_server;
};

} // namespace netkit_test
