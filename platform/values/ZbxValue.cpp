// ZbxValue: a scripting value with conversions between its kinds.
//
// Invariants: m_data.aString is used only for type 8 and m_data.xObject only
// for the object types; every other datum lives in the union. Readings never
// change the datum; a reading that cannot be made leaves an error pending
// (the first one sticks until ResetError) and answers 0 or empty.
// Texts are read as numbers in the C form ('.' as decimal point, blanks
// around allowed); booleans read as 1/0 and are written as "TRUE"/"FALSE".
#include "platform/values/ZbxValue.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qk {

namespace {

bool ParseNumber(const String& text, double& out)
{
    // The whole text must be a number. Leading and trailing blanks and tabs are skipped,
    // blank-only text is rejected, and any other character after the number fails. For example
    // "12abc" stops strtod at 'a' and returns false.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(begin, &end);
    // ERANGE rejects values too large (or too small) for a double, so a number out of range is
    // never answered as infinity.
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    out = d;
    return true;
}

String NumberText(double d)
{
    // Whole finite values under 1e15 are written as integers, so 3.0 gives "3". Others use %.15g,
    // so 2.25 gives "2.25".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return String::CreateFromInt64(static_cast<int64_t>(d));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return String(buf);
}

// Clears the datum and stores `value` as the given type in `field`.
template <typename T>
void Assign(ZbxValues& data, uint16_t type, T ZbxValues::*field, const T& value)
{
    // Clearing first releases any text or object of the old datum and zeroes the union before the
    // new member is set.
    data.Clear();
    data.nType = type;
    data.*field = value;
}

// Rounds `d` to the nearest whole number and stores it in `out` when it
// fits the signed type T (whose range is [min, -min) exactly in a double);
// else false with `out` left at 0.
template <typename T> bool FitWhole(double d, T& out)
{
    // LOW is -2^15, -2^31 or -2^63, each exact in a double, and -LOW is the exclusive upper bound.
    // The negated test also rejects NaN. For int16, 40000 fails because it is not below 32768.
    // nearbyint in the default rounding mode takes 2.5 to 2 and 3.5 to 4.
    constexpr double LOW = static_cast<double>(std::numeric_limits<T>::min());
    d = std::nearbyint(d);
    if (!(d >= LOW && d < -LOW))
        return false;
    out = static_cast<T>(d);
    return true;
}

} // namespace

// The pending error is not copied: a copy starts with none.
ZbxValue::ZbxValue(const ZbxValue& other)
    : m_user(other.m_user), m_data(other.m_data), m_flags(other.m_flags)
{
}

ZbxValue& ZbxValue::operator=(const ZbxValue& other)
{
    // Only the datum is taken; m_user and the other flags of this value stay. Self-assignment
    // leaves the modified flag untouched.
    if (this != &other) {
        m_data = other.m_data;
        SetModified(true);
    }
    return *this;
}

ZbxValue::~ZbxValue() = default;

bool ZbxValue::Get(ZbxValues& v) const
{
    // The asked type must be read before Clear resets v.nType to 0.
    const uint16_t want = v.nType;
    v.Clear();
    if (want == ZBX_EMPTY || want == m_data.nType) {
        v = m_data;
        return true;
    }
    // The conversion runs on a copy so this datum is never changed. A failure is recorded on this
    // value, which is why the method can stay const.
    ZbxValue tmp(*this);
    tmp.ResetError();
    if (!tmp.Convert(want)) {
        SetError(ZBX_ERR_TYPE_MISMATCH);
        return false;
    }
    v = tmp.m_data;
    return true;
}

bool ZbxValue::Put(const ZbxValues& v)
{
    // Text or an object held in a record whose type does not use it is dropped, which keeps the
    // invariant on aString and xObject.
    m_data = v;
    if (!m_data.IsObject())
        m_data.xObject.reset();
    if (m_data.nType != ZBX_STRING)
        m_data.aString.clear();
    SetModified(true);
    return true;
}

void ZbxValue::PutEmpty()
{
    m_data.Clear();
    SetModified(true);
}
void ZbxValue::PutNull()
{
    m_data.Clear();
    m_data.nType = ZBX_NULL;
    SetModified(true);
}

