// MailPostofficeDialog: picks one address of a post office for the address
// dialog. The address chosen is the field's text after a result of RET_OK.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Dialog.h"

namespace qk {

class Edit;
class ListBox;
class MailServer;
class PushButton;

inline constexpr uint32_t DLG_MAIL_POSTOFFICE = 14804;

class QK_EXPORT MailPostofficeDialog : public ModalDialog {
public:
    // Control ids within the dialog resource.
    static constexpr uint16_t FT_ADDRESS = 20;
    static constexpr uint16_t ED_ADDRESS = 21;
    static constexpr uint16_t FT_LIST = 22;
    static constexpr uint16_t LB_ADDRESSES = 23;
    static constexpr uint16_t GB_FRAME = 24;
    static constexpr uint16_t BTN_OK = 10;
    static constexpr uint16_t BTN_CANCEL = 11;
    static constexpr uint16_t BTN_HELP = 12;

    // The server's mail system must have its resources.
    MailPostofficeDialog(Window* parent, const String& postOffice, MailServer& server);
    ~MailPostofficeDialog() override;

    [[nodiscard]] String GetAddress() const;
    [[nodiscard]] Edit* GetAddressField() const { return m_field; }
    [[nodiscard]] ListBox* GetAddressList() const { return m_list; }

    // The handlers: the field changed, the list's selection, Return.
    long ModifyHdl(Edit*);
    long SelectHdl(ListBox*);
    long ReturnHdl(Accelerator*);

private:
    Edit* m_field = nullptr;
    ListBox* m_list = nullptr;
    PushButton* m_ok = nullptr;
    Accelerator m_accel;
};

} // namespace qk
