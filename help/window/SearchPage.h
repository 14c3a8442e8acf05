// SearchPage: what the two pages of the search dialog share: their dialog,
// and what Return does on them.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/TabPage.h"

namespace qk {

class Control;
class SearchDialog;

class QK_EXPORT SearchPage : public TabPage {
public:
    SearchPage(Window* parent, const ResMgr& mgr, uint32_t id, SearchDialog* dialog)
        : TabPage(parent, mgr, id), pDialog(dialog)
    {
    }
    // Return pressed while one of the page's fields or lists has the focus.
    virtual void ProcessRETURN() {}
    // Return acts on the page only while one of its fields or lists has the
    // focus: these insert and remove the dialog's accelerator.
    long GetFocusHdl(void*);
    long LoseFocusHdl(void*);

protected:
    // Routes `control`'s focus changes to the handlers above.
    void WatchFocus(Control* control);

    SearchDialog* pDialog;
};

} // namespace qk
