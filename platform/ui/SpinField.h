// SpinField and NumericField: a whole number in a field with up and down
// buttons, kept within a minimum and a maximum.
#pragma once

#include "platform/ui/Control.h"

#include <cstdint>

class QSpinBox;

namespace qk {

class SpinField : public Control {
public:
    SpinField(Window* parent, WinBits style = 0);
    // Values outside the range are brought to its nearest end.
    void SetValue(int64_t value);
    [[nodiscard]] int64_t GetValue() const;
    // The range (default 0..100); the value is moved into it.
    void SetMin(int64_t min);
    void SetMax(int64_t max);
    [[nodiscard]] int64_t GetMin() const;
    [[nodiscard]] int64_t GetMax() const;
    // Steps of the buttons and the arrow keys (default 1).
    void SetSpinSize(int64_t step);
    // The user changed the value.
    void SetModifyHdl(Hdl h) { m_modifyHdl = std::move(h); }

protected:
    void SetNativeText(const QString& text) override;
    QString GetNativeText() const override;

private:
    QSpinBox* Native() const;
    Hdl m_modifyHdl;
    bool m_setting = false;
};

// The numeric field of dialog layouts: a spin field for numbers.
class NumericField : public SpinField {
public:
    using SpinField::SpinField;
};

} // namespace qk
