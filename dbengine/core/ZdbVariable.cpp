// ZdbVariable: one column value.
#include "dbengine/core/ZdbVariable.h"

#include "dbengine/core/ZdbTools.h"

namespace qk {

ZdbVariable::~ZdbVariable() = default;

bool ZdbVariable::Get(ZbxValues& v) const
{
    const uint16_t saved = GetFlags();
    SetFlags(saved | ZBX_FLAG_IN_GET);
    const bool ok = ZbxValue::Get(v);
    SetFlags(saved);
    return ok;
}

bool ZdbVariable::Put(const ZbxValues& v)
{
    if (m_data.nType == ZBX_STRING && v.nType == ZBX_STRING) {
        m_data.aString = v.aString;
        SetModified(true);
        return true;
    }
    return ZbxValue::Put(v);
}

String ZdbVariable::Text() const
{
    return m_data.nType == ZBX_STRING ? m_data.aString : GetString();
}

int ZdbVariable::Compare(const ZdbVariable& other, CharSet) const
{
    // Texts are UTF-8 in memory whatever the data source's set.
    const int c = Text().compare(other.Text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ZdbVariable::ICompare(const ZdbVariable& other, CharSet) const
{
    const int c = Text().Upper().compare(other.Text().Upper());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool ZdbVariable::Match(const ZdbVariable& text, char escape) const
{
    return Match(text.Text(), escape);
}

bool ZdbVariable::Match(const String& text, char escape) const
{
    return ZdbTools::Match(Text().c_str(), text.c_str(), escape);
}

} // namespace qk
