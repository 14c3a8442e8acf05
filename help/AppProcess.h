// AppProcess: what the help library needs to know about the running program
// (its name and the path of its program file).
#pragma once

#include "platform/tools/String.h"

namespace qk {

class AppProcess {
public:
    // The program's name as started (no directory).
    [[nodiscard]] static String GetAppName();
    // The full path of the program file; "" when the system does not say.
    [[nodiscard]] static String GetAppFileName();
};

} // namespace qk
