// MetricField: a number field with a unit of measurement ("12.5 mm", or a
// unit text of its own such as " Pixel") and spin buttons. Values in the
// field's own unit are whole numbers with its count of decimal places (125
// with one digit is 12.5); values in another unit are whole numbers of that
// unit (2540 hundredths of a millimetre show as 25.4 mm), converted between
// lengths, taken as they are otherwise.
#pragma once

#include "platform/framework/FieldUnit.h"
#include "platform/ui/Control.h"

#include <cstdint>
#include <optional>

class QDoubleSpinBox;

namespace qk {

class MetricField : public Control {
public:
    explicit MetricField(Window* parent, WinBits style = 0);
    ~MetricField() override;

    void SetUnit(FieldUnit unit);
    [[nodiscard]] FieldUnit GetUnit() const { return m_unit; }
    // The text shown after the value for FieldUnit::CUSTOM.
    void SetCustomUnitText(const String& text);
    void SetDecimalDigits(uint16_t digits);
    [[nodiscard]] uint16_t GetDecimalDigits() const { return m_digits; }

    // Limits and the spin step, in the field's unit (or in `unit`).
    void SetMin(int64_t value, FieldUnit unit = FieldUnit::NONE);
    void SetMax(int64_t value, FieldUnit unit = FieldUnit::NONE);
    [[nodiscard]] int64_t GetMin(FieldUnit unit = FieldUnit::NONE) const;
    [[nodiscard]] int64_t GetMax(FieldUnit unit = FieldUnit::NONE) const;
    // The values the spin buttons stop at (within min and max).
    void SetFirst(int64_t value, FieldUnit unit = FieldUnit::NONE);
    void SetLast(int64_t value, FieldUnit unit = FieldUnit::NONE);
    void SetSpinSize(int64_t step);

    // The value, clamped to min and max; shows it (the empty text goes).
    void SetValue(int64_t value, FieldUnit unit = FieldUnit::NONE);
    [[nodiscard]] int64_t GetValue(FieldUnit unit = FieldUnit::NONE) const;
    // Shows an empty text instead of a value (a state with several values).
    void SetEmptyFieldValue();
    [[nodiscard]] bool IsEmptyFieldValue() const;

    void SetModifyHdl(Hdl h) { m_modifyHdl = std::move(h); }
    // The user changed the value; the default calls the modify handler.
    virtual void Modify();

    [[nodiscard]] QDoubleSpinBox* GetQSpinBox() const;

private:
    class SpinBox;
    [[nodiscard]] int64_t ToField(int64_t value, FieldUnit unit) const;
    [[nodiscard]] int64_t FromField(int64_t value, FieldUnit unit) const;
    [[nodiscard]] double Scale() const;
    void UpdateSuffix();
    void UpdateRange();

    FieldUnit m_unit = FieldUnit::NONE;
    String m_customText;
    uint16_t m_digits = 0;
    int64_t m_min = 0, m_max = 100;
    std::optional<int64_t> m_first, m_last; // the spin limits, when they differ from min and max
    Hdl m_modifyHdl;
};

} // namespace qk
