// libFuzzer target: server URLs as profiles and hosts give them. The input
// is one URL text; its parts, its port and, for a program URL, the argument
// vector and environment pieces are taken apart as the servers do.
#include "platform/os/OProcess.h"
#include "remote/OUrl.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace qk;
using namespace qk::remote;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const OUrl url(text);
    const int port = url.getPort();
    if (port < 0 || port > 65535)
        std::abort(); // a port is 0..65535, whatever the service says
    // Every part is a piece of the text (or empty): nothing is made up.
    for (const char* part : {url.getNode(), url.getService(), url.getResource()}) {
        if (std::strlen(part) > size)
            std::abort();
    }
    // A program URL's resource: arguments, then "|NAME=VALUE" pieces.
    const std::string resource = url.getResource();
    for (const std::string& argument : OProcess::splitArguments(resource)) {
        if (argument.empty() || argument.find(' ') != std::string::npos)
            std::abort(); // split at blanks, no empty argument
    }
    return 0;
}