void ZbxValue::PutInteger(int16_t n)
{
    Assign(m_data, ZBX_INTEGER, &ZbxValues::nInteger, n);
    SetModified(true);
}
void ZbxValue::PutLong(int32_t n)
{
    Assign(m_data, ZBX_LONG, &ZbxValues::nLong, n);
    SetModified(true);
}
void ZbxValue::PutInt64(int64_t n)
{
    Assign(m_data, ZBX_INT64, &ZbxValues::nInt64, n);
    SetModified(true);
}
void ZbxValue::PutSingle(float f)
{
    Assign(m_data, ZBX_SINGLE, &ZbxValues::fSingle, f);
    SetModified(true);
}
void ZbxValue::PutDouble(double f)
{
    Assign(m_data, ZBX_DOUBLE, &ZbxValues::fDouble, f);
    SetModified(true);
}
void ZbxValue::PutDate(double day)
{
    Assign(m_data, ZBX_DATE, &ZbxValues::fDouble, day);
    SetModified(true);
}
void ZbxValue::PutBool(bool b)
{
    Assign(m_data, ZBX_BOOL, &ZbxValues::bBool, b);
    SetModified(true);
}
void ZbxValue::PutString(const String& s)
{
    Assign(m_data, ZBX_STRING, &ZbxValues::aString, s);
    SetModified(true);
}

void ZbxValue::PutObject(std::shared_ptr<ZbxObject> obj, uint16_t type)
{
    m_data.Clear();
    // Any type other than 9 or 13 is stored as the counted reference 129.
    m_data.nType = (type == ZBX_OBJECT || type == ZBX_UNKNOWN) ? type : uint16_t(ZBX_OBJECTREF);
    m_data.xObject = std::move(obj);
    SetModified(true);
}

bool ZbxValue::ReadNumber(double& out) const
{
    switch (m_data.nType) {
    case ZBX_EMPTY:
    case ZBX_NULL: out = 0; return true;
    case ZBX_INTEGER: out = m_data.nInteger; return true;
    case ZBX_LONG: out = m_data.nLong; return true;
    case ZBX_INT64: out = static_cast<double>(m_data.nInt64); return true;
    case ZBX_SINGLE: out = m_data.fSingle; return true;
    case ZBX_DOUBLE:
    case ZBX_DATE: out = m_data.fDouble; return true;
    case ZBX_BOOL: out = m_data.bBool ? 1 : 0; return true;
    case ZBX_STRING: {
        // TRUE and FALSE match in any case with surrounding spaces removed; any other text is
        // parsed from the original string.
        String upper = m_data.aString.Upper();
        upper.EraseLeadingAndTrailingChars(' ');
        if (upper == "TRUE") {
            out = 1;
            return true;
        }
        if (upper == "FALSE") {
            out = 0;
            return true;
        }
        return ParseNumber(m_data.aString, out);
    }
    // Object and unknown types are no numbers.
    default: return false;
    }
}

int16_t ZbxValue::GetInteger() const
{
    double d = 0;
    if (!ReadNumber(d)) {
        SetError(ZBX_ERR_TYPE_MISMATCH);
        return 0;
    }
    int16_t n = 0;
    if (!FitWhole(d, n))
        SetError(ZBX_ERR_OVERFLOW);
    return n;
}

int32_t ZbxValue::GetLong() const
{
    // A 64-bit datum is range-checked directly, without rounding through a double.
    if (m_data.nType == ZBX_INT64) {
        if (m_data.nInt64 < std::numeric_limits<int32_t>::min() ||
            m_data.nInt64 > std::numeric_limits<int32_t>::max()) {
            SetError(ZBX_ERR_OVERFLOW);
            return 0;
        }
        return static_cast<int32_t>(m_data.nInt64);
    }
    double d = 0;
    if (!ReadNumber(d)) {
        SetError(ZBX_ERR_TYPE_MISMATCH);
        return 0;
    }
    int32_t n = 0;
    if (!FitWhole(d, n))
        SetError(ZBX_ERR_OVERFLOW);
    return n;
}

int64_t ZbxValue::GetInt64() const
{
    if (m_data.nType == ZBX_INT64)
        return m_data.nInt64;
    if (m_data.nType == ZBX_STRING) {
        // Whole numbers are read exactly; a double would lose digits.
        const char* begin = m_data.aString.c_str();
        char* end = nullptr;
        errno = 0;
        // strtoll reads whole numbers exactly, so "9223372036854775807" gives INT64_MAX. Text with
        // a fraction such as "2.5" leaves a rest and falls through to the double path. An
        // overflowing number sets errno and also falls through, where FitWhole reports the
        // overflow.
        const long long n = std::strtoll(begin, &end, 10);
        if (end != begin && errno == 0) {
            const char* rest = end;
            while (*rest == ' ' || *rest == '\t')
                ++rest;
            if (*rest == '\0')
                return n;
        }
    }
    double d = 0;
    if (!ReadNumber(d)) {
        SetError(ZBX_ERR_TYPE_MISMATCH);
        return 0;
    }
    int64_t n = 0;
    if (!FitWhole(d, n))
        SetError(ZBX_ERR_OVERFLOW);
    return n;
}

