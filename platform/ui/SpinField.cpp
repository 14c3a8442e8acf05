// SpinField: QSpinBox wrapper (its range is that of int).
#include "platform/ui/SpinField.h"

#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace qk {

namespace {
int ToInt(int64_t v)
{
    return int(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

SpinField::SpinField(Window* parent, WinBits style) : Control(parent, new QSpinBox, style)
{
    // The range is 0..100 until SetMin and SetMax change it.
    Native()->setRange(0, 100);
    // m_setting is raised around every change made in code, so the modify handler reports only the
    // changes the user makes.
    QObject::connect(Native(), &QSpinBox::valueChanged, [this] {
        if (!m_setting)
            CallHdl(m_modifyHdl, this);
    });
}

QSpinBox* SpinField::Native() const
{
    return static_cast<QSpinBox*>(GetQWidget());
}

void SpinField::SetValue(int64_t value)
{
    if (!Native())
        return;
    m_setting = true;
    Native()->setValue(ToInt(value));
    m_setting = false;
}

int64_t SpinField::GetValue() const
{
    return Native() ? Native()->value() : 0;
}

void SpinField::SetMin(int64_t min)
{
    // Moving the minimum or the maximum can move the value into the range, and that change must
    // not reach the handler.
    if (Native()) {
        m_setting = true;
        Native()->setMinimum(ToInt(min));
        m_setting = false;
    }
}

void SpinField::SetMax(int64_t max)
{
    if (Native()) {
        m_setting = true;
        Native()->setMaximum(ToInt(max));
        m_setting = false;
    }
}

int64_t SpinField::GetMin() const
{
    return Native() ? Native()->minimum() : 0;
}

int64_t SpinField::GetMax() const
{
    return Native() ? Native()->maximum() : 0;
}

void SpinField::SetSpinSize(int64_t step)
{
    // Steps below 1 become 1.
    if (Native())
        Native()->setSingleStep(ToInt(std::max<int64_t>(step, 1)));
}

void SpinField::SetNativeText(const QString& text)
{
    // Text that is not a whole number leaves the value unchanged: "42" sets 42, while "4x" changes
    // nothing. SetValue clamps numbers beyond int.
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    if (ok)
        SetValue(v);
}

QString SpinField::GetNativeText() const
{
    return QString::number(GetValue());
}

} // namespace qk
