// ZdbOperator family: the semantics of each operator of the WHERE code.
//
// Invariants: Exec pops exactly RequestedOperands() items (fewer only when
// the stack runs short, which a well-formed list never does) and pushes one
// result. A NULL left value makes every comparison false ("<>" included);
// an operand without a value object satisfies every comparison, LIKE,
// NOT LIKE and NULL test.
#include "dbengine/drivers/file/predicate/ZdbOperator.h"

#include "dbengine/core/ZdbCollator.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/predicate/ZdbOperand.h"

namespace qk {

namespace {

ZdbVariable* ValueOf(const ZdbOperand* operand)
{
    return operand ? operand->Value() : nullptr;
}

void PushBool(ZdbCodeStack& stack, bool b)
{
    stack.PushResult(ZDB_TYPE_BIT).Value()->PutBool(b);
}

// The comparison kinds applied to a three-way result c (<0, 0, >0).
bool Holds(ZdbPredicateType kind, int c)
{
    switch (kind) {
    case ZDB_PRED_EQUAL: return c == 0;
    case ZDB_PRED_NOTEQUAL: return c != 0;
    case ZDB_PRED_LESS: return c < 0;
    case ZDB_PRED_LESSOREQUAL: return c <= 0;
    case ZDB_PRED_GREATER: return c > 0;
    case ZDB_PRED_GREATEROREQUAL: return c >= 0;
    default: return false;
    }
}

// A value as a number, day number or day fraction for a comparison chosen
// by the left operand's type. A value holding text (a parameter given as
// text) is read as text whatever its operand's type; text was checked to
// be readable when it was bound.
double NumberOf(const ZdbVariable& v, ZdbDatabaseType comparedAs)
{
    if (v.GetType() != ZBX_STRING)
        return comparedAs == ZDB_TYPE_DATE || comparedAs == ZDB_TYPE_TIME ||
                       comparedAs == ZDB_TYPE_TIMESTAMP
                   ? v.GetDate()
                   : v.GetDouble();
    double d = 0;
    if (comparedAs == ZDB_TYPE_TIME)
        ZdbTools::DBTime(d, ZDB_TYPE_VARCHAR, v);
    else
        ZdbTools::ReadDouble(ZDB_TYPE_VARCHAR, v, d);
    return d;
}

} // namespace

void ZdbBoolOperator::Exec(ZdbCodeStack& stack) const
{
    if (stack.Count() < 2) {
        stack.Clear();
        PushBool(stack, false);
        return;
    }
    ZdbCodeStack::Item right = stack.Pop();
    ZdbCodeStack::Item left = stack.Pop();
    PushBool(stack, Operate(left.operand, right.operand));
}

bool ZdbBoolOperator::Operate(const ZdbOperand*, const ZdbOperand*) const
{
    return false;
}

bool ZdbOp_AND::Operate(const ZdbOperand* left, const ZdbOperand* right) const
{
    const ZdbVariable* l = ValueOf(left);
    if (!l || !l->GetBool())
        return false;
    const ZdbVariable* r = ValueOf(right);
    return r && r->GetBool();
}

bool ZdbOp_OR::Operate(const ZdbOperand* left, const ZdbOperand* right) const
{
    const ZdbVariable* l = ValueOf(left);
    if (l && l->GetBool())
        return true;
    const ZdbVariable* r = ValueOf(right);
    return r && r->GetBool();
}

void ZdbOp_ISNULL::Exec(ZdbCodeStack& stack) const
{
    if (stack.Count() < 1) {
        PushBool(stack, false);
        return;
    }
    ZdbCodeStack::Item item = stack.Pop();
    PushBool(stack, Operate(item.operand, nullptr));
}

bool ZdbOp_ISNULL::Operate(const ZdbOperand* left, const ZdbOperand*) const
{
    const ZdbVariable* l = ValueOf(left);
    return !l || l->IsNull();
}

bool ZdbOp_ISNOTNULL::Operate(const ZdbOperand* left, const ZdbOperand*) const
{
    const ZdbVariable* l = ValueOf(left);
    return !l || !l->IsNull();
}

const ZdbLikePattern& ZdbOp_LIKE::Pattern(const String& pattern) const
{
    if (!m_pattern || m_pattern->Source() != pattern)
        m_pattern.emplace(pattern, m_escape, m_charSet);
    return *m_pattern;
}

bool ZdbOp_LIKE::Operate(const ZdbOperand* left, const ZdbOperand* right) const
{
    const ZdbVariable* l = ValueOf(left);
    const ZdbVariable* pattern = ValueOf(right);
    if (!l || !pattern)
        return true;
    if (l->IsNull())
        return false;
    switch (left->ValueType()) {
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
        // Dates and times match as "YYYY/MM/DD" or "hh:mm:ss", decimals as
        // their C-form number text (plain ASCII in every set).
        return Pattern(pattern->GetString())
            .Matches(ZdbTools::DBString(left->ValueType(), *l, false));
    default: {
        // Texts are matched in place; the pattern is compiled again only
        // when its text changes (a parameter).
        const ZdbLikePattern& p = pattern->GetType() == ZBX_STRING
                                      ? Pattern(pattern->Data().aString)
                                      : Pattern(pattern->GetString());
        if (l->GetType() == ZBX_STRING)
            return p.Matches(l->Data().aString);
        return p.Matches(l->GetString());
    }
    }
}

bool ZdbOp_NOTLIKE::Operate(const ZdbOperand* left, const ZdbOperand* right) const
{
    if (!ValueOf(left) || !ValueOf(right))
        return true;
    return !ZdbOp_LIKE::Operate(left, right);
}

bool ZdbOp_COMPARE::Operate(const ZdbOperand* left, const ZdbOperand* right) const
{
    const ZdbVariable* l = ValueOf(left);
    const ZdbVariable* r = ValueOf(right);
    if (!l || !r)
        return true;
    if (l->IsNull() || r->IsNull())
        return false;
    const ZdbDatabaseType lt = left->ValueType();
    return Decide(*l, lt, *r, RightNumber(*r, lt));
}

double ZdbOp_COMPARE::RightNumber(const ZdbVariable& right, ZdbDatabaseType comparedAs)
{
    switch (comparedAs) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR:
    case ZDB_TYPE_BIT: return 0;
    default: return ZdbTools::IsNumberType(comparedAs) ? NumberOf(right, comparedAs) : 0;
    }
}

