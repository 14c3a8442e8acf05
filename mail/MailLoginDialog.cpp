// MailLoginDialog: field limits, the driver's defaults, the stored password
// and hiding groups of controls with the rest moved up.
#include "mail/MailLoginDialog.h"

#include "mail/MailIniManager_Impl.h"
#include "mail/MailSystem.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace qk {

// A dialog built here keeps m_driver at MAILDRIVER_NONE, so GetDefaultUser answers false for it.
// Its user field accepts MAX_USER_LEN (260) characters.
MailLoginDialog::MailLoginDialog(Window* parent, const ResMgr& resources, const String& title)
    : ModalDialog(parent, resources, DLG_MAIL_LOGIN)
{
    Init(MAX_USER_LEN);
    SetText(title);
}

// The driver version limits the user name to MAX_DRIVER_USER_LEN (32) characters and fills the
// fields from the system's defaults for that driver.
MailLoginDialog::MailLoginDialog(Window* parent, const MailSystem& system, MailDriver driver,
                                 const String& name)
    : ModalDialog(parent, *system.GetResMgr(), DLG_MAIL_LOGIN), m_driver(driver)
{
    Init(MAX_DRIVER_USER_LEN);
    SetText(GetText() + " - " + name);
    String user, mailbox;
    bool userEditable = true, mailboxEditable = true, passwordEditable = true;
    // The flags start true, so a flag that GetDefaults leaves alone keeps its group editable.
    system.GetDefaults(driver, user, userEditable, mailbox, mailboxEditable, passwordEditable);
    // Defaults are shown only when all three edits exist in the resource; otherwise the fields
    // stay empty and no group is disabled.
    if (!m_server || !m_user || !m_password)
        return;
    m_user->SetText(user);
    // The driver's mailbox default goes into the server field.
    m_server->SetText(mailbox);
    // Each pair holds a flag and the label id of its group, and the edit is taken to be the next
    // id. A false flag for the server disables both FT_SERVER 22 and ED_SERVER 23.
    const std::array<std::pair<bool, uint16_t>, 3> groups = {
        {{userEditable, FT_USER}, {mailboxEditable, FT_SERVER}, {passwordEditable, FT_PASSWORD}}};
    for (const auto& [editable, label] : groups)
        if (!editable)
            for (uint16_t id : {label, uint16_t(label + 1)})
                if (Control* c = GetControl(id))
                    c->Disable();
}

// Caches the four controls once for the rest of the dialog. Any of them is null when the resource
// lacks it, so every later use checks first. It also sets the length limits and routes OK through
// OKHdl.
void MailLoginDialog::Init(uint16_t maxUser)
{
    m_server = GetControl<Edit>(ED_SERVER);
    m_user = GetControl<Edit>(ED_USER);
    m_password = GetControl<Edit>(ED_PASSWORD);
    m_check = GetControl<CheckBox>(CB_REMEMBER);
    if (m_server)
        m_server->SetMaxTextLen(MAX_SERVER_LEN);
    if (m_user)
        m_user->SetMaxTextLen(maxUser);
    if (m_password)
        m_password->SetMaxTextLen(MAX_PASSWORD_LEN);
    if (auto* ok = GetControl<PushButton>(BTN_OK))
        ok->SetClickHdl(Hdl::Make<&MailLoginDialog::OKHdl>(this));
}

// The password is looked up by the user field's current text, not by the driver's default, so a
// name the user typed finds that name's password. Server and user are written out even when the
// answer is false because no password is stored.
bool MailLoginDialog::GetDefaultUser(String& server, String& user, String& password) const
{
    if (m_driver == MAILDRIVER_NONE || !m_server || !m_user)
        return false;
    server = m_server->GetText();
    user = m_user->GetText();
    password = MailIniManager_Impl::GetPassword(user, m_driver);
    return !password.empty();
}

// Empties the password and puts focus where typing must go next: the user field when it is empty,
// else the password field.
void MailLoginDialog::ClearPassword()
{
    if (!m_password || !m_user)
        return;
    m_password->SetText(String());
    if (m_user->GetText().empty())
        m_user->GrabFocus();
    else
        m_password->GrabFocus();
}