float ZbxValue::GetSingle() const
{
    double d = 0;
    if (!ReadNumber(d)) {
        SetError(ZBX_ERR_TYPE_MISMATCH);
        return 0;
    }
    // Only finite values beyond the float range are an overflow; infinity and NaN pass through the
    // cast.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        SetError(ZBX_ERR_OVERFLOW);
        return 0;
    }
    return static_cast<float>(d);
}

double ZbxValue::GetDouble() const
{
    double d = 0;
    if (!ReadNumber(d)) {
        SetError(ZBX_ERR_TYPE_MISMATCH);
        return 0;
    }
    return d;
}

double ZbxValue::GetDate() const
{
    return GetDouble();
}

bool ZbxValue::GetBool() const
{
    double d = 0;
    if (!ReadNumber(d)) {
        SetError(ZBX_ERR_TYPE_MISMATCH);
        return false;
    }
    // Any nonzero number, including text such as "2", reads as true.
    return d != 0;
}

String ZbxValue::GetString() const
{
    switch (m_data.nType) {
    case ZBX_EMPTY:
    case ZBX_NULL: return String();
    case ZBX_STRING: return m_data.aString;
    case ZBX_INTEGER: return String::CreateFromInt64(m_data.nInteger);
    case ZBX_LONG: return String::CreateFromInt64(m_data.nLong);
    case ZBX_INT64: return String::CreateFromInt64(m_data.nInt64);
    case ZBX_SINGLE: return NumberText(m_data.fSingle);
    case ZBX_DOUBLE:
    case ZBX_DATE: return NumberText(m_data.fDouble);
    case ZBX_BOOL: return String(m_data.bBool ? "TRUE" : "FALSE");
    // Objects and unknown types have no text.
    default: SetError(ZBX_ERR_TYPE_MISMATCH); return String();
    }
}

std::shared_ptr<ZbxObject> ZbxValue::GetObject() const
{
    if (m_data.IsObject())
        return m_data.xObject;
    // Empty and null read as no object without an error.
    if (m_data.nType != ZBX_EMPTY && m_data.nType != ZBX_NULL)
        SetError(ZBX_ERR_TYPE_MISMATCH);
    return nullptr;
}

bool ZbxValue::Convert(uint16_t type)
{
    if (type == m_data.nType)
        return true;
    // The earlier error is set aside so the check below sees only errors raised by this reading.
    // It is then restored, and a new error is added through SetError, which keeps the first one.
    const ZbxError before = m_error;
    m_error = ZBX_ERR_NONE;
    ZbxValue out;
    switch (type) {
    // The Put methods mark `out` modified, but only its datum is copied below, so Convert leaves
    // this value's flags unchanged.
    case ZBX_EMPTY: out.m_data.Clear(); break;
    case ZBX_NULL: out.PutNull(); break;
    case ZBX_INTEGER: out.PutInteger(GetInteger()); break;
    case ZBX_LONG: out.PutLong(GetLong()); break;
    case ZBX_INT64: out.PutInt64(GetInt64()); break;
    case ZBX_SINGLE: out.PutSingle(GetSingle()); break;
    case ZBX_DOUBLE: out.PutDouble(GetDouble()); break;
    case ZBX_DATE: out.PutDate(GetDate()); break;
    case ZBX_BOOL: out.PutBool(GetBool()); break;
    case ZBX_STRING: out.PutString(GetString()); break;
    case ZBX_OBJECT:
    case ZBX_UNKNOWN:
    case ZBX_OBJECTREF:
        if (!m_data.IsObject())
            SetError(ZBX_ERR_TYPE_MISMATCH);
        else
            out.PutObject(m_data.xObject, type);
        break;
    default: SetError(ZBX_ERR_TYPE_MISMATCH); break;
    }
    const ZbxError err = m_error;
    m_error = before;
    // For example "x1" to ZBX_LONG: GetLong finds no number and raises a type mismatch, so false
    // is returned and the text is kept.
    if (err != ZBX_ERR_NONE) {
        SetError(err);
        return false;
    }
    m_data = out.m_data;
    return true;
}

void ZbxValue::SetModified(bool b)
{
    // Only the modified bit is touched; other flags such as ZBX_FLAG_IN_GET keep their state.
    if (b)
        m_flags |= ZBX_FLAG_MODIFIED;
    else
        m_flags &= uint16_t(~ZBX_FLAG_MODIFIED);
}

} // namespace qk
