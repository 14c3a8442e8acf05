// MailReadOnlyDialog: shows a received mail. The host fills the receivers,
// subject and body controls and calls the setters; the attachments are
// offered in a menu, and choosing one calls the select link.
#pragma once

#include "mail/MailTypes.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

namespace qk {

class Edit;
class FixedImage;
class GroupBox;
class ListBox;
class MailServer;
class MenuButton;
class MultiLineEdit;
class PopupMenu;

inline constexpr uint32_t DLG_MAIL_READONLY = 14805;
// Priority texts 14807-14809; receipt marks: requested 14806, not 14807.
inline constexpr uint32_t STR_MAIL_PRIORITY0 = 14807;
inline constexpr uint32_t BMP_MAIL_RECEIPT = 14806;
inline constexpr uint32_t BMP_MAIL_NORECEIPT = 14807;

class QK_EXPORT MailReadOnlyDialog : public ModalDialog {
public:
    // Control ids within the dialog resource.
    static constexpr uint16_t BTN_CLOSE = 11;
    static constexpr uint16_t BTN_ATTACH = 13;
    static constexpr uint16_t BTN_HELP = 12;
    static constexpr uint16_t GB_SENDER = 20;
    static constexpr uint16_t FT_RECEIVERS = 21;
    static constexpr uint16_t LB_RECEIVERS = 22;
    static constexpr uint16_t FT_SUBJECT = 23;
    static constexpr uint16_t ED_SUBJECT = 24;
    static constexpr uint16_t FT_PRIORITY = 25;
    static constexpr uint16_t ED_PRIORITY = 26;
    static constexpr uint16_t FT_RECEIPT = 27;
    static constexpr uint16_t IMG_RECEIPT = 28;
    static constexpr uint16_t FT_BODY = 29;
    static constexpr uint16_t ED_BODY = 30;

    // The server's mail system must have its resources.
    MailReadOnlyDialog(Window* parent, MailServer& server);
    ~MailReadOnlyDialog() override;

    void SetPriority(MailPriority priority);
    void SetReceipt(bool requested);
    void SetSenderName(const String& name);
    // Adds a menu entry `name`; its text is `name` when useName is set,
    // else `file`.
    void AppendAttach(const String& file, const String& name, bool useName);
    // The text of the attachment chosen last; empty when none was.
    [[nodiscard]] String GetAttachFileName() const;
    void SetSelectHdl(const Link& link) { m_selectLink = link; }

    [[nodiscard]] ListBox* GetReceiverList() const { return m_receivers; }
    [[nodiscard]] Edit* GetSubjectField() const { return m_subject; }
    [[nodiscard]] MultiLineEdit* GetBodyField() const { return m_body; }
    [[nodiscard]] MenuButton* GetAttachButton() const { return m_attach; }
    [[nodiscard]] PopupMenu* GetAttachMenu() const { return m_attachMenu.get(); }

private:
    long AttachSelectHdl(MenuButton*);

    MenuButton* m_attach = nullptr;
    ListBox* m_receivers = nullptr;
    Edit* m_subject = nullptr;
    Edit* m_priority = nullptr;
    FixedImage* m_receipt = nullptr;
    MultiLineEdit* m_body = nullptr;
    GroupBox* m_sender = nullptr;
    MailServer& m_server;
    Link m_selectLink;
    std::unique_ptr<PopupMenu> m_attachMenu;
    std::vector<String> m_attachTexts;
    uint16_t m_chosen = 0; // menu entry id chosen last, 0 none
};

} // namespace qk
