// The predicate engine: operator semantics on values, type identity, and
// parameters through a prepared statement.
#include "DriverTestSupport.h"

#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

std::unique_ptr<ZdbOperandResult> Val(ZdbDatabaseType type)
{
    return std::make_unique<ZdbOperandResult>(type);
}

TEST(Predicate, TypeIdentity)
{
    ZdbOp_ISNOTNULL notNull;
    ZdbOp_NOTLIKE notLike(0);
    ZdbOp_ADD add;
    EXPECT_TRUE(notNull.IsA(ZdbOp_ISNULL::StaticType()));
    EXPECT_NE(notNull.Type(), ZdbOp_ISNULL::StaticType());
    EXPECT_TRUE(notLike.IsA(ZdbOp_LIKE::StaticType()));
    EXPECT_TRUE(notLike.IsA(ZdbCode::StaticType()));
    EXPECT_FALSE(notLike.IsA(ZdbOp_COMPARE::StaticType()));
    EXPECT_EQ(add.Type(), ZdbNumOperator::StaticType());
    EXPECT_TRUE(Val(ZDB_TYPE_BIT)->IsA(ZdbOperandValue::StaticType()));
    EXPECT_FALSE(Val(ZDB_TYPE_BIT)->IsA(ZdbOperandRow::StaticType()));
}

TEST(Predicate, OperatorSemantics)
{
    auto nullText = Val(ZDB_TYPE_VARCHAR);
    nullText->Value()->PutNull();
    auto upper = Val(ZDB_TYPE_CHAR);
    upper->Value()->PutString("ABC");
    auto lower = Val(ZDB_TYPE_VARCHAR);
    lower->Value()->PutString("abc");
    auto memo = Val(ZDB_TYPE_LONGVARCHAR);
    memo->Value()->PutString("abc");
    auto yes = Val(ZDB_TYPE_BIT);
    yes->Value()->PutBool(true);
    auto no = Val(ZDB_TYPE_BIT);
    no->Value()->PutBool(false);
    auto pattern = Val(ZDB_TYPE_VARCHAR);
    pattern->Value()->PutString("a%");
    // A row operand with no row bound has no value object.
    ZdbOperandRow unbound(ZDB_TYPE_INTEGER, 1);

    for (int k = ZDB_PRED_EQUAL; k <= ZDB_PRED_GREATEROREQUAL; ++k) {
        const ZdbOp_COMPARE op(ZdbPredicateType(k), CHARSET_SYSTEM);
        EXPECT_FALSE(op.Operate(nullText.get(), lower.get())) << k;
        EXPECT_FALSE(op.Operate(memo.get(), lower.get())) << k;
        EXPECT_TRUE(op.Operate(&unbound, lower.get())) << k;
    }
    EXPECT_TRUE(ZdbOp_COMPARE(ZDB_PRED_EQUAL, CHARSET_SYSTEM).Operate(upper.get(), lower.get()));
    EXPECT_TRUE(ZdbOp_COMPARE(ZDB_PRED_EQUAL, CHARSET_SYSTEM).Operate(yes.get(), yes.get()));
    EXPECT_TRUE(ZdbOp_COMPARE(ZDB_PRED_GREATER, CHARSET_SYSTEM).Operate(yes.get(), no.get()));
    EXPECT_FALSE(ZdbOp_LIKE(0).Operate(nullText.get(), pattern.get()));
    EXPECT_TRUE(ZdbOp_NOTLIKE(0).Operate(nullText.get(), pattern.get()));
    EXPECT_TRUE(ZdbOp_LIKE(0).Operate(upper.get(), pattern.get()));
    EXPECT_TRUE(ZdbOp_ISNULL().Operate(nullText.get(), nullptr));
    EXPECT_FALSE(ZdbOp_ISNOTNULL().Operate(nullText.get(), nullptr));
    EXPECT_TRUE(ZdbOp_ISNULL().Operate(&unbound, nullptr));
    EXPECT_TRUE(ZdbOp_ISNOTNULL().Operate(&unbound, nullptr));

    ZdbCodeStack stack;
    stack.Push(upper.get());
    stack.Push(lower.get());
    ZdbOp_COMPARE(ZDB_PRED_EQUAL, CHARSET_SYSTEM).Exec(stack);
    ASSERT_EQ(stack.Count(), 1u);
    ZdbOp_ISNULL().Exec(stack);
    ASSERT_EQ(stack.Count(), 1u);
    EXPECT_FALSE(stack.Top()->Value()->GetBool());
}

TEST(Predicate, ParametersAreDescribedAndBoundOnEveryOpen)
{
    test::TempDir dir;
    dir.Write("t.txt", "k;d;v\n1;01.02.1997;a\n2;02.02.1997;b\n3;03.02.1997;c\n");
    test::Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ZdbCursor* cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(cur->Prepare("SELECT v FROM t WHERE d >= :since AND v = ? AND ? = ?"));
    const ZdbColumnsRef& params = cur->ParameterColumns();
    ASSERT_EQ(params->Count(), 5);
    EXPECT_EQ(params->GetObject(1)->GetName(), "since");
    EXPECT_EQ(params->GetObject(1)->GetType(), ZDB_TYPE_DATE);
    EXPECT_EQ(params->GetObject(2)->GetType(), ZDB_TYPE_VARCHAR);
    EXPECT_EQ(params->GetObject(2)->GetLength(), 255);            // described like v
    EXPECT_EQ(params->GetObject(3)->GetType(), ZDB_TYPE_VARCHAR); // parameter against parameter
    cur->ParameterRow()->Variable(1)->PutString("02.02.1997");
    cur->ParameterRow()->Variable(2)->PutString("C");
    cur->ParameterRow()->Variable(3)->PutString("x");
    cur->ParameterRow()->Variable(4)->PutString("X");
    ASSERT_TRUE(cur->Open());
    EXPECT_EQ(std::string(cur->Variable(1)->GetString()), "c");
    EXPECT_FALSE(cur->Move(ZDB_POS_NEXT));
    cur->Delete();

    // A statement run twice with other values tests its whole clause again.
    for (const char* v : {"a", "b"}) {
        ZdbCursor* again = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
        ASSERT_TRUE(again->Prepare("SELECT k FROM t WHERE v = ?"));
        again->ParameterRow()->Variable(1)->PutString(v);
        ASSERT_TRUE(again->Open());
        EXPECT_EQ(again->Variable(1)->GetLong(), v[0] == 'a' ? 1 : 2);
        EXPECT_FALSE(again->Move(ZDB_POS_NEXT));
        again->Delete();
    }
}

} // namespace
} // namespace qk
