// ZdbVariable: one column value.
#include "dbengine/core/ZdbVariable.h"

#include "dbengine/core/ZdbCollator.h"
#include "dbengine/core/ZdbLikePattern.h"

namespace qk {

ZdbVariable::~ZdbVariable() = default;

// The in-get flag is added only around the base Get, and then the saved flags are written back
// whole, so a flag the caller set before the call survives it.
bool ZdbVariable::Get(ZbxValues& v) const
{
    const uint16_t saved = GetFlags();
    SetFlags(saved | ZBX_FLAG_IN_GET);
    const bool ok = ZbxValue::Get(v);
    SetFlags(saved);
    return ok;
}

// Text over text takes a short path: only the string is assigned and the value is marked modified.
// Any other pair of types goes through ZbxValue::Put.
bool ZdbVariable::Put(const ZbxValues& v)
{
    if (m_data.nType == ZBX_STRING && v.nType == ZBX_STRING) {
        m_data.aString = v.aString;
        SetModified(true);
        return true;
    }
    return ZbxValue::Put(v);
}

void ZdbVariable::PutText(std::string_view text)
{
    // Clearing only when the type changes keeps an existing string's buffer for the assign below.
    if (m_data.nType != ZBX_STRING) {
        m_data.Clear();
        m_data.nType = ZBX_STRING;
    }
    m_data.aString.assign(text);
    SetModified(true);
}

String ZdbVariable::Text() const
{
    return m_data.nType == ZBX_STRING ? m_data.aString : GetString();
}

// Passing false here and true in ICompare is the only difference between the two comparisons.
int ZdbVariable::Compare(const ZdbVariable& other, CharSet charSet) const
{
    if (m_data.nType == ZBX_STRING && other.m_data.nType == ZBX_STRING)
        return ZdbCollator::Compare(m_data.aString, other.m_data.aString, charSet, false);
    return ZdbCollator::Compare(Text(), other.Text(), charSet, false);
}

int ZdbVariable::ICompare(const ZdbVariable& other, CharSet charSet) const
{
    // Texts compare in place; other values through their text form.
    if (m_data.nType == ZBX_STRING && other.m_data.nType == ZBX_STRING)
        return ZdbCollator::Compare(m_data.aString, other.m_data.aString, charSet, true);
    return ZdbCollator::Compare(Text(), other.Text(), charSet, true);
}

bool ZdbVariable::Match(const ZdbVariable& text, char escape, CharSet charSet) const
{
    return Match(text.Text(), escape, charSet);
}

bool ZdbVariable::Match(const String& text, char escape, CharSet charSet) const
{
    // The pattern is built afresh from this value on every call.
    return ZdbLikePattern(Text(), escape, charSet).Matches(text);
}

} // namespace qk
