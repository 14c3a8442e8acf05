// ZfxSingleTabDialog: a dialog that shows one settings page with OK and
// Cancel below it, and takes the page's title as its own.
#pragma once

#include "platform/framework/ZfxItemSet.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <memory>

namespace qk {

class ZfxTabPage;

class ZfxSingleTabDialog : public ModalDialog {
public:
    ZfxSingleTabDialog(Window* parent, const ZfxItemSet& set, uint16_t id);
    ~ZfxSingleTabDialog() override;

    [[nodiscard]] uint16_t GetId() const { return m_id; }
    // The page (made with this dialog as its parent); it is Reset from the
    // input set, and the dialog sizes itself around it.
    void SetTabPage(std::unique_ptr<ZfxTabPage> page);
    [[nodiscard]] ZfxTabPage* GetTabPage() const { return m_page.get(); }

    // On RET_OK the page fills the output set.
    short Execute();
    [[nodiscard]] const ZfxItemSet& GetInputItemSet() const { return m_input; }
    [[nodiscard]] const ZfxItemSet* GetOutputItemSet() const { return m_output.get(); }

private:
    ZfxItemSet m_input;
    std::unique_ptr<ZfxItemSet> m_output;
    std::unique_ptr<ZfxTabPage> m_page;
    uint16_t m_id;
};

} // namespace qk
