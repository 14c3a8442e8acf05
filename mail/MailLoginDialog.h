// MailLoginDialog: asks for the mailbox or server, the user name and the
// password. Built for a driver it shows that driver's defaults and disables
// what the driver does not let the user change; the caller reads the fields
// and the check box after a result of RET_OK.
#pragma once

#include "mail/MailTypes.h"
#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

#include <cstdint>

namespace qk {

class Button;
class CheckBox;
class Edit;
class MailSystem;
class ResMgr;

inline constexpr uint32_t DLG_MAIL_LOGIN = 14803;

class QK_EXPORT MailLoginDialog : public ModalDialog {
public:
    // Control ids within the dialog resource.
    static constexpr uint16_t FT_INFO = 20;
    static constexpr uint16_t FL_INFO = 21;
    static constexpr uint16_t FT_SERVER = 22;
    static constexpr uint16_t ED_SERVER = 23;
    static constexpr uint16_t FT_USER = 24;
    static constexpr uint16_t ED_USER = 25;
    static constexpr uint16_t FT_PASSWORD = 26;
    static constexpr uint16_t ED_PASSWORD = 27;
    static constexpr uint16_t CB_REMEMBER = 28;
    static constexpr uint16_t FL_BUTTONS = 29;
    static constexpr uint16_t BTN_OK = 10;
    static constexpr uint16_t BTN_CANCEL = 11;
    static constexpr uint16_t BTN_HELP = 12;

    // Groups for HideControls.
    static constexpr uint8_t HIDE_SERVER = 1;
    static constexpr uint8_t HIDE_USER = 2;
    static constexpr uint8_t HIDE_PASSWORD = 4;
    static constexpr uint8_t HIDE_CHECKBOX = 8;
    static constexpr uint8_t HIDE_INFO = 16;

    static constexpr uint16_t MAX_SERVER_LEN = 260;
    static constexpr uint16_t MAX_USER_LEN = 260;
    static constexpr uint16_t MAX_DRIVER_USER_LEN = 32;
    static constexpr uint16_t MAX_PASSWORD_LEN = 32;

    // Without a driver, titled `title`.
    MailLoginDialog(Window* parent, const ResMgr& resources, const String& title);
    // For `driver`: the title is the resource's, " - " and `name`; the
    // fields show the driver's defaults. The system must have its resources.
    MailLoginDialog(Window* parent, const MailSystem& system, MailDriver driver,
                    const String& name);

    // Server and user from the fields, the password stored for that user and
    // driver; true exactly when there is one. False without a driver.
    bool GetDefaultUser(String& server, String& user, String& password) const;
    void ClearPassword();
    // Hides groups (HIDE_*); the controls below move up into the room freed
    // and the dialog shrinks by as much.
    void HideControls(uint8_t mask);

    [[nodiscard]] MailDriver GetDriver() const { return m_driver; }
    [[nodiscard]] Edit* GetServerField() const { return m_server; }
    [[nodiscard]] Edit* GetUserField() const { return m_user; }
    [[nodiscard]] Edit* GetPasswordField() const { return m_password; }
    [[nodiscard]] CheckBox* GetCheckBox() const { return m_check; }

    long OKHdl(Button*);

private:
    void Init(uint16_t maxUser);

    Edit* m_server = nullptr;
    Edit* m_user = nullptr;
    Edit* m_password = nullptr;
    CheckBox* m_check = nullptr;
    MailDriver m_driver = MAILDRIVER_NONE;
    uint8_t m_hidden = 0; // the groups HideControls hid
};

} // namespace qk
