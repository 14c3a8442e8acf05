// QkxZoomDialog: asks for a zoom: fitted to the selection, the page or its
// width, one of five percentages, or any percentage within the limits. It
// starts from the zoom item (which id 10000) of its set, whose value set
// says which choices are offered.
#pragma once

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <memory>

namespace qk {

class MetricField;
class RadioButton;
class ResLayout;

class QkxZoomDialog : public ModalDialog {
public:
    QkxZoomDialog(Window* parent, const ZfxItemSet& set);
    ~QkxZoomDialog() override;

    void SetLimits(uint16_t min, uint16_t max);
    // The choice shown now.
    [[nodiscard]] QkxZoomItem GetChoice() const;
    [[nodiscard]] RadioButton* GetButton(QkxZoomType type, uint16_t percent = 0) const;
    [[nodiscard]] MetricField* GetVariableField() const { return m_field; }

    // On RET_OK the output set holds the chosen QkxZoomItem.
    short Execute();
    [[nodiscard]] const ZfxItemSet* GetOutputItemSet() const { return m_output.get(); }

private:
    long VariableChanged(MetricField* field);
    [[nodiscard]] RadioButton* Radio(uint16_t id) const;

    ZfxItemSet m_input;
    std::unique_ptr<ZfxItemSet> m_output;
    std::unique_ptr<ResLayout> m_layout;
    MetricField* m_field = nullptr; // owned by the layout
};

} // namespace qk
