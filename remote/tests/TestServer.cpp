// tarvo_test_server: a server program for the remote tests and the
// benchmark, written against the C interface as a host would write one.
//
//   tarvo_test_server [--url URL] [--portfile FILE] [--pidfile FILE]
//                     [--names a,b,...] [--base N] [--dispatchers N]
//                     [--inherited] [--user NAME --password-file FILE]
//
// Listens on URL (default "tarvo://127.0.0.1:0", an ephemeral port written
// to FILE once listening), or with --inherited serves the socket handed over
// by its parent. Registers a TestService factory under each name (default
// "test.service"). Each accepted connection gets its own environment served
// by N dispatching threads until the connection ends. Without arguments the
// options come from the environment (QK_TEST_SERVER_URL,
// QK_TEST_SERVER_PIDFILE, QK_TEST_SERVER_NAMES): a profile starts the
// program without arguments. With --user the listening environment logs the
// user on with the password in FILE (programs it starts then run as that
// user); a refused logon ends the program with status 2. Ends on SIGTERM.
#include "TestService.h"
#include "remote/OBroker.h"
#include "remote/OContextTable.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qk::remote;
using namespace qk::remote::test;

namespace {

struct Options {
    std::string url = "tarvo://127.0.0.1:0";
    std::string portFile, pidFile, names = "test.service", user, passwordFile;
    int base = 0;
    int dispatchers = 1;
    bool inherited = false;
};

Options parse(int argc, char** argv)
{
    Options o;
    if (argc == 1) {
        if (const char* v = std::getenv("QK_TEST_SERVER_URL"))
            o.url = v;
        if (const char* v = std::getenv("QK_TEST_SERVER_PIDFILE"))
            o.pidFile = v;
        if (const char* v = std::getenv("QK_TEST_SERVER_NAMES"))
            o.names = v;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--url")
            o.url = next();
        else if (a == "--portfile")
            o.portFile = next();
        else if (a == "--pidfile")
            o.pidFile = next();
        else if (a == "--names")
            o.names = next();
        else if (a == "--base")
            o.base = std::atoi(next().c_str());
        else if (a == "--dispatchers")
            o.dispatchers = std::max(1, std::atoi(next().c_str()));
        else if (a == "--inherited")
            o.inherited = true;
        else if (a == "--user")
            o.user = next();
        else if (a == "--password-file")
            o.passwordFile = next();
    }
    return o;
}

void writeFile(const std::string& path, const std::string& text)
{
    if (path.empty())
        return;
    const std::string partial = path + ".part";
    std::ofstream(partial) << text;
    std::rename(partial.c_str(), path.c_str()); // readers see all of it or nothing
}

uint32_t countContexts()
{
    return uint32_t(OContextTable::instance().contextCount());
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    std::signal(SIGPIPE, SIG_DFL); // the library must never raise it
    registerTestService();
    TestService::contextCount = countContexts;

    OEnvironment* listening = TARVO_initialize(options.dispatchers > 1 ? 1 : 0);
    if (!options.user.empty()) {
        std::string password;
        std::getline(std::ifstream(options.passwordFile), password);
        const int logged = TARVO_authenticate(listening, options.user.c_str(), password.c_str());
        explicit_bzero(password.data(), password.size());
        if (!logged) {
            std::fprintf(stderr, "tarvo_test_server: logon refused\n");
            TARVO_destroy(listening);
            return 2;
        }
    }
    OTarvoServer* self = TARVO_registerSelfAsServer(listening);
    static TestServiceFactory factory(options.base);
    XFactoryIfc factoryRef = factory.reference();
    for (size_t start = 0; start <= options.names.size();) {
        size_t end = options.names.find(',', start);
        if (end == std::string::npos)
            end = options.names.size();
        const std::string name = options.names.substr(start, end - start);
        if (!name.empty())
            TARVO_registerFactory(listening, name.c_str(), &factoryRef, self);
        start = end + 1;
    }
    OBroker* broker = TARVO_createBroker(listening, options.url.c_str(), options.inherited ? 1 : 0);
    if (!options.inherited && broker->getPort() == 0) {
        std::fprintf(stderr, "tarvo_test_server: cannot listen on %s\n", options.url.c_str());
        return 1;
    }
    writeFile(options.pidFile, std::to_string(getpid()));
    writeFile(options.portFile, std::to_string(broker->getPort()));

    std::vector<std::thread> connections;
    while (OEnvironment* environment = TARVO_waitForRequest(nullptr, broker, 0)) {
        if (options.inherited) {
            serveConnection(environment, options.dispatchers); // one connection in all
            continue;
        }
        connections.emplace_back(serveConnection, environment, options.dispatchers);
    }
    for (auto& t : connections)
        t.join();
    TARVO_destroyBroker(nullptr, broker);
    TARVO_destroy(listening);
    return 0;
}
