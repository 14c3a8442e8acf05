// IpcClient: hands one request to the listener of an application of this
// user, starting the application first when none listens.
#pragma once

#include "platform/ipc/IpcRequest.h"
#include "platform/tools/String.h"

#include <string>
#include <vector>

namespace qk {

class IpcClient {
public:
    static constexpr int DEFAULT_TIMEOUT_MS = 10000;
    static constexpr int RETRY_MS = 50;

    // This process as a sender: the host name, `application`, no endpoint
    // and the process id.
    [[nodiscard]] static ApplicationAddress OwnAddress(const String& application);

    // Sends `request` to `application` and waits until the listener took it.
    // When nothing listens and `program` is not empty, the program is
    // started once (argument vector, no shell) with `arguments` and the send
    // is retried every RETRY_MS until `timeoutMs` has passed. False, with
    // the reason in `error`, when the request was not taken.
    static bool Send(const String& application, const IpcRequest& request,
                     const String& program = String(),
                     const std::vector<std::string>& arguments = {},
                     int timeoutMs = DEFAULT_TIMEOUT_MS, String* error = nullptr);

    // Whether a listener of `application` answers now.
    [[nodiscard]] static bool IsListening(const String& application);
};

} // namespace qk