void MailLoginDialog::HideControls(uint8_t mask)
{
    // The check box group has a single control, so its second id is the 0 padding; inGroups and
    // the hide loop both pass over id 0.
    static constexpr std::array<std::pair<uint8_t, std::array<uint16_t, 2>>, 5> GROUPS = {{
        {HIDE_INFO, {FT_INFO, FL_INFO}},
        {HIDE_SERVER, {FT_SERVER, ED_SERVER}},
        {HIDE_USER, {FT_USER, ED_USER}},
        {HIDE_PASSWORD, {FT_PASSWORD, ED_PASSWORD}},
        {HIDE_CHECKBOX, {CB_REMEMBER, 0}},
    }};
    const ResDialog* res = GetResource();
    // Groups hidden by an earlier call are masked out, so repeating a bit neither hides again nor
    // shrinks the dialog again. With no new bit, or no resource, nothing changes.
    mask &= uint8_t(~m_hidden);
    if (!res || !mask)
        return;
    auto inGroups = [](uint8_t groups, uint16_t id) {
        for (const auto& [bit, ids] : GROUPS)
            if ((groups & bit) && id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end())
                return true;
        return false;
    };
    // The controls still shown, at their places before this call.
    std::vector<std::pair<Control*, Point>> shown;
    // Positions are taken before anything moves. Controls of groups hidden earlier are left out,
    // while controls about to be hidden are still included, since m_hidden is not yet updated.
    for (const ResControl& rc : res->controls)
        if (Control* c = GetControl(rc.id); c && !inGroups(m_hidden, rc.id))
            shown.emplace_back(c, c->GetPosPixel());
    // The room each hidden group frees: from its top to the top of the next
    // control below it (or its own height at the bottom).
    std::vector<std::pair<long, long>> freed;
    for (const auto& [bit, ids] : GROUPS) {
        if (!(mask & bit))
            continue;
        long top = LONG_MAX, bottom = LONG_MIN;
        for (uint16_t id : ids)
            if (Control* c = id ? GetControl(id) : nullptr) {
                top = std::min(top, c->GetPosPixel().y);
                bottom = std::max(bottom, c->GetPosPixel().y + c->GetSizePixel().height);
                c->Hide();
            }
        // A group none of whose controls exist frees no room.
        if (top == LONG_MAX)
            continue;
        // The nearest shown control at or below the group's bottom ends the freed room, so the gap
        // before it goes too. With server controls at y 40..60 and the user label at y 70, freed
        // is (40, 30).
        long next = LONG_MAX;
        for (const auto& [c, pos] : shown)
            if (!inGroups(bit, c->GetLocalId()) && pos.y >= bottom)
                next = std::min(next, pos.y);
        freed.emplace_back(top, (next == LONG_MAX ? bottom : next) - top);
    }
    // Updated before the move loop so that it skips the controls hidden now as well as those
    // hidden earlier.
    m_hidden |= mask;
    long total = 0;
    for (const auto& [top, height] : freed)
        total += height;
    // Each remaining control moves up by the heights freed entirely above its old top. With freed
    // (40,30) and (100,20), a control at y 130 moves to 80 and one at y 80 moves to 50.
    for (const auto& [c, pos] : shown) {
        if (inGroups(m_hidden, c->GetLocalId()))
            continue;
        long shift = 0;
        for (const auto& [top, height] : freed)
            if (pos.y >= top + height)
                shift += height;
        if (shift)
            c->SetPosPixel(Point(pos.x, pos.y - shift));
    }
    const Size size = GetSizePixel();
    // The dialog shrinks by all the freed room but keeps a height of at least 1 pixel.
    SetSizePixel(Size(size.width, std::max(1L, size.height - total)));
}

// Passes the user and password texts through Trim before ending with RET_OK, so the caller reads
// the trimmed texts; the server field stays as typed.
long MailLoginDialog::OKHdl(Button*)
{
    for (Edit* field : {m_user, m_password})
        if (field) {
            const String text = field->GetText();
            field->SetText(String(Trim(text)));
        }
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk
