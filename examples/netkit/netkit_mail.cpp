// netkit_mail: drives libnetkit's core mailer from the command line and
// prints each callback as it comes.
//
//   netkit_mail send HOST[:PORT] FROM TO SUBJECT   (the body is read from stdin)
//   netkit_mail list HOST[:PORT] USER              (password in $NETKIT_PASSWORD)
//   netkit_mail fetch HOST[:PORT] USER NUMBER      (prints the header texts and body)
//
// The password comes from the environment, never the command line, where
// every user of the machine could read it.
#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/NetkitEntryPoints.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <glib.h>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

using namespace qk;

namespace {

// Each step waits for its final callback; replies before it (refused
// recipients) are printed as they come.
struct Steps {
    int lastCode = -1;
    bool done = false;
};

int Print(INetCoreMailer*, int code, String* text, void* data, void*)
{
    auto* steps = static_cast<Steps*>(data);
    std::cout << "callback: " << code;
    if (text)
        std::cout << " " << std::string(*text);
    std::cout << "\n";
    steps->lastCode = code;
    // A refused recipient is not the end of a send.
    steps->done =
        !(code == SMTP_RCPT_BUSY || code == SMTP_RCPT_UNKNOWN || code == SMTP_RCPT_BAD_NAME);
    return 0;
}

int Progress(INetCoreMailer* mailer, int, String*, void*, void*)
{
    std::cout << "transferred: " << mailer->GetTransferCount() << "\n";
    return 0;
}

// Starts one step and runs the main loop until it ends; answers its code.
template <typename Start> int Step(Steps& steps, Start start)
{
    steps.done = false;
    if (!start()) {
        std::cout << "not started\n";
        return -1;
    }
    while (!steps.done)
        g_main_context_iteration(nullptr, TRUE);
    return steps.lastCode;
}

int Send(INetCoreMailer& m, const std::vector<std::string>& a)
{
    Steps s;
    if (Step(s, [&] { return m.OpenSendConnection(String(a[0]), &Print, &s); }) / 100 != 2)
        return 1;
    const std::string body{std::istreambuf_iterator<char>(std::cin), {}};
    QkMemoryStream stream;
    stream.Write(body.data(), body.size());
    stream.Seek(0);
    auto msg = m.NewMessage();
    msg->SetFrom(String(a[1]));
    msg->SetTo(String(a[2]));
    msg->SetSubject(String(a[3]));
    msg->SetContentType(String("text/plain; charset=utf-8"));
    msg->SetDocumentStream(&stream);
    m.SetSendTransferCallback(&Progress, nullptr);
    const int sent = Step(s, [&] { return m.SendMessage(*msg, &Print, &s); });
    Step(s, [&] { return m.CloseSendConnection(&Print, &s); });
    return sent / 100 == 2 ? 0 : 1;
}

int Receive(INetCoreMailer& m, const std::vector<std::string>& a, bool fetch)
{
    const char* password = std::getenv("NETKIT_PASSWORD");
    Steps s;
    if (Step(s, [&] { return m.OpenRecvConnection(String(a[0]), &Print, &s); }) != INETMAIL_OK)
        return 1;
    if (Step(s, [&] {
            return m.LoginRecvConnection(String(a[1]), String(password ? password : ""), &Print,
                                         &s);
        }) != INETMAIL_OK)
        return 1;
    int rc = 0;
    if (!fetch) {
        std::vector<INetCoreMailerListEntry> list;
        rc = Step(s, [&] { return m.GetMessageList(list, &Print, &s); }) == INETMAIL_OK ? 0 : 1;
        for (const auto& e : list)
            std::cout << "message " << e.number << ": " << e.size << " bytes\n";
    } else {
        QkMemoryStream body;
        auto msg = m.NewMessage();
        msg->SetDocumentStream(&body);
        m.SetRecvTransferCallback(&Progress, nullptr);
        const uint32_t number = static_cast<uint32_t>(std::strtoul(a[2].c_str(), nullptr, 10));
        rc = Step(s, [&] { return m.RetrieveMessage(number, *msg, &Print, &s); }) == INETMAIL_OK
                 ? 0
                 : 1;
        std::cout << "From: " << std::string(msg->GetFrom())
                  << "\nSubject: " << std::string(msg->GetSubject())
                  << "\nContent-Type: " << std::string(msg->GetContentType())
                  << "\nParts: " << msg->GetChildCount() << "\n\n";
        std::string text(static_cast<size_t>(body.GetSize()), '\0');
        body.Seek(0);
        text.resize(body.Read(text.data(), text.size()));
        std::cout << text;
    }
    Step(s, [&] { return m.CloseRecvConnection(&Print, &s); });
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    const std::string verb = argc > 1 ? argv[1] : "";
    if (!((verb == "send" && args.size() == 4) || (verb == "list" && args.size() == 2) ||
          (verb == "fetch" && args.size() == 3))) {
        std::cerr << "usage: netkit_mail send HOST[:PORT] FROM TO SUBJECT < body\n"
                     "       netkit_mail list HOST[:PORT] USER\n"
                     "       netkit_mail fetch HOST[:PORT] USER NUMBER\n"
                     "(POP3 password in $NETKIT_PASSWORD)\n";
        return 2;
    }
    void* lib = dlopen(NETKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::cerr << dlerror() << "\n";
        return 1;
    }
    auto init =
        reinterpret_cast<netkit::GlobalInitializeFn>(dlsym(lib, netkit::ENTRY_GLOBAL_INITIALIZE));
    auto cleanup =
        reinterpret_cast<netkit::GlobalCleanupFn>(dlsym(lib, netkit::ENTRY_GLOBAL_CLEANUP));
    auto newSession =
        reinterpret_cast<netkit::NewINetSessionFn>(dlsym(lib, netkit::ENTRY_NEW_SESSION));
    if (!init || !cleanup || !newSession)
        return 1;
    init();
    int rc = 1;
    {
        INetSessionRef session(newSession());
        auto mailer = session ? session->NewMailer() : nullptr;
        if (mailer)
            rc = verb == "send" ? Send(*mailer, args) : Receive(*mailer, args, verb == "fetch");
    }
    cleanup();
    return rc;
}
