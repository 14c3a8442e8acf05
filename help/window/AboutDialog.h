// AboutDialog: the help library's about box; one line (103) is the
// caller's, the rest comes from the resource.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

namespace qk {

class QK_EXPORT AboutDialog : public ModalDialog {
public:
    static constexpr uint16_t ID_OK = 200, ID_ICON = 50, ID_TITLE = 101, ID_VERSION = 100,
                              ID_COPYRIGHT = 102, ID_CUSTOM = 103;

    explicit AboutDialog(Window* parent);
    void SetCustomText(const String& text);
};

} // namespace qk
