// MailFolderManager: the host's local mail store, as the mail library reads
// it. Every operation answers 0 unless the host overrides it.
#pragma once

#include "mail/MailTypes.h"

#include <cstdint>
#include <memory>

namespace qk {

class Mail;

class MailFolderManager {
public:
    virtual ~MailFolderManager() = default;
    [[nodiscard]] virtual uint32_t GetMailCount(MailFolder /*folder*/) const { return 0; }
    // A new mail the caller owns, or null.
    [[nodiscard]] virtual std::unique_ptr<Mail> GetMail(uint32_t /*index*/, MailFolder /*folder*/,
                                                        bool /*flag*/) const
    {
        return nullptr;
    }
    virtual int AddMail(const Mail& /*mail*/, MailFolder /*folder*/) { return 0; }
    virtual int RemoveMail(const Mail& /*mail*/, MailFolder /*folder*/) { return 0; }
    virtual int MoveMail(const Mail& /*mail*/, MailFolder /*from*/, MailFolder /*to*/) { return 0; }
    virtual int SetReadFlag(const Mail& /*mail*/, MailFolder /*folder*/, int /*read*/) { return 0; }
};

} // namespace qk
