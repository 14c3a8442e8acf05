// MailServerDialog: lets the user choose the mail driver when a server is
// asked for without one. Each list entry carries its driver number.
#pragma once

#include "mail/MailTypes.h"
#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

namespace qk {

class ListBox;
class MailSystem;

inline constexpr uint32_t DLG_MAIL_SERVER = 14806;

class QK_EXPORT MailServerDialog : public ModalDialog {
public:
    // Control ids within the dialog resource.
    static constexpr uint16_t LB_DRIVERS = 14;
    static constexpr uint16_t GB_DRIVERS = 19;
    static constexpr uint16_t BTN_OK = 10;
    static constexpr uint16_t BTN_CANCEL = 11;
    static constexpr uint16_t BTN_HELP = 12;

    // The system must have its resources (GetResMgr() not null).
    MailServerDialog(Window* parent, MailSystem& system);

    // The driver of the selected entry; MAILDRIVER_NONE when none is.
    [[nodiscard]] MailDriver GetDriver() const;

    long DoubleClickHdl(ListBox*);

private:
    ListBox* m_list = nullptr;
};

} // namespace qk
