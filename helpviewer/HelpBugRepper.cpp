// HelpBugRepper: the report dialog and its mail transfer.
//
// Invariants:
//  1. nState is STATE_IDLE exactly when no transfer is under way: the mailer
//     then calls back no more (it is aborted whenever a transfer stops
//     early).
//  2. Once Send was pressed, sending stays disabled; the dialog ends with
//     RET_OK only after the server accepted the message.
#include "helpviewer/HelpBugRepper.h"

#include "help/HelpRemote.h"
#include "help/HelpResId.h"
#include "help/base/HelpURL.h"
#include "help/parser/HelpTokenList.h"
#include "helpviewer/BugReportMail.h"
#include "helpviewer/HelpViewerIds.h"
#include "helpviewer/MailLibrary.h"
#include "helpviewer/StatusWindow.h"
#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/INetSession.h"
#include "platform/tools/Assert.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessBox.h"

#include <algorithm>

namespace qk::viewer {

namespace {
bool IsPositive(int reply)
{
    // Only replies 200 to 299 pass: 250 gives 2; 354 gives 3 and 421 gives 4, so both fail; a
    // negative reply such as -1 gives 0.
    return reply / 100 == 2;
}
} // namespace

HelpBugRepper::HelpBugRepper(Window* parent) : ModalDialog(parent, HelpResources(), DLG_BUG_REPORT)
{
    // One handler serves both Send and Cancel; ButtonClickHdl tells them apart by the button
    // pointer.
    const Hdl click([this](void* p) { return ButtonClickHdl(static_cast<Button*>(p)); });
    for (const uint16_t id : {ID_SEND, ID_CANCEL})
        if (auto* b = GetControl<Button>(id))
            b->SetClickHdl(click);
    pStatusWin = std::make_unique<StatusWindow>(this);
    pStatusWin->aText = HelpResString(STR_MAIL_SENDING, "Sending mail...");
}

HelpBugRepper::~HelpBugRepper()
{
    // The mailer is aborted first so it calls back no more into a dialog being torn down; the
    // message goes before the body stream it holds a pointer to.
    if (pMailer)
        pMailer->Abort();
    pMessage.reset();
    pBody.reset();
    pMailer.reset();
    pStatusWin.reset();
}

void HelpBugRepper::SetCurrentURL(const String& url)
{
    aURL = String(HelpURL::WithoutFragment(url));
}

String HelpBugRepper::NearestAnchor(const HelpTokenList& tokens, uint32_t first)
{
    // This check comes first because Count() - 1 would wrap on an empty list.
    if (tokens.IsEmpty())
        return String();
    // The loop walks from min(first, Count - 1) down to 0 inclusive; for example, 5 tokens and
    // first 10 start at index 4.
    for (size_t i = std::min<size_t>(first, tokens.Count() - 1) + 1; i-- > 0;) {
        const HelpToken* t = tokens.GetObject(i);
        if (t->cKind == HelpTokenKind::ANCHOR && !t->aText.EqualsIgnoreCase("END, 3"))
            return t->aText;
    }
    return String();
}

long HelpBugRepper::ButtonClickHdl(Button* button)
{
    if (button == GetControl(ID_SEND)) {
        Send();
        return 1;
    }
    // Cancel during a transfer aborts it and sets the state to idle before the dialog ends, which
    // keeps invariant 1.
    if (nState != STATE_IDLE) {
        pMailer->Abort();
        nState = STATE_IDLE;
        pStatusWin->Hide();
        InfoBox(this, HelpResString(STR_MAIL_CANCELLED, "Sending was cancelled.")).Execute();
    }
    EndDialog(RET_CANCEL);
    return 1;
}

void HelpBugRepper::Send()
{
    // These are disabled before anything can fail, so no second transfer starts and invariant 2
    // holds even when Fail runs below.
    for (const uint16_t id : {ID_SEND, ID_COMMENT, ID_TEXT})
        if (Control* c = GetControl(id))
            c->Disable();
    pStatusWin->Show();
    LoadMailLibrary();
    INetSession* session = HelpSessionFactory();
    // Without a session or a mailer, Fail only hides the status and reports; the state is still
    // idle.
    if (!session) {
        Fail(nullptr, STR_MAIL_NO_SESSION);
        return;
    }
    pMailer = session->NewMailer();
    if (!pMailer) {
        Fail(nullptr, STR_MAIL_NO_MAILER);
        return;
    }
    // The state is set before opening so that any callback finds a transfer under way; a refused
    // open goes to Fail, which sets it back to idle.
    nState = STATE_CONNECTING;
    if (!pMailer->OpenSendConnection(BugReportMail::FromSettings().server, &MailCallback, this))
        Fail(nullptr, STR_MAIL_FAILED);
}

String HelpBugRepper::BodyText() const
{
    const Control* comment = GetControl(ID_COMMENT);
    return BugReportMail::Body(HelpResString(STR_VERSION, ""), aURL, aAnchor,
                               comment ? comment->GetText() : String());
}

int HelpBugRepper::MailCallback(INetCoreMailer*, int nReply, String* pReplyText, void* pData, void*)
{
    // pData is the dialog, passed as `this` with every mailer call below.
    static_cast<HelpBugRepper*>(pData)->MailCallbackCalled(nReply, pReplyText);
    return 0;
}

void HelpBugRepper::MailCallbackCalled(int nReply, String* pReplyText)
{
    QK_ASSERT(nState != STATE_IDLE && pMailer, "HelpBugRepper::MailCallbackCalled",
              "the mailer calls back only while a transfer is under way (1)");
    [[maybe_unused]] const Control* send = GetControl(ID_SEND);
    QK_ASSERT(!send || !send->IsEnabled(), "HelpBugRepper::MailCallbackCalled",
              "sending stays disabled once Send was pressed (2)");
    switch (nState) {
    case STATE_CONNECTING: {
        // A refused or failed connection ends the transfer here: nothing is
        // sent to a server that did not greet.
        if (!IsPositive(nReply)) {
            Fail(pReplyText, STR_MAIL_FAILED);
            return;
        }
        // The ini is read again here, so the sender and recipient are those in force when the
        // server answers.
        const BugReportMail mail = BugReportMail::FromSettings();
        pMessage = pMailer->NewMessage();
        pMessage->SetFrom(mail.from);
        pMessage->SetTo(mail.to);
        pMessage->SetSubject(aSubject);
        pMessage->SetContentType(String("text/plain; charset=utf-8"));
        const String body = BodyText();
        pBody = std::make_unique<QkMemoryStream>(body.data(), body.size());
        pBody->Seek(0);
        pMessage->SetDocumentStream(pBody.get());
        // The state advances before SendMessage, as in the connect step, so its callback lands in
        // STATE_SENDING.
        nState = STATE_SENDING;
        if (!pMailer->SendMessage(*pMessage, &MailCallback, this))
            Fail(nullptr, STR_MAIL_FAILED);
        return;
    }
    case STATE_SENDING:
        // Refused recipients and a refused message alike end the transfer.
        if (!IsPositive(nReply)) {
            Fail(pReplyText, STR_MAIL_FAILED);
            return;
        }
        nState = STATE_CLOSING;
        if (!pMailer->CloseSendConnection(&MailCallback, this))
            Fail(nullptr, STR_MAIL_FAILED);
        return;
    case STATE_CLOSING:
        // The message was accepted; how the server takes the goodbye does not
        // change that.
        nState = STATE_IDLE;
        pStatusWin->Hide();
        EndDialog(RET_OK);
        return;
    // A call in STATE_IDLE is ignored.
    default: return;
    }
}

void HelpBugRepper::Fail(const String* replyText, uint16_t textId)
{
    // No mailer exists when the session or the mailer could not be made.
    if (pMailer)
        pMailer->Abort();
    nState = STATE_IDLE;
    pStatusWin->Hide();
    // The server's text is shown trimmed; when it is absent or all whitespace, the resource text
    // of textId or its fallback is shown.
    String text = replyText ? String(Trim(*replyText, WHITESPACE)) : String();
    if (text.empty())
        text = HelpResString(textId, "The mail could not be sent.");
    ErrorBox(this, WB_OK | WB_DEF_OK, text).Execute();
}

} // namespace qk::viewer
