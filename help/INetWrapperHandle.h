// INetWrapperHandle: the help library's hold on the mail library's loader of
// the internet library.
//
// The help library does not link the mail library: it finds the loader's C
// entry points ("CreateINetWrapper", "INetWrapperNewINetSession",
// "DestroyINetWrapper") among the libraries already loaded in the process.
// When the mail library is not loaded there is no wrapper and no session;
// nothing else fails.
#pragma once

namespace qk {

class INetSession;
class INetWrapper;

class INetWrapperHandle {
public:
    // Resolves the entry points and creates the wrapper (which loads nothing).
    INetWrapperHandle();
    // Destroys the wrapper, which cleans up and unloads the internet library.
    ~INetWrapperHandle();
    INetWrapperHandle(const INetWrapperHandle&) = delete;
    INetWrapperHandle& operator=(const INetWrapperHandle&) = delete;

    [[nodiscard]] bool HasWrapper() const { return m_wrapper != nullptr; }
    // A new session (no reference taken), or null.
    [[nodiscard]] INetSession* NewINetSession();

private:
    using CreateFn = INetWrapper* (*)();
    using NewSessionFn = INetSession* (*)(INetWrapper*);
    using DestroyFn = void (*)(INetWrapper*);

    INetWrapper* m_wrapper = nullptr; // owned through m_destroy
    NewSessionFn m_newSession = nullptr;
    DestroyFn m_destroy = nullptr;
};

} // namespace qk
