// ZfxToolBoxManager: a toolbox made from a toolbox resource whose buttons
// are bound to their slots: each gets the control its module registered for
// the slot (or the plain button), a press runs it.
#pragma once

#include "platform/graphics/Size.h"
#include "platform/resources/ResId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qk {

class ToolBox;
class Window;
class ZfxBindings;
class ZfxModule;
class ZfxToolBoxControl;

// Which side of its window a toolbox sits at.
enum class WindowAlign : uint16_t { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };

class ZfxToolBoxManager {
public:
    // The toolbox of `resId` (its manager, or the module's) in `parent`;
    // controls come from `module`'s registrations (may be null).
    ZfxToolBoxManager(Window* parent, ZfxBindings& bindings, const ResId& resId, ZfxModule* module);
    ~ZfxToolBoxManager();
    ZfxToolBoxManager(const ZfxToolBoxManager&) = delete;
    ZfxToolBoxManager& operator=(const ZfxToolBoxManager&) = delete;

    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] ToolBox& GetToolBox() const { return *m_box; }
    [[nodiscard]] ZfxToolBoxControl* GetControl(uint16_t slot) const;
    [[nodiscard]] const ResId& GetResId() const { return m_resId; }

    void SetAlignment(WindowAlign align);
    [[nodiscard]] WindowAlign GetAlignment() const { return m_align; }
    // The size that shows every button.
    [[nodiscard]] Size CalcWindowSizePixel() const;

private:
    long Selected(ToolBox* box);

    std::unique_ptr<ToolBox> m_box;
    ResId m_resId;
    WindowAlign m_align = WindowAlign::TOP;
    std::map<uint16_t, std::unique_ptr<ZfxToolBoxControl>> m_controls;
    std::vector<std::unique_ptr<Window>> m_itemWindows;
};

} // namespace qk
