// LineMetricField: the toolbox field of a line width or rounding in
// pixels (0 or 1 to 128). A change runs the field's slot with the value.
#pragma once

#include "platform/framework/visual/MetricField.h"

#include <cstdint>

namespace qk {
class ZfxPoolItem;
}

namespace zim {

class LineMetricField : public qk::MetricField {
public:
    static constexpr int64_t MAX_VALUE = 128;

    LineMetricField(qk::Window* parent, uint16_t slot, uint16_t which);
    ~LineMetricField() override;

    // Shows the item's value, or an empty text without one.
    void Update(const qk::ZfxPoolItem* item);
    void Modify() override;

    [[nodiscard]] uint16_t GetSlotId() const { return m_slot; }
    [[nodiscard]] uint16_t GetWhich() const { return m_which; }

private:
    uint16_t m_slot;
    uint16_t m_which;
};

} // namespace zim
