// ZdbOperator and its family: the operators of a compiled WHERE clause.
// Boolean operators (AND, OR, IS [NOT] NULL, [NOT] LIKE, the comparisons)
// are also applied directly to index keys by the index iterators; the
// arithmetic operators complete the family.
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "dbengine/core/ZdbLikePattern.h"
#include "dbengine/drivers/file/predicate/ZdbCode.h"
#include "dbengine/drivers/file/predicate/ZdbCodeStack.h"
#include "dbengine/sql/ZdbPredicateType.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/String.h"

#include <optional>
#include <string_view>

namespace qk {

class ZdbOperand;
class ZdbVariable;

class ZdbOperator : public ZdbCode {
    ZDB_DECLARE_CODE_TYPE(ZdbOperator, ZdbCode)
public:
    // Consumes the operands from the top of `stack` and pushes the result.
    virtual void Exec(ZdbCodeStack& stack) const = 0;
    [[nodiscard]] virtual int RequestedOperands() const { return 2; }
};

class ZdbBoolOperator : public ZdbOperator {
    ZDB_DECLARE_CODE_TYPE(ZdbBoolOperator, ZdbOperator)
public:
    void Exec(ZdbCodeStack& stack) const override;
    // Truth for `left` and `right` (right is null for the NULL tests). An
    // operand without a value object satisfies every operator but AND/OR.
    [[nodiscard]] virtual bool Operate(const ZdbOperand* left, const ZdbOperand* right) const;
};

class ZdbOp_AND : public ZdbBoolOperator {
    ZDB_DECLARE_CODE_TYPE(ZdbOp_AND, ZdbBoolOperator)
public:
    [[nodiscard]] bool Operate(const ZdbOperand* left, const ZdbOperand* right) const override;
};

class ZdbOp_OR : public ZdbBoolOperator {
    ZDB_DECLARE_CODE_TYPE(ZdbOp_OR, ZdbBoolOperator)
public:
    [[nodiscard]] bool Operate(const ZdbOperand* left, const ZdbOperand* right) const override;
};

class ZdbOp_ISNULL : public ZdbBoolOperator {
    ZDB_DECLARE_CODE_TYPE(ZdbOp_ISNULL, ZdbBoolOperator)
public:
    void Exec(ZdbCodeStack& stack) const override;
    [[nodiscard]] int RequestedOperands() const override { return 1; }
    [[nodiscard]] bool Operate(const ZdbOperand* left, const ZdbOperand* right) const override;
};

class ZdbOp_ISNOTNULL : public ZdbOp_ISNULL {
    ZDB_DECLARE_CODE_TYPE(ZdbOp_ISNOTNULL, ZdbOp_ISNULL)
public:
    [[nodiscard]] bool Operate(const ZdbOperand* left, const ZdbOperand* right) const override;
};

// Pattern and texts are held in the operator's character set (the
// connection's); "_" is one character of it.
class ZdbOp_LIKE : public ZdbBoolOperator {
    ZDB_DECLARE_CODE_TYPE(ZdbOp_LIKE, ZdbBoolOperator)
public:
    explicit ZdbOp_LIKE(char escape, CharSet charSet = CHARSET_SYSTEM)
        : m_escape(escape), m_charSet(charSet)
    {
    }
    // The right operand is the pattern.
    [[nodiscard]] bool Operate(const ZdbOperand* left, const ZdbOperand* right) const override;
    [[nodiscard]] char Escape() const { return m_escape; }
    [[nodiscard]] CharSet GetCharSet() const { return m_charSet; }

protected:
    // The compiled form of `pattern`, made again only when the text changes.
    const ZdbLikePattern& Pattern(const String& pattern) const;

    char m_escape; // 0 = none
    CharSet m_charSet;
    mutable std::optional<ZdbLikePattern> m_pattern;
};

class ZdbOp_NOTLIKE : public ZdbOp_LIKE {
    ZDB_DECLARE_CODE_TYPE(ZdbOp_NOTLIKE, ZdbOp_LIKE)
public:
    using ZdbOp_LIKE::ZdbOp_LIKE;
    [[nodiscard]] bool Operate(const ZdbOperand* left, const ZdbOperand* right) const override;
};

// The six comparisons; the left operand's type decides how values compare.
class ZdbOp_COMPARE : public ZdbBoolOperator {
    ZDB_DECLARE_CODE_TYPE(ZdbOp_COMPARE, ZdbBoolOperator)
public:
    ZdbOp_COMPARE(ZdbPredicateType kind, CharSet charSet) : m_kind(kind), m_charSet(charSet) {}
    [[nodiscard]] bool Operate(const ZdbOperand* left, const ZdbOperand* right) const override;
    [[nodiscard]] ZdbPredicateType Kind() const { return m_kind; }
    // The right value as a number when values of type `comparedAs` compare
    // as numbers (else 0): made once for a right side that never changes.
    [[nodiscard]] static double RightNumber(const ZdbVariable& right, ZdbDatabaseType comparedAs);
    // Operate for non-NULL values, the left operand of type `comparedAs`,
    // `rightNumber` being RightNumber(right, comparedAs).
    // Decide for two numbers (a number column's, the right side's).
    [[nodiscard]] bool DecideNumber(double left, double rightNumber) const
    {
        switch (m_kind) {
        case ZDB_PRED_EQUAL: return left == rightNumber;
        case ZDB_PRED_NOTEQUAL: return left != rightNumber;
        case ZDB_PRED_LESS: return left < rightNumber;
        case ZDB_PRED_LESSOREQUAL: return left <= rightNumber;
        case ZDB_PRED_GREATER: return left > rightNumber;
        case ZDB_PRED_GREATEROREQUAL: return left >= rightNumber;
        default: return false;
        }
    }
    // Decide for two texts compared as CHAR/VARCHAR values holding them.
    [[nodiscard]] bool DecideText(std::string_view left, std::string_view right) const;
    [[nodiscard]] bool Decide(const ZdbVariable& left, ZdbDatabaseType comparedAs,
                              const ZdbVariable& right, double rightNumber) const;

private:
    ZdbPredicateType m_kind; // 97 to 102
    CharSet m_charSet;
};

// Arithmetic with a DOUBLE result.
class ZdbNumOperator : public ZdbOperator {
    ZDB_DECLARE_CODE_TYPE(ZdbNumOperator, ZdbOperator)
public:
    void Exec(ZdbCodeStack& stack) const override;
    [[nodiscard]] virtual double Operate(double left, double right) const = 0;
};

// The four arithmetic leaves share ZdbNumOperator's identity.
class ZdbOp_ADD : public ZdbNumOperator {
public:
    [[nodiscard]] double Operate(double l, double r) const override { return l + r; }
};
class ZdbOp_SUB : public ZdbNumOperator {
public:
    [[nodiscard]] double Operate(double l, double r) const override { return l - r; }
};
class ZdbOp_MUL : public ZdbNumOperator {
public:
    [[nodiscard]] double Operate(double l, double r) const override { return l * r; }
};
class ZdbOp_DIV : public ZdbNumOperator {
public:
    [[nodiscard]] double Operate(double l, double r) const override { return l / r; }
};

} // namespace qk
