// HelpPrintDialog: the modeless progress dialog while a help window
// prints: the page being printed and Cancel.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

#include <cstdint>

namespace qk {

class HelpViewOwner;
class FixedText;

class QK_EXPORT HelpPrintDialog : public ModelessDialog {
public:
    static constexpr uint16_t ID_TEXT = 111, ID_PAGE = 112, ID_CANCEL = 120;

    HelpPrintDialog(Window* parent, HelpViewOwner* owner);
    ~HelpPrintDialog() override;

    void SetPrintPage(uint16_t page);
    long CancelButtonHdl(void*);

private:
    HelpViewOwner* pOwner;
    bool m_cancelled = false;
};

} // namespace qk
