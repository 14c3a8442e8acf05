// DocMoreButton: the filter dialog's more button; after showing or hiding
// the condition rows it lets the dialog choose again which value control of
// each row is visible and which rows are reachable.
#pragma once

#include "platform/ui/MoreButton.h"

#include <functional>

namespace qk::docmgr {

class DocMoreButton : public MoreButton {
public:
    // `toggled` runs after each show or hide of the extended part.
    DocMoreButton(Window* parent, std::function<void()> toggled);
    void Click() override;

private:
    std::function<void()> m_toggled;
};

} // namespace qk::docmgr
