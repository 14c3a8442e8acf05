// libFuzzer target: the "tarvo" profile as a file. The input is the whole
// file (through a memory file); the connection settings and the service
// lookups are read from it as a process reads them, and every value read
// must lie within what the settings document.
#include "platform/os/OProfile.h"
#include "platform/tools/testing/MemoryFile.h"
#include "remote/ORepository.h"
#include "remote/OTarvoSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace qk;
using namespace qk::remote;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qk::test::MemoryFile file;
    if (size > 65536 || !file.Assign(data, size))
        return 0;
    OProfile profile;
    if (profile.open(file.Path())) {
        const OTarvoSettings s = OTarvoSettings::fromProfile(profile);
        for (const auto t :
             {s.connectTimeout, s.helloTimeout, s.replyTimeout, s.acceptHelloTimeout})
            if (t.count() < 0 || t.count() > 2147483647)
                std::abort();
        if (s.maxFrameSize < 4096 || s.maxFrameSize > (1u << 30) || s.maxConnections < 1)
            std::abort();
    }
    const ORepository repository(file.Path());
    for (const char* service : {"calc.office", "a.b.c", "x", "*.office", ""}) {
        std::string out;
        int number = 1;
        repository.getFirstMatchingSection(service, out);
        repository.getUrl(service, out);
        repository.getExecutable(service, out);
        repository.getNumOfRetry(service, number);
        repository.getStartupTimeout(service, number);
    }
    return 0;
}
