// AddressEdit_Impl: the address field of the address dialog. While it has
// the focus, Return hands its text to the accept link and empties it.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Edit.h"

namespace qk {

class QK_EXPORT AddressEdit_Impl : public Edit {
public:
    explicit AddressEdit_Impl(Window* parent, WinBits style = 0);
    ~AddressEdit_Impl() override;

    void SetAcceptHdl(Hdl h) { m_acceptHdl = std::move(h); }
    // Whether the Return accelerator is installed (the field has the focus).
    [[nodiscard]] bool HasAccelerator() const { return m_installed; }

    void GetFocus() override;
    void LoseFocus() override;

private:
    long AccelHdl(Accelerator* accel);

    // Made once and kept, so that losing the focus inside its own handler
    // (a dialog opened by the accept link) never destroys it mid-call.
    Accelerator m_accel;
    bool m_installed = false;
    Hdl m_acceptHdl;
};

} // namespace qk
