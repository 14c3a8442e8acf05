// libFuzzer target over what a POP3 server answers: the input is the whole
// of a server's side of the connection (greeting, replies, listings,
// messages), cut into lines by the mail connection and read by the POP3
// dialogue through open, login, list, header, message, delete and close.
// Every operation must end with exactly one final callback.
#include "MailFuzzSupport.h"

#include "platform/tools/QkMemoryStream.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace netkit_fuzz;
    ScriptedPeer& peer = Peer();
    peer.SetScript(std::string(reinterpret_cast<const char*>(data), size));
    qk::netkit::NetkitMailer mailer(qk::netkit::ProxySettings(), MAIL_TIMEOUT_MS);
    Outcome out;
    auto step = [&out](bool started) {
        if (started)
            Await(out);
        out = Outcome();
    };
    step(mailer.OpenRecvConnection(qk::String(peer.Address()), &Outcome::Callback, &out));
    step(mailer.LoginRecvConnection(qk::String("user"), qk::String("secret"), &Outcome::Callback,
                                    &out));
    std::vector<qk::INetCoreMailerListEntry> list;
    step(mailer.GetMessageList(list, &Outcome::Callback, &out));
    const uint32_t number = list.empty() ? 1 : list.front().number;
    auto header = mailer.NewMessage();
    qk::QkMemoryStream headerBytes;
    header->SetDocumentStream(&headerBytes);
    step(mailer.RetrieveMessageHeader(number, *header, &Outcome::Callback, &out));
    auto message = mailer.NewMessage();
    qk::QkMemoryStream messageBytes;
    message->SetDocumentStream(&messageBytes);
    step(mailer.RetrieveMessage(number, *message, &Outcome::Callback, &out));
    step(mailer.DeleteMessage(number, &Outcome::Callback, &out));
    step(mailer.CloseRecvConnection(&Outcome::Callback, &out));
    return 0;
}
