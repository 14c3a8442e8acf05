// The QApplication of the mail window tests and the scripted sink.
#include "MailWindowsTestEnv.h"

#include "mail/MailSystem.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace qk::mailtest {

// Scripts run in the order they were queued, one for each dialog; the dialog's result is whatever
// the script left on it. A dialog that no script expects fails the test and is cancelled, and
// every dialog counts toward dialogs.
short ScriptSink::ExecuteDialog(Dialog& d)
{
    ++dialogs;
    if (scripts.empty()) {
        ADD_FAILURE() << "a dialog was shown that no script expected: " << d.GetText();
        return RET_CANCEL;
    }
    auto script = std::move(scripts.front());
    scripts.erase(scripts.begin());
    script(d);
    return d.GetResult();
}

SinkScope::SinkScope()
{
    auto sink = std::make_unique<ScriptSink>();
    // The raw pointer is taken before ownership moves to InteractionSink, so that the scope can
    // hand out the sink that the global now owns.
    m_sink = sink.get();
    InteractionSink::Set(std::move(sink));
}

SinkScope::~SinkScope()
{
    InteractionSink::Set(nullptr);
}

SmtpDriver::SmtpDriver(MailSystem& system, const MailInfo& info)
    : m_system(system), m_info(info), m_session(m_wrapper.NewINetSession())
{
    // Each request the system makes for mail info gets the info copied at construction; the lambda
    // captures this, so the driver has to outlive that use.
    m_system.SetMailInfoFunc([this](MailInfo* i) { *i = m_info; });
}

std::unique_ptr<SmtpMailServer> SmtpDriver::NewServer(const String& user, const String& password)
{
    MailInfoHeader header;
    header.driver = MAILDRIVER_SMTP;
    header.user = user;
    header.password = password;
    // Each server gets its own mailer from the one session, with a header that selects the SMTP
    // driver.
    return std::make_unique<SmtpMailServer>(m_system, m_session->NewMailer(), header);
}

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Only one QApplication can exist per process, so an existing one is reused; m_app then
        // stays empty, and TearDown does not destroy that application.
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    // The argc and argv live in the environment object because QApplication keeps references to
    // them for as long as it exists.
    int m_argc = 1;
    char m_name[16] = "mail_windows";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

// Registering during static initialisation makes gtest run SetUp before the first test; gtest
// takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const ENV =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

} // namespace qk::mailtest
