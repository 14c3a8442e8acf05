// ZfxTabDialog: a dialog of settings pages over an item set. Every page is
// made when the dialog is (through its create function) and shows the input
// set; OK has every page fill the output set, which starts as a copy of the
// input set's ranges without items.
#pragma once

#include "platform/framework/ZfxItemSet.h"
#include "platform/ui/TabDialog.h"

#include <cstdint>
#include <map>
#include <memory>

namespace qk {

class ZfxTabPage;
using ZfxTabPageCreateFunc = std::unique_ptr<ZfxTabPage> (*)(Window* parent, const ZfxItemSet& set);

class ZfxTabDialog : public TabDialog {
public:
    // The tab dialog resource `id` of `mgr` over `set` (copied).
    ZfxTabDialog(Window* parent, const ResMgr& mgr, uint32_t id, const ZfxItemSet& set);
    ~ZfxTabDialog() override;

    // Makes the page for tab `pageId` now (and Resets it from the input set);
    // a tab the layout does not have is ignored.
    void AddTabPage(uint16_t pageId, ZfxTabPageCreateFunc create);
    // A page was made; derived dialogs hand it what it needs.
    virtual void PageCreated(uint16_t pageId, ZfxTabPage& page);
    [[nodiscard]] ZfxTabPage* GetTabPage(uint16_t pageId) const;

    // Runs the dialog; on RET_OK the output set holds what the pages filled.
    short Execute();
    [[nodiscard]] const ZfxItemSet& GetInputItemSet() const { return m_input; }
    // Null until OK was pressed.
    [[nodiscard]] const ZfxItemSet* GetOutputItemSet() const { return m_output.get(); }

private:
    ZfxItemSet m_input;
    std::unique_ptr<ZfxItemSet> m_output;
    std::map<uint16_t, std::unique_ptr<ZfxTabPage>> m_pages;
};

} // namespace qk
