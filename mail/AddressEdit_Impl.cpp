// AddressEdit_Impl: the Return accelerator lives exactly while the field has
// the focus, and is out of the application before it is destroyed.
#include "mail/AddressEdit_Impl.h"

#include "platform/ui/Application.h"
#include "platform/ui/KeyCodes.h"

namespace qk {

AddressEdit_Impl::AddressEdit_Impl(Window* parent, WinBits style) : Edit(parent, style)
{
    m_accel.InsertItem(1, KeyCode(KEY_RETURN));
    m_accel.SetSelectHdl(Hdl::Make<&AddressEdit_Impl::AccelHdl>(this));
}

AddressEdit_Impl::~AddressEdit_Impl()
{
    Application::RemoveAccel(&m_accel);
}

void AddressEdit_Impl::GetFocus()
{
    if (!m_installed) {
        Application::InsertAccel(&m_accel);
        m_installed = true;
    }
    Edit::GetFocus();
}

void AddressEdit_Impl::LoseFocus()
{
    if (m_installed) {
        Application::RemoveAccel(&m_accel);
        m_installed = false;
    }
    Edit::LoseFocus();
}

long AddressEdit_Impl::AccelHdl(Accelerator* accel)
{
    if (accel->GetCurKeyCode().GetFullCode() != KEY_RETURN)
        return 0;
    CallHdl(m_acceptHdl, this);
    SetText(String());
    return 1;
}

} // namespace qk
