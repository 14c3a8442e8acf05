// ResLayout: the controls of a dialog or tab page layout, made from the
// layout's resource record and owned here, looked up by local id.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/resources/ResTypes.h"

#include <memory>
#include <vector>

namespace qk {

class Control;
class Window;

class ResLayout {
public:
    // Controls are made as children of `owner`.
    explicit ResLayout(Window& owner) : m_owner(owner) {}
    ~ResLayout();
    ResLayout(const ResLayout&) = delete;
    ResLayout& operator=(const ResLayout&) = delete;

    // Makes, places and shows every control of `res`.
    void Build(const ResDialog& res);

    // The control with a local id, or null (0 never names a control).
    [[nodiscard]] Control* GetControl(uint16_t localId) const;
    // Takes ownership of a control made in code and files it under its id.
    Control* AddControl(std::unique_ptr<Control> c, uint16_t localId);
    // Puts `c` in the place (position, size, visibility, id) of the control
    // with `localId`, which is destroyed; null when there is none (and `c`
    // is destroyed). For controls the layout only reserves room for, such
    // as a progress bar in a "window" placeholder.
    Control* ReplaceControl(uint16_t localId, std::unique_ptr<Control> c);
    void Clear() { m_controls.clear(); }

    // Dialog units (a quarter of the average character width across, an
    // eighth of the character height down, in the application font) to pixels.
    [[nodiscard]] static Point DialogUnitsToPixel(Point p);
    [[nodiscard]] static Size DialogUnitsToPixel(Size s);

private:
    std::unique_ptr<Control> MakeControl(const ResControl& rc);

    Window& m_owner;
    std::vector<std::unique_ptr<Control>> m_controls;
};

} // namespace qk
