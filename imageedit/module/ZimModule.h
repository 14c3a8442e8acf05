// ZimModule: the image editor module in app-data slot 33: its resources,
// effect defaults and pool defaults, the module-level commands (paste as a
// new document, the options dialog), its status-bar fields and the document
// file dialog.
#pragma once

#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimModuleDummy.h"

#include "platform/controls/Graphic.h"
#include "platform/framework/ZfxListener.h"
#include "platform/framework/ZfxPoolItem.h"
#include "platform/ui/Timer.h"

#include <memory>
#include <vector>

namespace qk {
class ZfxItemSet;
class ZfxRequest;
} // namespace qk

namespace zim {

class ZimDrawDocShell;

class ZimModule : public ZimModuleDummy, public qk::ZfxListener {
public:
    // How long the paste timer waits before the new document gets the picture.
    static constexpr unsigned long PASTE_DELAY_MS = 100;

    explicit ZimModule(std::unique_ptr<qk::ZfxObjectFactory> factory);
    // Stores the defaults and has the application save its configuration;
    // documents still open let go of the module's defaults first.
    ~ZimModule() override;
    ZFX_DECL_TYPE()

    // The module in slot 33 (null for none or a placeholder).
    static ZimModule* Get();

    qk::ZfxModule* Load() override { return this; }
    void Free() override {}
    [[nodiscard]] qk::QkGlobalName GetGlobalName() const override;
    void FillStatusBar(qk::StatusBar& bar) override;
    std::unique_ptr<qk::ZfxFileDialog>
    CreateDocFileDialog(uint32_t styleBits, const qk::ZfxObjectFactory& factory) override;

    void Execute(qk::ZfxRequest& request);
    void GetState(qk::ZfxItemSet& state);

    // Has the host make a new image document and gives it `graphic` once
    // the paste timer ran.
    void CreateNewDocWithGraphic(const qk::Graphic& graphic);
    // Runs the options dialog; true when it was confirmed (and stored).
    bool ExecuteOptionsDialog();
    long NewDocHdl(qk::Timer* timer);
    void InitPoolDefaults();
    void DestroyPoolDefaults();

    [[nodiscard]] ZimDefaults& GetDefaults() { return *m_defaults; }
    [[nodiscard]] const std::vector<qk::ZfxPoolItem*>& GetPoolDefaults() const
    {
        return m_poolDefaults;
    }
    [[nodiscard]] qk::Timer& GetPasteTimer() { return m_pasteTimer; }
    // The document the pending paste goes to (null when none is pending or
    // it was closed meanwhile).
    [[nodiscard]] ZimDrawDocShell* GetPasteTarget() const { return m_pasteTarget; }

    void Notify(qk::ZfxBroadcaster& bc, const qk::ZfxHint& hint) override;

private:
    qk::Graphic m_pasteGraphic;
    qk::Timer m_pasteTimer;
    ZimDrawDocShell* m_pasteTarget = nullptr; // listened to; cleared when it dies
    std::unique_ptr<ZimDefaults> m_defaults;
    std::vector<qk::ZfxPoolItem*> m_poolDefaults; // owned: one per which id 30150..30216
};

} // namespace zim
