// ORepository: the "tarvo" profile - which URL serves a service name and
// which program to start when nobody listens there yet.
#pragma once

#include "platform/os/OProfile.h"

#include <string>

namespace qk::remote {

// Sections are service names; "*" stands for the leading components of a
// name: the name abc.def.ghi is looked up as abc.def.ghi, *.def.ghi, *.ghi,
// and the first section that exists (has keys) answers every key. Keys:
//   URL         the server's URL ("tarvo://host:port")
//   Executable  the program started when the URL cannot be reached
//   DLL         the service's module (read, not used)
//   Retry       extra connection attempts after the start (default 0)
//   Timeout     seconds to wait before each attempt (default 1)
//
//   [*.office]
//   URL=tarvo://127.0.0.1:9000
//   Executable=/usr/lib/qksuite/officeserver
class ORepository {
public:
    // Opens the profile "tarvo"; without one every lookup fails.
    ORepository();
    // Opens the profile file given.
    explicit ORepository(const std::string& fileName);

    // The key's text for the service, when its section has it non-empty.
    bool getUrl(const char* service, std::string& out) const;
    bool getExecutable(const char* service, std::string& out) const;
    bool getDll(const char* service, std::string& out) const;
    // The key's decimal value, when present and non-empty; `out` unchanged
    // otherwise.
    bool getNumOfRetry(const char* service, int& out) const;
    bool getStartupTimeout(const char* service, int& out) const;
    // The name of the first section that matches the service.
    bool getFirstMatchingSection(const char* service, std::string& out) const;

private:
    bool readKey(const char* service, const char* key, std::string& out) const;
    bool readNumber(const char* service, const char* key, int& out) const;

    OProfile m_profile;
};

} // namespace qk::remote
