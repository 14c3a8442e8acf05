// OStartupInfo: what a program was handed by the process that started it.
#pragma once

#include "platform/os/OStreamSocket.h"

namespace qk {

class OStartupInfo {
public:
    // Takes the stream socket handed over by the starting process
    // (OProcess::provideIOResource). True once, when the named descriptor is
    // a stream socket; the variable is then removed, so programs started
    // from here do not see it.
    static bool acceptIOResource(OStreamSocket& socket);
};

} // namespace qk
