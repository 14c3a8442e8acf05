// MailIniManager_Impl: the per-user mail settings file "qkmail.ini" in
// $XDG_CONFIG_HOME (~/.config), mode 0600: post-office addresses, stored
// passwords per user and driver, and remembered message ids.
//
//   [postoffice]          Line0=..., Line1=...   (in list order)
//   [pwd_<driver word>]   <user>=<password>      (driver 1 "vim", 2 "mapi",
//                                                  3 "cmc", any other: none)
//   [msgid_] / [msgid_smtp] (driver 6)  Line0=..., Line1=...
//
// A password is stored only when a caller asks for it (the login dialog's
// "remember" choice) and then as base64 of the password's bytes xor-ed with
// PASSWORD_KEY. That is obfuscation, not protection: it keeps the password
// from being read at a glance and keeps any byte from breaking the file's
// syntax; the file's mode is what protects it. A missing file or group reads
// as empty; no function reports an error.
#pragma once

#include "mail/MailTypes.h"
#include "platform/tools/Config.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <memory>
#include <vector>

namespace qk {

using QkStringsDtor = std::vector<String>;

class QK_EXPORT MailIniManager_Impl {
public:
    static constexpr uint8_t PASSWORD_KEY = 0x5A;

    // The settings file, its folder made (0700) and the file created 0600
    // when missing.
    [[nodiscard]] static std::unique_ptr<Config> InitConfig();
    static void SetPasswordGroup(Config& config, MailDriver driver);
    // Xor with PASSWORD_KEY: applied twice it gives the text back.
    [[nodiscard]] static String Encrypt(const String& text);

    static void GetPostOfficeAddresses(QkStringsDtor& rList);
    static void SetPostOfficeAddresses(const QkStringsDtor& rList);
    [[nodiscard]] static String GetPassword(const String& rUser, MailDriver driver);
    static void SetPassword(const String& rUser, const String& rPassword, MailDriver driver);
    static void GetMessageIds(QkStringsDtor& rList, MailDriver driver);
    static void SetMessageIds(const QkStringsDtor& rList, MailDriver driver);
};

} // namespace qk
