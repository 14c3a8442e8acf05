// MailIniManager_Impl: the settings groups over the platform's Config, and
// the base64 form of stored passwords.
#include "mail/MailIniManager_Impl.h"

#include "mail/MailBase64.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

constexpr const char* GROUP_POSTOFFICE = "postoffice";
// Only SMTP has its own message-id group; every other driver shares "msgid_".
String MessageIdGroup(MailDriver driver)
{
    return driver == MAILDRIVER_SMTP ? String("msgid_smtp") : String("msgid_");
}

void ReadList(Config& config, std::string_view group, QkStringsDtor& list)
{
    config.SetGroup(group);
    // Keys are read by index in the order the file holds them; their names are ignored.
    for (uint16_t i = 0; i < config.GetKeyCount(); ++i)
        list.push_back(config.ReadKey(i));
}

void WriteList(std::string_view group, const QkStringsDtor& list)
{
    std::unique_ptr<Config> config = MailIniManager_Impl::InitConfig();
    // The group is deleted first so that a shorter list leaves no stale LineN keys behind.
    config->DeleteGroup(group);
    config->SetGroup(group);
    for (size_t n = 0; n < list.size(); ++n)
        config->WriteKey("Line" + std::to_string(n), list[n]);
    config->Flush();
}

} // namespace

std::unique_ptr<Config> MailIniManager_Impl::InitConfig()
{
    String dir = Config::GetDefDirectory();
    // The result is ignored; an existing folder keeps its mode.
    mkdir(dir.c_str(), 0700);
    String path = Config::GetConfigName(dir, "qkmail");
    // O_EXCL creates the file only when it is missing, so an existing file keeps its content and
    // mode; the descriptor is only needed for that creation.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    return std::make_unique<Config>(path);
}

void MailIniManager_Impl::SetPasswordGroup(Config& config, MailDriver driver)
{
    switch (driver) {
    case 1: config.SetGroup("pwd_vim"); break;
    case 2: config.SetGroup("pwd_mapi"); break;
    case 3: config.SetGroup("pwd_cmc"); break;
    default: config.SetGroup("pwd_"); break;
    }
}

String MailIniManager_Impl::Encrypt(const String& text)
{
    String out = text;
    // A byte equal to PASSWORD_KEY turns into 0, which is why the result is always base64-encoded
    // before it is written.
    for (char& c : out)
        c = char(uint8_t(c) ^ PASSWORD_KEY);
    return out;
}

void MailIniManager_Impl::GetPostOfficeAddresses(QkStringsDtor& rList)
{
    std::unique_ptr<Config> config = InitConfig();
    ReadList(*config, GROUP_POSTOFFICE, rList);
}

void MailIniManager_Impl::SetPostOfficeAddresses(const QkStringsDtor& rList)
{
    WriteList(GROUP_POSTOFFICE, rList);
}

String MailIniManager_Impl::GetPassword(const String& rUser, MailDriver driver)
{
    std::unique_ptr<Config> config = InitConfig();
    SetPasswordGroup(*config, driver);
    // The reverse of SetPassword: base64 is decoded first, then the xor is undone.
    return Encrypt(MailBase64::Decode(config->ReadKey(rUser)));
}

void MailIniManager_Impl::SetPassword(const String& rUser, const String& rPassword,
                                      MailDriver driver)
{
    std::unique_ptr<Config> config = InitConfig();
    SetPasswordGroup(*config, driver);
    // Flush writes the change to the file right away.
    config->WriteKey(rUser, MailBase64::Encode(Encrypt(rPassword)));
    config->Flush();
}

void MailIniManager_Impl::GetMessageIds(QkStringsDtor& rList, MailDriver driver)
{
    std::unique_ptr<Config> config = InitConfig();
    ReadList(*config, MessageIdGroup(driver), rList);
}

void MailIniManager_Impl::SetMessageIds(const QkStringsDtor& rList, MailDriver driver)
{
    WriteList(MessageIdGroup(driver), rList);
}

} // namespace qk
