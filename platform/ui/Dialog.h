// Dialog: a window of controls, built in code or from a dialog resource, run
// modally through the interaction sink or shown modeless.
#pragma once

#include "platform/resources/ResTypes.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <vector>

class QDialog;

namespace qk {

class Control;
class ResLayout;
class ResMgr;

class Dialog : public Window {
public:
    // An empty dialog; parent null means the default dialog parent.
    explicit Dialog(Window* parent, WinBits style = 0);
    // A dialog with the controls of resource `id` (a dialog, tab dialog or
    // tab page layout). When the resource is missing or malformed the dialog
    // is empty and IsValid() is false; GetError() names the file and the id.
    Dialog(Window* parent, const ResMgr& mgr, uint32_t id,
           ResDialogType type = ResDialogType::Dialog);
    ~Dialog() override;

    [[nodiscard]] bool IsValid() const { return m_error.empty(); }
    [[nodiscard]] const String& GetError() const { return m_error; }

    // Runs the dialog modally; the answer is what EndDialog was given
    // (RET_OK, RET_CANCEL ...), or RET_CANCEL for a closed window.
    short Execute();
    void EndDialog(short result = 0);
    [[nodiscard]] bool IsInExecute() const { return m_executing; }
    [[nodiscard]] short GetResult() const { return m_result; }

    // The control with a local id from the resource, or null.
    [[nodiscard]] Control* GetControl(uint16_t localId) const;
    template <class T> [[nodiscard]] T* GetControl(uint16_t localId) const
    {
        return dynamic_cast<T*>(GetControl(localId));
    }
    // Takes ownership of a control made in code and files it under its id.
    Control* AddControl(std::unique_ptr<Control> c, uint16_t localId);
    // Puts `c` in the place of the control with `localId` (see ResLayout).
    Control* ReplaceControl(uint16_t localId, std::unique_ptr<Control> c);
    // The layout the dialog was built from, if any.
    [[nodiscard]] const ResDialog* GetResource() const { return m_res ? &*m_res : nullptr; }

    // Dialog units (a quarter of the average character width across, an
    // eighth of the character height down, in the application font) to pixels.
    [[nodiscard]] static Point DialogUnitsToPixel(Point p);
    [[nodiscard]] static Size DialogUnitsToPixel(Size s);

    [[nodiscard]] QDialog* GetQDialog() const;
    bool Close() override;

private:
    void Build();

    std::optional<ResDialog> m_res;
    std::unique_ptr<ResLayout> m_layout; // destroyed before the dialog's widget
    String m_error;
    short m_result = 0;
    bool m_executing = false;
};

class ModalDialog : public Dialog {
public:
    using Dialog::Dialog;
};

// Shown with Show(); Execute is not used.
class ModelessDialog : public Dialog {
public:
    using Dialog::Dialog;
};

} // namespace qk
