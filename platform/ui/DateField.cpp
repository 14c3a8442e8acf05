// DateField, TimeField: QDateEdit and QTimeEdit wrappers. The date's order
// and separator follow the application's conventions.
#include "platform/ui/DateField.h"

#include "platform/ui/Application.h"

#include <QDateEdit>
#include <QTimeEdit>

namespace qk {

namespace {

QString DateFormat()
{
    const International intl = Application::GetAppInternational();
    const QString sep = QString::fromStdString(intl.GetDateSep());
    // MDY and any other value give month, day, year; DMY with "." as separator gives "dd.MM.yyyy".
    switch (intl.GetDateFormat()) {
    case DMY: return "dd" + sep + "MM" + sep + "yyyy";
    case YMD: return "yyyy" + sep + "MM" + sep + "dd";
    case MDY: break;
    }
    return "MM" + sep + "dd" + sep + "yyyy";
}

} // namespace

DateField::DateField(Window* parent, WinBits style) : Control(parent, new QDateEdit, style)
{
    Native()->setDisplayFormat(DateFormat());
    Native()->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    // m_setting is true only while SetDate writes, so the modify handler runs for other changes of
    // the date, such as the user's edits.
    QObject::connect(Native(), &QDateEdit::dateChanged, [this] {
        if (!m_setting)
            CallHdl(m_modifyHdl, this);
    });
}

QDateEdit* DateField::Native() const
{
    return static_cast<QDateEdit*>(GetQWidget());
}

void DateField::SetDate(const Date& date)
{
    if (!Native() || !date.IsValid())
        return;
    // The flag is set around setDate so that the dateChanged emitted by that call does not reach
    // the modify handler.
    m_setting = true;
    Native()->setDate(QDate(date.GetYear(), date.GetMonth(), date.GetDay()));
    m_setting = false;
}

Date DateField::GetDate() const
{
    if (!Native())
        return Date();
    const QDate d = Native()->date();
    // Date takes day, month and year in that order.
    return Date(uint16_t(d.day()), uint16_t(d.month()), uint16_t(d.year()));
}

void DateField::SetMin(const Date& date)
{
    if (Native() && date.IsValid())
        Native()->setMinimumDate(QDate(date.GetYear(), date.GetMonth(), date.GetDay()));
}

void DateField::SetMax(const Date& date)
{
    if (Native() && date.IsValid())
        Native()->setMaximumDate(QDate(date.GetYear(), date.GetMonth(), date.GetDay()));
}

TimeField::TimeField(Window* parent, WinBits style) : Control(parent, new QTimeEdit, style)
{
    const QString sep = QString::fromStdString(Application::GetAppInternational().GetTimeSep());
    // HH gives a 24-hour clock; with ":" as separator the format is "HH:mm:ss".
    Native()->setDisplayFormat("HH" + sep + "mm" + sep + "ss");
    QObject::connect(Native(), &QTimeEdit::timeChanged, [this] {
        if (!m_setting)
            CallHdl(m_modifyHdl, this);
    });
}

QTimeEdit* TimeField::Native() const
{
    return static_cast<QTimeEdit*>(GetQWidget());
}

void TimeField::SetTime(const Time& time)
{
    if (!Native() || !time.IsValid())
        return;
    m_setting = true;
    // Only hours, minutes and seconds are passed, so the field holds no hundredths; m_setting
    // keeps the handler quiet as in DateField.
    Native()->setTime(QTime(int(time.GetHour()), int(time.GetMin()), int(time.GetSec())));
    m_setting = false;
}

Time TimeField::GetTime() const
{
    if (!Native())
        return Time();
    const QTime t = Native()->time();
    // The edit holds whole seconds, so the returned time has no hundredths.
    return Time(uint32_t(t.hour()), uint32_t(t.minute()), uint32_t(t.second()));
}

} // namespace qk
