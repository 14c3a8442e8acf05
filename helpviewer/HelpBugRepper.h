// HelpBugRepper: the dialog that mails a comment on a help passage to the
// help's authors. Send hands the mail to the internet library's core mailer
// and follows its answers step by step (connect, message, close) while the
// dialog stays up; a status window says that mail is being sent.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Dialog.h"

#include <memory>

namespace qk {
class Button;
class HelpTokenList;
class INetCoreMailer;
class INetCoreMIMEMessage;
class QkMemoryStream;
} // namespace qk

namespace qk::viewer {

class StatusWindow;

class HelpBugRepper : public ModalDialog {
public:
    static constexpr uint16_t ID_TEXT = 1, ID_COMMENT = 2, ID_SEND = 13, ID_CANCEL = 14;
    // nState values.
    static constexpr long STATE_IDLE = 0, STATE_CONNECTING = 1, STATE_SENDING = 2,
                          STATE_CLOSING = 3;

    explicit HelpBugRepper(Window* parent);
    ~HelpBugRepper() override;

    // The topic's URL; the part from '#' on is dropped.
    void SetCurrentURL(const String& url);
    void SetCurrentAnchor(const String& name) { aAnchor = name; }
    void SetSubject(const String& subject) { aSubject = subject; }

    // The name of the nearest anchor token at or before token `first` whose
    // name is not "END, 3" (any case); empty when there is none.
    static String NearestAnchor(const HelpTokenList& tokens, uint32_t first);

    long ButtonClickHdl(Button* button);
    void MailCallbackCalled(int nReply, String* pReplyText);
    static int MailCallback(INetCoreMailer* mailer, int nReply, String* pReplyText, void* pData,
                            void* reserved);

    [[nodiscard]] long GetState() const { return nState; }
    [[nodiscard]] const String& GetURL() const { return aURL; }
    [[nodiscard]] const String& GetAnchor() const { return aAnchor; }
    [[nodiscard]] const String& GetSubject() const { return aSubject; }
    [[nodiscard]] StatusWindow* GetStatusWindow() const { return pStatusWin.get(); }

private:
    void Send();
    // Stops the transfer after a refused or failed step and shows why: the
    // server's text when it gave one, else the text of `textId`. Sending
    // stays disabled; only Cancel remains.
    void Fail(const String* replyText, uint16_t textId);
    [[nodiscard]] String BodyText() const;

    long nState = STATE_IDLE;
    std::unique_ptr<QkMemoryStream> pBody;
    std::unique_ptr<INetCoreMailer> pMailer;
    std::unique_ptr<INetCoreMIMEMessage> pMessage;
    String aURL;
    String aAnchor;
    String aSubject;
    std::unique_ptr<StatusWindow> pStatusWin;
};

} // namespace qk::viewer
