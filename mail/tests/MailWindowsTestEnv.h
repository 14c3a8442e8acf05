// The environment of the mail window tests: one QApplication, a sink that
// runs a script for each dialog shown, answers message boxes and popup
// menus, and records what it was shown, and the SMTP/POP3 driver over the
// real internet library.
#pragma once

#include "mail/INetWrapper.h"
#include "mail/MailInfo.h"
#include "mail/SmtpMailServer.h"
#include "platform/netkit/INetSession.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <functional>
#include <memory>
#include <vector>

namespace qk::mailtest {

class ScriptSink : public InteractionSink {
public:
    // Called with each dialog run; it ends the dialog through its handlers
    // (or leaves it, which answers the dialog's result so far).
    std::vector<std::function<void(Dialog&)>> scripts;
    std::vector<String> messages;
    short messAnswer = RET_YES;
    uint16_t menuAnswer = 0;
    int dialogs = 0;

    short ExecuteDialog(Dialog& d) override;
    short ExecuteMessBox(MessBox& box) override
    {
        messages.push_back(box.GetMessText());
        return messAnswer;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    uint16_t ExecutePopupMenu(PopupMenu&, Window*, Point) override { return menuAnswer; }
};

// Installs a fresh sink for the scope; the Qt one comes back after.
class SinkScope {
public:
    SinkScope();
    ~SinkScope();
    ScriptSink& operator*() const { return *m_sink; }
    ScriptSink* operator->() const { return m_sink; }

private:
    ScriptSink* m_sink;
};

// Servers of driver 6 for `system`, whose host settings become `info`.
class SmtpDriver {
public:
    SmtpDriver(MailSystem& system, const MailInfo& info);
    [[nodiscard]] bool IsReady() const { return bool(m_session); }
    // A new server logged in as `user` (no password: the driver asks).
    [[nodiscard]] std::unique_ptr<SmtpMailServer> NewServer(const String& user,
                                                            const String& password = {});

private:
    MailSystem& m_system;
    MailInfo m_info;
    INetWrapper m_wrapper;
    INetSessionRef m_session;
};

} // namespace qk::mailtest
