// ZfxInterface: the command interface of a shell class: its slot records,
// its parent interface (whose slots it inherits), the type library it
// belongs to, and the object bars, status bar and child windows its shells
// show.
#pragma once

#include "platform/framework/ZfxSlot.h"
#include "platform/resources/ResId.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qk {

class ZfxModule;

// The framework's own interfaces.
inline constexpr uint16_t ZFX_INTERFACE_APPLICATION = 1;
inline constexpr uint16_t ZFX_INTERFACE_MODULE = 2;
inline constexpr uint16_t ZFX_INTERFACE_OBJECTSHELL = 3;
inline constexpr uint16_t ZFX_INTERFACE_VIEWSHELL = 4;

// Where a registered object bar goes; the low nibble is the side.
inline constexpr uint16_t ZFX_OBJECTBAR_SIDE_MASK = 0x000F;
inline constexpr uint16_t ZFX_OBJECTBAR_TOP = 0x0001;
inline constexpr uint16_t ZFX_OBJECTBAR_LEFT = 0x0002;

class ZfxInterface {
public:
    // `records` is borrowed and lives as long as the interface (a static
    // array). Records whose ring fields are all null get their state rings
    // linked here (records with the same state function, in array order).
    ZfxInterface(ZfxModule* module, const char* name, const ResId& resId, uint16_t id,
                 const ZfxInterface* parent, const ZfxTypeLibRecord& typeLib, ZfxSlot* records,
                 uint16_t count);
    ZfxInterface(const ZfxInterface&) = delete;
    ZfxInterface& operator=(const ZfxInterface&) = delete;

    [[nodiscard]] const char* GetName() const { return m_name; }
    [[nodiscard]] uint16_t GetId() const { return m_id; }
    [[nodiscard]] const ResId& GetResId() const { return m_resId; }
    [[nodiscard]] const ZfxInterface* GetParent() const { return m_parent; }
    [[nodiscard]] ZfxModule* GetModule() const { return m_module; }
    [[nodiscard]] const ZfxTypeLibRecord& GetTypeLib() const { return m_typeLib; }

    // The interface's own records.
    [[nodiscard]] uint16_t Count() const { return m_count; }
    [[nodiscard]] const ZfxSlot& operator[](uint16_t index) const { return m_slots[index]; }
    // The record of `id` here or in a parent; null when none has it.
    [[nodiscard]] const ZfxSlot* GetSlot(uint16_t id) const;
    // The record with this macro name (case ignored, with or without the
    // leading point), here or in a parent.
    [[nodiscard]] const ZfxSlot* GetSlot(std::string_view macroName) const;
    // Only the interface's own records.
    [[nodiscard]] bool ContainsSlot(uint16_t id) const;

    // Every record with a state function lies on a closed ring of records
    // with that function.
    [[nodiscard]] bool CheckRings() const;
    // Links the records with a state function into rings, in array order.
    static void LinkStateRings(ZfxSlot* records, uint16_t count);

    void RegisterStatusBar(const ResId& resId);
    [[nodiscard]] const ResId* GetStatusBarResId() const;
    void RegisterObjectBar(uint16_t position, const ResId& resId);
    [[nodiscard]] uint16_t GetObjectBarCount() const { return uint16_t(m_objectBars.size()); }
    [[nodiscard]] uint16_t GetObjectBarPos(uint16_t i) const { return m_objectBars[i].position; }
    [[nodiscard]] const ResId& GetObjectBarResId(uint16_t i) const { return m_objectBars[i].resId; }
    [[nodiscard]] bool IsObjectBarVisible(uint16_t i) const { return m_objectBars[i].visible; }
    void SetObjectBarVisible(uint16_t i, bool visible) { m_objectBars[i].visible = visible; }
    // `visible`: shown when a shell of this interface becomes active.
    void RegisterChildWindow(uint16_t id, bool visible = false);
    [[nodiscard]] uint16_t GetChildWindowCount() const { return uint16_t(m_childWindows.size()); }
    [[nodiscard]] uint16_t GetChildWindowId(uint16_t i) const { return m_childWindows[i].id; }
    [[nodiscard]] bool IsChildWindowVisible(uint16_t i) const { return m_childWindows[i].visible; }

    // Reads which object bars the user hid from the application's ini
    // manager (group "Interface <id>"); StoreConfig writes them back.
    void LoadConfig();
    void StoreConfig() const;

private:
    struct ObjectBar {
        uint16_t position;
        ResId resId;
        bool visible = true;
    };
    struct ChildWindow {
        uint16_t id;
        bool visible;
    };

    ZfxModule* m_module;
    const char* m_name;
    ResId m_resId;
    uint16_t m_id;
    const ZfxInterface* m_parent;
    ZfxTypeLibRecord m_typeLib;
    const ZfxSlot* m_slots;
    uint16_t m_count;
    bool m_hasStatusBar = false;
    ResId m_statusBar{0};
    std::vector<ObjectBar> m_objectBars;
    std::vector<ChildWindow> m_childWindows;
};

} // namespace qk
