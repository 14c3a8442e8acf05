// FtpPeer: an FTP server on a loopback port for the FTP fuzz target, played
// from a script. The script's part up to its first NUL byte holds the
// server's replies, one line each, taken in turn: the first greets, each
// command gets the next. Passive mode is answered by the peer itself (EPSV,
// PASV, with a data port of its own); after a reply starting "1" to a
// listing or retrieve, the script's part behind the NUL is sent over the
// data connection and the next reply follows unasked (the transfer's end).
// When the replies run out the connection is closed.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace netkit_fuzz {

class FtpPeer {
public:
    FtpPeer();
    ~FtpPeer();
    FtpPeer(const FtpPeer&) = delete;
    FtpPeer& operator=(const FtpPeer&) = delete;

    [[nodiscard]] uint16_t Port() const { return m_port; }
    void SetScript(std::string script);

private:
    void Serve();
    void Answer(int fd, const std::string& script);

    int m_listener = -1;
    int m_dataListener = -1;
    uint16_t m_port = 0;
    uint16_t m_dataPort = 0;
    std::mutex m_lock;
    std::string m_script;
    std::thread m_thread;
};

} // namespace netkit_fuzz
