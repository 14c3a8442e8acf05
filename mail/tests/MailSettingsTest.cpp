// The "qkmail" settings file, read back by python3 configparser.
#include "mail/MailIniManager_Impl.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qk {
namespace {

class MailSettings : public ::testing::Test {
protected:
    // Each test gets a fresh configuration directory and therefore its own qkmail.ini. File gives
    // that file's path.
    void SetUp() override { setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    std::string File() const { return m_dir / "qkmail.ini"; }
    test::TempDir m_dir;
};

TEST_F(MailSettings, ListsReplaceTheirGroup)
{
    MailIniManager_Impl::SetPostOfficeAddresses({"a", "b"});
    // A second Set replaces the stored list rather than adding to it.
    MailIniManager_Impl::SetPostOfficeAddresses({"c"});
    QkStringsDtor list;
    MailIniManager_Impl::GetPostOfficeAddresses(list);
    EXPECT_EQ(list, QkStringsDtor{"c"});
    MailIniManager_Impl::SetMessageIds({"<1@x>", "<2@x>"}, MAILDRIVER_SMTP);
    // Message ids are kept per driver, so the UNIX list does not touch the SMTP list.
    MailIniManager_Impl::SetMessageIds({"<9@x>"}, MAILDRIVER_UNIX);
    QkStringsDtor smtp, unx;
    MailIniManager_Impl::GetMessageIds(smtp, MAILDRIVER_SMTP);
    MailIniManager_Impl::GetMessageIds(unx, MAILDRIVER_UNIX);
    EXPECT_EQ(smtp, (QkStringsDtor{"<1@x>", "<2@x>"}));
    EXPECT_EQ(unx, QkStringsDtor{"<9@x>"});
    // The file is readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(MailSettings, PasswordsSurviveAnyByteAndShareTheDefaultGroup)
{
    // The length 13 is given explicitly so the embedded NUL is kept. The text holds '=', a
    // newline, section brackets, comment characters and a high byte, all of which must survive
    // storage.
    const String nasty = std::string("p=w\n[x]\0;#\x5a\xff", 13);
    MailIniManager_Impl::SetPassword("joe", nasty, MAILDRIVER_UNIX);
    MailIniManager_Impl::SetPassword("ann", "two", 2);
    // A password stored for the UNIX driver reads back for the SMTP driver and for driver 4, so
    // those drivers share one group. Driver 2 keeps its own group.
    EXPECT_EQ(MailIniManager_Impl::GetPassword("joe", MAILDRIVER_SMTP), nasty);
    EXPECT_EQ(MailIniManager_Impl::GetPassword("joe", 4), nasty);
    EXPECT_EQ(MailIniManager_Impl::GetPassword("joe", 2), "");
    EXPECT_EQ(MailIniManager_Impl::GetPassword("ann", 2), "two");
    // Encrypt is its own inverse and maps an empty string to an empty one.
    EXPECT_EQ(MailIniManager_Impl::Encrypt(MailIniManager_Impl::Encrypt("abc")), "abc");
    EXPECT_EQ(MailIniManager_Impl::Encrypt(""), "");
    EXPECT_EQ(test::ReadFile(File()).find("two"), std::string::npos); // not in the clear
}

TEST_F(MailSettings, PythonConfigparserReadsTheFile)
{
    MailIniManager_Impl::SetPostOfficeAddresses({"smtp.example.org", "pop.example.org"});
    MailIniManager_Impl::SetPassword("joe", "secret", 1);
    // The script reads the file with interpolation off, so '%' in values is not expanded. It
    // base64-decodes the stored password and XORs each byte with 0x5A. The password saved for
    // driver 1 is expected under the group "pwd_vim".
    std::string script =
        m_dir.Write("read.py", "import configparser, base64, sys\n"
                               "c = configparser.ConfigParser(interpolation=None)\n"
                               "c.read(sys.argv[1])\n"
                               "print(c['postoffice']['Line0'], c['postoffice']['Line1'])\n"
                               "raw = base64.b64decode(c['pwd_vim']['joe'])\n"
                               "print(bytes(b ^ 0x5A for b in raw).decode())\n");
    const test::ProgramResult run = test::RunProgram({"/usr/bin/python3", script, File()});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(run.output, "smtp.example.org pop.example.org\nsecret\n");
}

} // namespace
} // namespace qk
