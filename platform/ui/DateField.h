// DateField and TimeField: a date (day, month, year in the application's
// order) and a time of day (hours, minutes, seconds) edited in place.
#pragma once

#include "platform/tools/Date.h"
#include "platform/tools/Time.h"
#include "platform/ui/Control.h"

class QDateEdit;
class QTimeEdit;

namespace qk {

class DateField : public Control {
public:
    DateField(Window* parent, WinBits style = 0);
    // A date that is not valid leaves the field as it is.
    void SetDate(const Date& date);
    [[nodiscard]] Date GetDate() const;
    // The first and last date the field accepts (default 1.1.1900 ..
    // 31.12.9999).
    void SetMin(const Date& date);
    void SetMax(const Date& date);
    void SetModifyHdl(Hdl h) { m_modifyHdl = std::move(h); }

private:
    QDateEdit* Native() const;
    Hdl m_modifyHdl;
    bool m_setting = false;
};

class TimeField : public Control {
public:
    TimeField(Window* parent, WinBits style = 0);
    // Hundredths are dropped; a time that is no time of day leaves the
    // field as it is.
    void SetTime(const Time& time);
    [[nodiscard]] Time GetTime() const;
    void SetModifyHdl(Hdl h) { m_modifyHdl = std::move(h); }

private:
    QTimeEdit* Native() const;
    Hdl m_modifyHdl;
    bool m_setting = false;
};

} // namespace qk
