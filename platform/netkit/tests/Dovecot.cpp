// Dovecot: see the header. As root, mail belongs to nobody (dovecot refuses
// mail users of uid 0); otherwise to the user running the test, who also
// runs the internal services.
#include "Dovecot.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace netkit_test {

namespace {

// The tests run dovecot and its delivery agent from these fixed install locations.
const char* const DOVECOT = "/usr/sbin/dovecot";
const char* const LDA = "/usr/lib/dovecot/dovecot-lda";

} // namespace

Dovecot::Dovecot(const std::string& certDir)
{
    char dirTemplate[] = "/tmp/qk-dovecot-XXXXXX";
    // mkdtemp creates the folder under a unique name. When it fails, m_dir stays empty and no
    // server is made, so IsRunning reports false.
    if (!mkdtemp(dirTemplate))
        return;
    m_dir = dirTemplate;
    const std::string& d = m_dir;
    // The port is chosen once, before the configuration, so that it can be written into the pop3
    // listener and so that Restart comes back on the same port.
    m_port = LocalServer::FreePort();
    mkdir((d + "/mail").c_str(), 0755);
    const bool root = getuid() == 0;
    const uid_t uid = root ? 65534 : getuid();
    const gid_t gid = root ? 65534 : getgid();
    // mkdtemp makes the folder readable by its owner only. As root, the folder is opened to 0755
    // and the mail folder is handed to the mail user. If either step fails, no server is started.
    if (root && (chmod(d.c_str(), 0755) != 0 || chown((d + "/mail").c_str(), uid, gid) != 0))
        return;
    // The user is alice with a {PLAIN} password and every later passwd-file field left empty.
    Write("passwd", "alice:{PLAIN}secret::::::\n");
    std::string conf =
        "base_dir = " + d + "/run\nstate_dir = " + d + "/state\nlog_path = " + d +
        "/dovecot.log\n" + "protocols = pop3\nlisten = 127.0.0.1\n" +
        (certDir.empty() ? std::string("ssl = no\n")
                         : "ssl = yes\nssl_cert = <" + certDir + "/server.pem\nssl_key = <" +
                               certDir + "/server.key\n") +
        "disable_plaintext_auth = no\nauth_failure_delay = 0\n"
        "mail_location = maildir:" +
        d + "/mail/%u\n" + "passdb {\n driver = passwd-file\n args = " + d + "/passwd\n}\n" +
        "userdb {\n driver = static\n args = uid=" + std::to_string(uid) +
        " gid=" + std::to_string(gid) + " home=" + d + "/mail/%u\n}\n" +
        "service pop3-login {\n inet_listener pop3 {\n  address = 127.0.0.1\n"
        "  port = " +
        std::to_string(m_port) + "\n }\n}\n" +
        "service stats {\n unix_listener stats-writer {\n  mode = 0666\n }\n}\n";
    if (!root) {
        const std::string user = getenv("USER") ? getenv("USER") : "nobody";
        conf += "default_internal_user = " + user + "\ndefault_login_user = " + user +
                "\ndefault_internal_group = " + std::to_string(getgid()) + "\n";
    }
    Write("dovecot.conf", conf);
    // Restart writes nothing of its own; it starts dovecot on the configuration just written.
    Restart();
}

void Dovecot::Kill()
{
    if (!m_server)
        return;
    const pid_t master = m_server->Pid();
    // The master's direct children are read from the children list of its main task under /proc,
    // one pid after another. When there are none, the loop does nothing.
    std::ifstream children("/proc/" + std::to_string(master) + "/task/" + std::to_string(master) +
                           "/children");
    for (pid_t child = 0; children >> child;)
        ::kill(child, SIGKILL);
    m_server.reset();
}

bool Dovecot::Restart()
{
    // The old server is released before the new one is made, so the two never hold the port at
    // once.
    m_server.reset();
    m_server = std::make_unique<LocalServer>(
        DOVECOT, std::vector<std::string>{"-F", "-c", m_dir + "/dovecot.conf"}, m_port);
    return m_server->IsRunning();
}

Dovecot::~Dovecot()
{
    // Dovecot is stopped before its folder is removed, since it runs from that folder.
    m_server.reset();
    if (!m_dir.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_dir, ignored);
    }
}

void Dovecot::Write(const std::string& name, const std::string& text) const
{
    // The file is written in binary so the text lands byte for byte, and any earlier file of that
    // name is replaced. Write errors are not reported.
    std::ofstream(m_dir + "/" + name, std::ios::binary) << text;
}

bool Dovecot::Deliver(const std::string& message)
{
    // in.eml is rewritten for each delivery. Only an exit status of 0 from the delivery agent
    // counts as delivered.
    Write("in.eml", message);
    return LocalServer::RunToEnd(
               {LDA, "-c", m_dir + "/dovecot.conf", "-d", "alice", "-f", "sender@example.org"},
               m_dir + "/in.eml", "") == 0;
}

std::string Dovecot::LogLines(const std::string& what)
{
    // The whole log is read again up to 40 times, 50 ms apart, which is about two seconds. The
    // result is the entire log, not only the lines that hold `what`.
    for (int i = 0; i < 40; ++i) {
        std::ifstream in(m_dir + "/dovecot.log", std::ios::binary);
        std::stringstream log;
        log << in.rdbuf();
        if (log.str().find(what) != std::string::npos)
            return log.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

} // namespace netkit_test
