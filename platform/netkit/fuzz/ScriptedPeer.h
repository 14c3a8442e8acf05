// ScriptedPeer: a server on a loopback port for the protocol fuzz targets.
// Each connection it accepts is sent the current script (the fuzz input) as
// the server's bytes, then the server's side is shut for writing and what
// the client sends is read and dropped until the client closes.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace netkit_fuzz {

class ScriptedPeer {
public:
    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    [[nodiscard]] uint16_t Port() const { return m_port; }
    // "127.0.0.1:<port>".
    [[nodiscard]] std::string Address() const;
    // The bytes the next connections get.
    void SetScript(std::string script);

private:
    void Serve();
    void Answer(int fd);

    int m_listener = -1;
    uint16_t m_port = 0;
    std::mutex m_lock;
    std::string m_script;
    std::thread m_thread;
};

} // namespace netkit_fuzz