bool ZdbOp_COMPARE::DecideText(std::string_view left, std::string_view right) const
{
    if (m_kind == ZDB_PRED_EQUAL || m_kind == ZDB_PRED_NOTEQUAL)
        return ZdbCollator::Equal(left, right, m_charSet) == (m_kind == ZDB_PRED_EQUAL);
    return Holds(m_kind, ZdbCollator::Compare(left, right, m_charSet, true));
}

bool ZdbOp_COMPARE::Decide(const ZdbVariable& l, ZdbDatabaseType lt, const ZdbVariable& r,
                           double rightNumber) const
{
    switch (lt) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR: return Holds(m_kind, l.ICompare(r, m_charSet));
    case ZDB_TYPE_BIT: return DecideNumber(l.GetBool() ? 1.0 : 0.0, r.GetBool() ? 1.0 : 0.0);
    default:
        // LONGVARCHAR, BIGINT, binary and currency values do not compare.
        return ZdbTools::IsNumberType(lt) && DecideNumber(NumberOf(l, lt), rightNumber);
    }
}

void ZdbNumOperator::Exec(ZdbCodeStack& stack) const
{
    ZdbCodeStack::Item right = stack.Pop();
    ZdbCodeStack::Item left = stack.Pop();
    const ZdbVariable* l = ValueOf(left.operand);
    const ZdbVariable* r = ValueOf(right.operand);
    const double value = Operate(l ? l->GetDouble() : 0.0, r ? r->GetDouble() : 0.0);
    stack.PushResult(ZDB_TYPE_DOUBLE).Value()->PutDouble(value);
}

} // namespace qk
