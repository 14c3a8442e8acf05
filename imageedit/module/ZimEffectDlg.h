// ZimEffectDlg: the base of the effect dialogs: a modal dialog built from
// the module's dialog resource, the item set it started from, and the
// reading and writing of its controls.
#pragma once

#include "platform/framework/ZfxItemSet.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <initializer_list>

namespace qk {
class ScrollBar;
class SpinField;
} // namespace qk

namespace zim {

class ZimEffectDlg : public qk::ModalDialog {
public:
    ZimEffectDlg(qk::Window* parent, const qk::ZfxItemSet& set, uint16_t resId);
    ~ZimEffectDlg() override;

    [[nodiscard]] const qk::ZfxItemSet& GetItemSet() const { return m_set; }

protected:
    // The value of a numeric item of the start set (0 when none).
    [[nodiscard]] int64_t ItemValue(uint16_t which) const;
    [[nodiscard]] int64_t FieldValue(uint16_t id) const;
    void SetFieldValue(uint16_t id, int64_t value);
    // Checks radio button `first + index` of `count` buttons (none when
    // `index` is out of range).
    void CheckRadio(uint16_t first, uint16_t count, int64_t index);
    // The index of the first checked radio button, or `none`.
    [[nodiscard]] uint16_t CheckedRadio(uint16_t first, uint16_t count, uint16_t none) const;
    void SetChecked(uint16_t id, bool on);
    [[nodiscard]] bool IsChecked(uint16_t id) const;
    // Scroll bar and field coupled over -100..+100: the thumb runs 0..200.
    void ScrollToField(qk::ScrollBar* bar, uint16_t fieldId);
    void FieldToScroll(uint16_t fieldId, uint16_t barId);

private:
    qk::ZfxItemSet m_set;
};

} // namespace zim
