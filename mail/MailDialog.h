// MailDialog: the compose dialog the drivers show before a mail is sent:
// receivers (chosen through the server's address dialog), subject, body,
// priority, return receipt and the attachments. It writes into the mail
// only when OK ends it.
//
// Receivers travel between the dialogs as one text of items separated by
// ';', each "TO:", "CC:" or "BCC:" followed by the address.
#pragma once

#include "mail/MailTypes.h"
#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qk {

class CheckBox;
class Edit;
class GroupBox;
class ListBox;
class MailServer;
class MenuButton;
class MultiLineEdit;
class OutgoingMail;
class PopupMenu;
class PushButton;
class RadioButton;

inline constexpr uint32_t DLG_MAIL_COMPOSE = 14800;
inline constexpr uint32_t QUERY_MAIL_DISCARD = 14800;

// One receiver as the dialogs keep it; a receiver of no known role keeps
// none and is listed by its address alone.
struct MailReceiverEntry {
    String address;
    std::optional<MailReceiverRole> role;
};

// "TO:", "CC:", "BCC:" for the three roles, empty for any other.
QK_EXPORT String MailRolePrefix(std::optional<MailReceiverRole> role);

class QK_EXPORT MailDialog : public ModalDialog {
public:
    // Control ids within the dialog resource.
    static constexpr uint16_t BTN_OK = 10;
    static constexpr uint16_t BTN_ADDRESSBOOK = 21;
    static constexpr uint16_t BTN_CANCEL = 11;
    static constexpr uint16_t BTN_ATTACH = 30;
    static constexpr uint16_t BTN_HELP = 12;
    static constexpr uint16_t FT_SUBJECT = 14;
    static constexpr uint16_t ED_SUBJECT = 16;
    static constexpr uint16_t FT_RECEIVERS = 40;
    static constexpr uint16_t LB_RECEIVERS = 41;
    static constexpr uint16_t FT_BODY = 42;
    static constexpr uint16_t ED_BODY = 43;
    static constexpr uint16_t GB_SENDER = 17;
    static constexpr uint16_t RB_PRIO0 = 13;
    static constexpr uint16_t RB_PRIO1 = 44;
    static constexpr uint16_t RB_PRIO2 = 45;
    static constexpr uint16_t GB_PRIO = 15;
    static constexpr uint16_t CB_RECEIPT = 46;
    static constexpr uint16_t GB_RECEIPT = 47;

    // Groups for HideControls.
    static constexpr uint8_t HIDE_RECEIVERS = 1;
    static constexpr uint8_t HIDE_SUBJECT = 2;
    static constexpr uint8_t HIDE_BODY = 4;
    static constexpr uint8_t HIDE_PRIORITY = 8;
    static constexpr uint8_t HIDE_RECEIPT = 16;
    static constexpr uint8_t HIDE_ATTACH = 32;

    // The server's mail system must have its resources.
    MailDialog(Window* parent, MailServer* server, OutgoingMail& mail);
    ~MailDialog() override;

    void InitControls();
    [[nodiscard]] MailPriority GetPriority() const;
    void SetSenderName(const String& name);
    void AppendAttach(const String& name);
    void HideControls(uint8_t mask);

    [[nodiscard]] const std::vector<MailReceiverEntry>& GetReceivers() const { return m_receivers; }
    [[nodiscard]] PopupMenu* GetAttachMenu() const { return m_attachMenu.get(); }

    long OKHdl(PushButton*);
    long CancelHdl(PushButton*);
    long AddressHdl(PushButton*);

private:
    void AddReceiverLine(const String& item);

    PushButton* m_ok = nullptr;
    PushButton* m_addressBook = nullptr;
    MenuButton* m_attach = nullptr;
    Edit* m_subject = nullptr;
    ListBox* m_receiverList = nullptr;
    MultiLineEdit* m_body = nullptr;
    GroupBox* m_sender = nullptr;
    RadioButton* m_prio[3] = {};
    CheckBox* m_receipt = nullptr;
    std::unique_ptr<PopupMenu> m_attachMenu;
    std::vector<MailReceiverEntry> m_receivers;
    MailServer* m_server;
    OutgoingMail& m_mail;
};

} // namespace qk
