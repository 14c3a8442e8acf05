// ZdbRow: a row of values.
//
// Invariant: m_values has one slot per column of m_columns (none for a marker
// row); a slot is empty or holds one counted reference to a value.
#include "dbengine/core/ZdbRow.h"

namespace qk {

// A null column list gives zero slots; otherwise each column gets one empty slot until it is
// bound.
ZdbRow::ZdbRow(const ZdbColumnsRef& columns, bool bind)
    : m_columns(columns), m_values(columns ? columns->Count() : 0)
{
    if (bind)
        BindVariables();
}

// The slots are sized from the other row, and Clone then fills them with fresh values made through
// BindVariable, so the two rows never share value objects.
ZdbRow::ZdbRow(const ZdbRow& other) : m_columns(other.m_columns), m_values(other.m_values.size())
{
    Clone(other);
}

ZdbRow& ZdbRow::operator=(const ZdbRow& other)
{
    // Assignment keeps this row's column list and each value's modified flag; only the values and
    // the deleted mark come over.
    if (this != &other)
        CopyVariables(other, false);
    return *this;
}

ZdbRow::~ZdbRow() = default;

ZdbVariable* ZdbRow::BindVariable(uint16_t n)
{
    // NOT_FOUND (0xFFFF) and indexes past the end yield null instead of growing the row.
    if (n == ZdbColumns::NOT_FOUND || n >= m_values.size())
        return nullptr;
    if (!m_values[n]) {
        ZdbVariableRef v = CreateVariable();
        v->PutNull();
        // A freshly bound value is null but not modified, so binding alone never marks the row as
        // changed.
        v->SetModified(false);
        m_values[n] = std::move(v);
    }
    return m_values[n].get();
}

ZdbVariable* ZdbRow::BindVariable(uint16_t n, ZdbVariableRef p)
{
    if (n == ZdbColumns::NOT_FOUND || n >= m_values.size())
        return nullptr;
    // The slot takes over p, so the row may share a value with another holder; a null p empties
    // the slot.
    m_values[n] = std::move(p);
    return m_values[n].get();
}

void ZdbRow::BindVariables()
{
    for (size_t i = 0; i < m_values.size(); ++i)
        BindVariable(static_cast<uint16_t>(i));
}

ZdbVariableRef ZdbRow::CreateVariable() const
{
    // The function is virtual so a derived row can supply its own value kind for every slot that
    // BindVariable fills.
    return std::make_shared<ZdbVariable>();
}

ZdbVariable* ZdbRow::Variable(uint16_t n) const
{
    return n < m_values.size() ? m_values[n].get() : nullptr;
}

ZdbVariable* ZdbRow::Variable(const String& name) const
{
    return m_columns ? Variable(m_columns->ColumnNumber(name)) : nullptr;
}

ZdbVariableRef ZdbRow::VariableRef(uint16_t n) const
{
    return n < m_values.size() ? m_values[n] : nullptr;
}

void ZdbRow::CopyVariables(const ZdbRow& r, bool withModified)
{
    bDeleted = r.bDeleted;
    for (size_t i = 0; i < m_values.size(); ++i) {
        // Binding first guarantees that every destination slot exists, so dst is never null.
        ZdbVariable* dst = BindVariable(static_cast<uint16_t>(i));
        const ZdbVariable* src = r.Variable(static_cast<uint16_t>(i));
        // When both rows share one value object there is nothing to copy, and its flag stays
        // untouched.
        if (src == dst)
            continue;
        const bool keep = dst->IsModified();
        if (src) {
            // The value is assigned through the ZbxValue base, and the modified flag is then set
            // explicitly.
            static_cast<ZbxValue&>(*dst) = *src;
            dst->SetModified(withModified ? src->IsModified() : keep);
        } else {
            dst->PutNull();
            dst->SetModified(withModified ? false : keep);
        }
    }
}

bool ZdbRow::IsModified() const
{
    for (const ZdbVariableRef& v : m_values)
        if (v && v->IsModified())
            return true;
    return false;
}

void ZdbRow::SetModified(bool b)
{
    for (const ZdbVariableRef& v : m_values)
        if (v)
            v->SetModified(b);
}

void ZdbRow::Clean()
{
    for (const ZdbVariableRef& v : m_values) {
        if (v) {
            v->PutNull();
            v->SetModified(false);
        }
    }
}

bool ZdbRow::GetValue(uint16_t n, ZbxValues& v) const
{
    if (n >= m_values.size()) {
        v.Clear();
        return false; // no such column: never read as an empty value
    }
    const ZdbVariable* value = m_values[n].get();
    // An unbound slot reads as a cleared value and still succeeds.
    if (!value) {
        v.Clear();
        return true;
    }
    value->ResetError();
    // When the caller asks for a string and the value holds one, the text is copied straight
    // across and v keeps its type.
    if (value->GetType() == ZBX_STRING && v.nType == ZBX_STRING) {
        v.aString = value->Data().aString;
        return true;
    }
    v.Clear();
    v.nType = value->GetType();
    const bool ok = value->Get(v);
    // Resetting again keeps a conversion error from Get from leaking into later reads.
    value->ResetError();
    return ok;
}

bool ZdbRow::PutValue(uint16_t n, const ZbxValues& v)
{
    ZdbVariable* value = Variable(n);
    if (!value)
        return false;
    value->ResetError();
    // Empty and null both store null, marked modified, without looking at the column type.
    if (v.nType == ZBX_EMPTY || v.nType == ZBX_NULL) {
        value->PutNull();
        value->SetModified(true);
        return true;
    }
    ZdbVariable in;
    in.Put(v);
    const ZdbColumn* column = m_columns ? m_columns->GetObject(n) : nullptr;
    // Without a column list or a column, the value falls to the default branch and is kept as
    // given.
    const ZdbDatabaseType type = column ? column->GetType() : ZDB_TYPE_OTHER;
    // Converted into a scratch value first, so a failed conversion leaves
    // the stored value as it was.
    ZdbVariable out;
    switch (type) {
    case ZDB_TYPE_BOOKMARK:
    case ZDB_TYPE_LONG:
    // For example, an INTEGER, LONG or BOOKMARK column takes the input read as a long.
    case ZDB_TYPE_INTEGER: out.PutLong(in.GetLong()); break;
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR: out.PutString(in.GetString()); break;
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE:
    case ZDB_TYPE_CURRENCY: out.PutDouble(in.GetDouble()); break;
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT: out.PutInteger(in.GetInteger()); break;
    case ZDB_TYPE_BIGINT: out.PutInt64(in.GetInt64()); break;
    case ZDB_TYPE_REAL: out.PutSingle(in.GetSingle()); break;
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: out.PutDate(in.GetDate()); break;
    case ZDB_TYPE_BIT: out.PutBool(in.GetBool()); break;
    default:
        // LONGVARCHAR, binary and other data-source types take the value
        // as it comes.
        out.Put(v);
        break;
    }
    // A read error on the input or a put error on the result refuses the write.
    if (in.GetError() != ZBX_ERR_NONE || out.GetError() != ZBX_ERR_NONE)
        return false;
    // Only the converted data is copied into the slot's existing value object.
    value->Put(out.Data());
    value->SetModified(true);
    return true;
}

} // namespace qk
