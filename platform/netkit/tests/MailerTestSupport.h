// Support for the core mailer tests: libnetkit loaded with dlopen as hosts
// load it, a session, and a recorder of the mailer's callbacks that runs the
// main context until they come.
#pragma once

#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/INetSession.h"

#include <functional>
#include <string>
#include <vector>

namespace netkit_test {

class LoadedNetkit {
public:
    LoadedNetkit();
    ~LoadedNetkit();
    LoadedNetkit(const LoadedNetkit&) = delete;
    LoadedNetkit& operator=(const LoadedNetkit&) = delete;

    [[nodiscard]] bool IsLoaded() const { return m_session.get() != nullptr; }
    [[nodiscard]] qk::INetSession& Session() const { return *m_session.get(); }

private:
    void* m_handle = nullptr;
    void (*m_cleanup)() = nullptr;
    qk::INetSessionRef m_session;
};

// One callback as the mailer gave it.
struct Reply {
    int code;
    std::string text;
    bool hadText;
};

class Recorder {
public:
    // The callback to hand to the mailer, with `this` as its data.
    static int Callback(qk::INetCoreMailer* mailer, int code, qk::String* text, void* data,
                        void* reserved);

    // Runs the main context until `count` replies are in (or `seconds`
    // passed); answers whether they came.
    bool WaitFor(size_t count, int seconds = 20);
    // Runs the main context for `ms` milliseconds.
    static void Spin(int ms);

    std::vector<Reply> replies;
    // Set to run inside the next callback (once).
    std::function<void(qk::INetCoreMailer*)> onNext;
};

} // namespace netkit_test
