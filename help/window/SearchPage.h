// SearchPage: what the two pages of the search dialog share: their dialog,
// and what Return does on them.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/TabPage.h"

namespace qk {

class SearchDialog;

class QK_EXPORT SearchPage : public TabPage {
public:
    SearchPage(Window* parent, const ResMgr& mgr, uint32_t id, SearchDialog* dialog)
        : TabPage(parent, mgr, id), pDialog(dialog)
    {
    }
    // Return pressed while one of the page's fields or lists has the focus.
    virtual void ProcessRETURN() {}

protected:
    SearchDialog* pDialog;
};

} // namespace qk
