// libFuzzer target over what an SMTP server answers: the input is the whole
// of a server's side of the connection (greeting, EHLO lines, replies to the
// envelope and the data), cut into lines by the mail connection and read by
// the SMTP dialogue through open, send (two recipients) and close. Every
// operation must end with a final callback (one, where it can be told).
#include "MailFuzzSupport.h"

#include "platform/tools/QkMemoryStream.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace netkit_fuzz;
    ScriptedPeer& peer = Peer();
    peer.SetScript(std::string(reinterpret_cast<const char*>(data), size));
    qk::netkit::NetkitMailer mailer(qk::netkit::ProxySettings(), MAIL_TIMEOUT_MS);
    Outcome out;
    if (mailer.OpenSendConnection(qk::String(peer.Address()), &Outcome::Callback, &out))
        Await(out);
    auto message = mailer.NewMessage();
    message->SetFrom(qk::String("Sender <sender@example.org>"));
    message->SetTo(qk::String("a@example.org, b@example.org"));
    message->SetSubject(qk::String("fuzz"));
    qk::QkMemoryStream body;
    const std::string text = "line\r\n.dot line\r\n";
    body.Write(text.data(), text.size());
    body.Seek(0);
    message->SetDocumentStream(&body);
    // A send may call back for each refused recipient before its final
    // callback, with codes a final one may have too; the close queued behind
    // it tells when it ended.
    Outcome sent, closed;
    const bool sending = mailer.SendMessage(*message, &Outcome::Callback, &sent);
    if (mailer.CloseSendConnection(&Outcome::Callback, &closed))
        Await(closed);
    if (sending && sent.calls == 0)
        std::abort();
    return 0;
}
