// MailHint: what a mail tells its listeners (going away, sent, read,
// deleted), with the server it belongs to.
#pragma once

#include "mail/MailTypes.h"
#include "platform/framework/ZfxHint.h"
#include "platform/tools/Export.h"

namespace qk {

class Mail;
class MailServer;

class QK_EXPORT MailHint : public ZfxHint {
public:
    MailHint(MailServer* server, const Mail* mail, MailAction action)
        : m_server(server), m_mail(mail), m_action(action)
    {
    }
    ZFX_DECL_TYPE()
    [[nodiscard]] bool IsOf(const ZfxType& t) const { return IsA(t); }

    [[nodiscard]] MailServer* GetServer() const { return m_server; }
    [[nodiscard]] const Mail* GetMail() const { return m_mail; }
    [[nodiscard]] MailAction GetAction() const { return m_action; }

private:
    MailServer* m_server; // may be null
    const Mail* m_mail;
    MailAction m_action;
};

} // namespace qk
