// ZfxTabPage: one page of a settings dialog: it shows values from an item
// set (Reset) and writes the user's values into an item set (FillItemSet).
#pragma once

#include "platform/ui/TabPage.h"

#include <cstdint>
#include <memory>

namespace qk {

class ZfxItemSet;
class ZfxTabPage;

// How a dialog makes one of its pages (a page class's static Create).
using ZfxTabPageCreateFunc = std::unique_ptr<ZfxTabPage> (*)(Window* parent, const ZfxItemSet& set);

class ZfxTabPage : public TabPage {
public:
    // A page with the controls of tab page resource `id` of `mgr`, showing
    // `set` (borrowed: the dialog's input set outlives its pages).
    ZfxTabPage(Window* parent, const ResMgr& mgr, uint32_t id, const ZfxItemSet& set);
    // A page built in code.
    ZfxTabPage(Window* parent, const ZfxItemSet& set);
    ~ZfxTabPage() override;

    [[nodiscard]] const ZfxItemSet& GetItemSet() const { return m_set; }
    // Puts the page's values into `set`; true when it put something.
    virtual bool FillItemSet(ZfxItemSet& set) = 0;
    // Shows the values of `set`.
    virtual void Reset(const ZfxItemSet& set) = 0;

private:
    const ZfxItemSet& m_set;
};

} // namespace qk
