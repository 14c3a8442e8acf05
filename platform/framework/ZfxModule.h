// ZfxModule: a loadable part of the application (such as the image editor):
// its resources, its document factory, its command interfaces and the
// controls and child windows it adds for its slots.
//
// A host puts a placeholder module (dummy flag set) where the module's
// entry point looks for it; the entry point replaces it by the real module
// (dummy flag clear), which registers its interfaces, controls and child
// windows. The application lists every real module.
#pragma once

#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxShell.h"
#include "platform/resources/ResMgr.h"
#include "platform/storage/QkGlobalName.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class StatusBar;
class ToolBox;
class Window;
class ZfxBindings;
class ZfxChildWindow;
class ZfxFileDialog;
class ZfxInterface;
class ZfxStatusBarControl;
class ZfxToolBoxControl;

// How a control for a slot is made (the visual layer calls these).
struct ZfxTbxCtrlFactory {
    std::unique_ptr<ZfxToolBoxControl> (*pCreate)(uint16_t slot, ToolBox& box,
                                                  ZfxBindings& bindings);
    const ZfxType* pType; // the slot's item type
    uint16_t nSlotId;
};
struct ZfxStbCtrlFactory {
    std::unique_ptr<ZfxStatusBarControl> (*pCreate)(uint16_t slot, StatusBar& bar,
                                                    ZfxBindings& bindings);
    const ZfxType* pType;
    uint16_t nSlotId;
};
struct ZfxChildWinFactory {
    std::unique_ptr<ZfxChildWindow> (*pCreate)(Window* parent, uint16_t id, ZfxBindings& bindings);
    uint16_t nId;
};

class ZfxModule : public ZfxShell {
public:
    // `resMgr` is owned (may be null); `factory` is owned (may be null).
    ZfxModule(std::unique_ptr<ResMgr> resMgr, bool dummy,
              std::unique_ptr<ZfxObjectFactory> factory);
    ~ZfxModule() override;
    ZFX_DECL_TYPE()

    // The framework's base interface of modules.
    static const ZfxInterface& GetStaticInterface();
    [[nodiscard]] const ZfxInterface* GetInterface() const override;

    // The module itself, loaded; a placeholder answers null.
    virtual ZfxModule* Load();
    virtual void Free();
    // Status-bar fields of the module's documents; the base adds none.
    virtual void FillStatusBar(StatusBar& bar);
    // The file dialog the module's documents open with; the base gives none.
    virtual std::unique_ptr<ZfxFileDialog> CreateDocFileDialog(uint32_t styleBits,
                                                               const ZfxObjectFactory& factory);
    [[nodiscard]] virtual QkGlobalName GetGlobalName() const;

    [[nodiscard]] bool IsDummy() const { return m_dummy; }
    [[nodiscard]] ResMgr* GetResMgr() const { return m_resMgr.get(); }
    [[nodiscard]] ZfxObjectFactory* GetFactory() const { return m_factory.get(); }
    void SetFactory(std::unique_ptr<ZfxObjectFactory> factory);
    // Hands the factory over (a placeholder to the real module).
    std::unique_ptr<ZfxObjectFactory> ReleaseFactory();

    // Keeps `iface` and files it in the application under its id; false
    // (and nothing kept) when the id is taken.
    bool RegisterInterface(std::unique_ptr<ZfxInterface> iface);
    [[nodiscard]] const std::vector<std::unique_ptr<ZfxInterface>>& GetInterfaces() const
    {
        return m_interfaces;
    }
    // Sets the interface GetInterface answers for the module shell itself.
    void SetModuleInterface(const ZfxInterface* iface) { m_moduleInterface = iface; }

    // Controls and child windows, by slot or window id; a later
    // registration of the same id replaces the earlier one.
    void RegisterToolBoxControl(const ZfxTbxCtrlFactory& factory);
    void RegisterStatusBarControl(const ZfxStbCtrlFactory& factory);
    // `context`: the window belongs to the module's shells and is shown only
    // while one of them is active.
    void RegisterChildWindow(bool context, const ZfxChildWinFactory& factory);
    [[nodiscard]] const ZfxTbxCtrlFactory* GetToolBoxControlFactory(uint16_t slot) const;
    [[nodiscard]] const ZfxStbCtrlFactory* GetStatusBarControlFactory(uint16_t slot) const;
    [[nodiscard]] const ZfxChildWinFactory* GetChildWindowFactory(uint16_t id) const;
    [[nodiscard]] bool IsChildWindowContext(uint16_t id) const;
    [[nodiscard]] const std::vector<ZfxTbxCtrlFactory>& GetToolBoxControls() const
    {
        return m_tbxControls;
    }
    [[nodiscard]] const std::vector<ZfxStbCtrlFactory>& GetStatusBarControls() const
    {
        return m_stbControls;
    }
    [[nodiscard]] const std::vector<ZfxChildWinFactory>& GetChildWindows() const
    {
        return m_childWindows;
    }

    // The module of the active document's factory, or null.
    static ZfxModule* GetActiveModule();

private:
    std::unique_ptr<ResMgr> m_resMgr;
    bool m_dummy;
    std::unique_ptr<ZfxObjectFactory> m_factory;
    std::vector<std::unique_ptr<ZfxInterface>> m_interfaces;
    const ZfxInterface* m_moduleInterface = nullptr;
    std::vector<ZfxTbxCtrlFactory> m_tbxControls;
    std::vector<ZfxStbCtrlFactory> m_stbControls;
    std::vector<ZfxChildWinFactory> m_childWindows;
    std::vector<uint16_t> m_contextWindows;
};

} // namespace qk
