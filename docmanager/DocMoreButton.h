// DocMoreButton: the filter dialog's more button; after showing or hiding
// the condition rows it lets the dialog choose again which value control of
// each row is visible and which rows are reachable.
#pragma once

#include "platform/ui/MoreButton.h"

namespace qk::docmgr {

class DocFilterDialog;

class DocMoreButton : public MoreButton {
public:
    DocMoreButton(Window* parent, DocFilterDialog& dialog);
    void Click() override;

private:
    DocFilterDialog& m_dialog;
};

} // namespace qk::docmgr
