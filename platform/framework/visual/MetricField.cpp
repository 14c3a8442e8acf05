// MetricField: a QDoubleSpinBox showing value / 10^digits with the unit as
// suffix; the empty state is a text the spin box shows instead of the number
// until the user or the code sets a value.
#include "platform/framework/visual/MetricField.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace qk {

class MetricField::SpinBox : public QDoubleSpinBox {
public:
    // While set, textFromValue returns an empty string, so the box shows no number although
    // value() still holds the last one.
    bool empty = false;
    QString textFromValue(double value) const override
    {
        return empty ? QString() : QDoubleSpinBox::textFromValue(value);
    }
    void SetEmpty(bool on)
    {
        empty = on;
        // Shows the text again under the new rule.
        lineEdit()->setText(on ? QString() : textFromValue(value()) + suffix());
    }
};

MetricField::MetricField(Window* parent, WinBits style) : Control(parent, new SpinBox, style)
{
    auto* spin = static_cast<SpinBox*>(GetQSpinBox());
    // With keyboard tracking off, Qt emits valueChanged only when editing is committed, not on
    // each keystroke, so Modify runs once per edit.
    spin->setKeyboardTracking(false);
    UpdateRange();
    // Any value change that reaches this lambda leaves the empty state and calls Modify. Code
    // paths that set values block the signal, so only user edits get here.
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, [this, spin](double) {
        if (spin->empty)
            spin->SetEmpty(false);
        Modify();
    });
}

MetricField::~MetricField() = default;

QDoubleSpinBox* MetricField::GetQSpinBox() const
{
    return static_cast<QDoubleSpinBox*>(GetQWidget());
}

double MetricField::Scale() const
{
    // For example, 2 digits gives 100. That is the factor between the integer field value and the
    // double the spin box holds.
    return std::pow(10.0, m_digits);
}

int64_t MetricField::ToField(int64_t value, FieldUnit unit) const
{
    // NONE means the value is already in the field's unit with its decimal places.
    if (unit == FieldUnit::NONE)
        return value;
    const double scaled = double(value) * Scale();
    // Beyond ±9e15 the product is no longer an exact integer in a double (2^53 is about 9.007e15).
    // The limit for its sign is returned instead of converting it.
    if (scaled > 9e15 || scaled < -9e15)
        return value < 0 ? m_min : m_max;
    // Scaling first lets the converted result carry m_digits decimal places. For example, with one
    // digit a value of 3 in `unit` becomes 30 before conversion.
    return ConvertFieldValue(int64_t(scaled), m_digits, unit, m_unit);
}

int64_t MetricField::FromField(int64_t value, FieldUnit unit) const
{
    if (unit == FieldUnit::NONE)
        return value;
    // Undoes ToField: converts from the field unit to `unit`, then divides by the scale and rounds
    // to the nearest whole number.
    return int64_t(
        std::llround(double(ConvertFieldValue(value, m_digits, m_unit, unit)) / Scale()));
}

void MetricField::UpdateSuffix()
{
    if (QDoubleSpinBox* spin = GetQSpinBox()) {
        const String text =
            m_unit == FieldUnit::CUSTOM ? m_customText : String(GetFieldUnitText(m_unit));
        // A space separates the number from the unit ("12.5 mm"). There is none for an empty text,
        // a text that already starts with a space, the inch mark or percent ("10%").
        const bool glued = text.empty() || text.front() == ' ' || text == "\"" || text == "%";
        spin->setSuffix(QString::fromStdString(glued ? std::string(text) : " " + text));
    }
}

void MetricField::UpdateRange()
{
    QDoubleSpinBox* spin = GetQSpinBox();
    if (!spin)
        return;
    // First and last only narrow min and max. They never widen them.
    const int64_t lo = m_first ? std::max(m_min, *m_first) : m_min;
    const int64_t hi = m_last ? std::min(m_max, *m_last) : m_max;
    // setRange can move the current value and emit valueChanged. The blocker keeps that from
    // calling Modify.
    const QSignalBlocker block(spin);
    spin->setDecimals(m_digits);
    // max(lo, hi) keeps the range from inverting when last lies below first.
    spin->setRange(double(lo) / Scale(), double(std::max(lo, hi)) / Scale());
}

void MetricField::SetUnit(FieldUnit unit)
{
    m_unit = unit;
    UpdateSuffix();
}

void MetricField::SetCustomUnitText(const String& text)
{
    m_customText = text;
    UpdateSuffix();
}

void MetricField::SetDecimalDigits(uint16_t digits)
{
    // The integer value is read with the old digit count before anything changes. The new,
    // narrower spin range could otherwise clamp it. The integer is kept, not the shown number: 125
    // with one digit (12.5) shows as 1.25 with two.
    const int64_t value = GetValue();
    // Capped at 6 decimal places.
    m_digits = std::min<uint16_t>(digits, 6);
    UpdateRange();
    SetValue(value);
}

void MetricField::SetMin(int64_t value, FieldUnit unit)
{
    m_min = ToField(value, unit);
    UpdateRange();
}

void MetricField::SetMax(int64_t value, FieldUnit unit)
{
    m_max = ToField(value, unit);
    UpdateRange();
}

int64_t MetricField::GetMin(FieldUnit unit) const
{
    return FromField(m_min, unit);
}

int64_t MetricField::GetMax(FieldUnit unit) const
{
    return FromField(m_max, unit);
}

void MetricField::SetFirst(int64_t value, FieldUnit unit)
{
    m_first = ToField(value, unit);
    UpdateRange();
}

void MetricField::SetLast(int64_t value, FieldUnit unit)
{
    m_last = ToField(value, unit);
    UpdateRange();
}

void MetricField::SetSpinSize(int64_t step)
{
    // The step is in integer field units, at least 1. For example, step 5 with one digit moves by
    // 0.5.
    if (QDoubleSpinBox* spin = GetQSpinBox())
        spin->setSingleStep(double(std::max<int64_t>(step, 1)) / Scale());
}

void MetricField::SetValue(int64_t value, FieldUnit unit)
{
    auto* spin = static_cast<SpinBox*>(GetQSpinBox());
    if (!spin)
        return;
    // Clamped to min and max in field units. The signal is blocked, so values set by code never
    // call Modify.
    const int64_t v = std::clamp(ToField(value, unit), m_min, m_max);
    const QSignalBlocker block(spin);
    spin->setValue(double(v) / Scale());
    if (spin->empty)
        spin->SetEmpty(false);
}

int64_t MetricField::GetValue(FieldUnit unit) const
{
    const QDoubleSpinBox* spin = GetQSpinBox();
    // Rounds back to an integer: 1.25 with two digits gives 125. Without a spin box the result is
    // FromField(0, unit). In the empty state this still returns the value kept underneath.
    const int64_t v = spin ? int64_t(std::llround(spin->value() * Scale())) : 0;
    return FromField(v, unit);
}

void MetricField::SetEmptyFieldValue()
{
    if (auto* spin = static_cast<SpinBox*>(GetQSpinBox()))
        spin->SetEmpty(true);
}

bool MetricField::IsEmptyFieldValue() const
{
    const auto* spin = static_cast<const SpinBox*>(GetQSpinBox());
    return spin && spin->empty;
}

void MetricField::Modify()
{
    // Subclasses that override Modify replace this handler call.
    CallHdl(m_modifyHdl, this);
}

} // namespace qk
