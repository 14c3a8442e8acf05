// MailAddressDialog: chooses the receivers of a mail. The receivers list
// holds "TO:", "CC:" or "BCC:" lines; the address book below one of three
// list choices (directory, mail lists, private list) supplies names, and a
// post-office entry asks for one of its addresses.
#pragma once

#include "mail/MailAddressBook.h"
#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <vector>

namespace qk {

class AddressEdit_Impl;
class GroupBox;
class ListBox;
class MailServer;
class PushButton;
class RadioButton;

inline constexpr uint32_t DLG_MAIL_ADDRESS = 14801;
// The address-book location of a post office.
inline constexpr int32_t MAILADDRESS_POSTOFFICE = 3;

class QK_EXPORT MailAddressDialog : public ModalDialog {
public:
    // Control ids within the dialog resource.
    static constexpr uint16_t BTN_OK = 10;
    static constexpr uint16_t BTN_ADD = 11;
    static constexpr uint16_t BTN_DELETE = 12;
    static constexpr uint16_t BTN_CANCEL = 13;
    static constexpr uint16_t BTN_HELP = 14;
    static constexpr uint16_t GB_ROLE = 20;
    static constexpr uint16_t RB_TO = 21;
    static constexpr uint16_t RB_CC = 22;
    static constexpr uint16_t RB_BCC = 23;
    static constexpr uint16_t GB_LISTS = 30;
    static constexpr uint16_t BTN_DIRECTORY = 31;
    static constexpr uint16_t BTN_MAILLIST = 32;
    static constexpr uint16_t BTN_PRIVATE = 33;
    static constexpr uint16_t ED_ADDRESS = 40;
    static constexpr uint16_t GB_RECEIVERS = 50;
    static constexpr uint16_t LB_RECEIVERS = 51;
    static constexpr uint16_t GB_BOOK = 60;
    static constexpr uint16_t LB_BOOK = 61;

    // The server's mail system must have its resources.
    MailAddressDialog(Window* parent, MailServer* server);

    // Fills the receivers list from ';'-separated items.
    void SetReceivers(const String& items);
    // The receivers list's lines joined by ';'.
    [[nodiscard]] String GetReceivers() const;

    [[nodiscard]] AddressEdit_Impl* GetAddressField() const { return m_field; }
    [[nodiscard]] ListBox* GetReceiverList() const { return m_receivers; }
    [[nodiscard]] ListBox* GetAddressBookList() const { return m_book; }

    long AddHdl(void*);
    long DeleteHdl(PushButton*);
    long ModifyHdl(void*);
    long SelectHdl(ListBox* list);
    long DoubleClickHdl(ListBox* list);
    long ListHdl(PushButton* button);

private:
    PushButton* m_add = nullptr;
    PushButton* m_delete = nullptr;
    RadioButton* m_roles[3] = {};
    PushButton* m_lists[3] = {};
    GroupBox* m_bookFrame = nullptr;
    AddressEdit_Impl* m_field = nullptr;
    ListBox* m_receivers = nullptr;
    ListBox* m_book = nullptr;
    MailServer* m_server;
    std::vector<int32_t> m_locations; // of each address-book line
    PushButton* m_lastList = nullptr;
};

} // namespace qk
