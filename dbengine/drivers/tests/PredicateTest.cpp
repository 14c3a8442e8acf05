// The predicate engine: operator semantics on values, type identity, and
// parameters through a prepared statement.
#include "DriverTestSupport.h"

#include "dbengine/core/ZdbTools.h"

#include "dbengine/drivers/file/predicate/ZdbCodeStack.h"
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

// The keys the open cursor reads, moving next to the end.
std::vector<long> Keys(ZdbCursor& cursor)
{
    std::vector<long> keys;
    for (bool on = cursor.CurrentRow() != nullptr; on; on = cursor.Move(ZDB_POS_NEXT))
        keys.push_back(cursor.Variable(1)->GetLong());
    return keys;
}

TEST(Predicate, ParametersAreDescribedAndBoundOnEveryOpen)
{
    // Two rows have v = 'c': the date parameter, given as text, decides.
    test::TempDir dir;
    dir.Write("t.txt", "k;d;v\n1;01.02.1997;a\n2;02.02.1997;c\n3;03.02.1997;c\n");
    test::Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ZdbCursor* cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(cur->Prepare("SELECT k FROM t WHERE d >= :since AND v = ? AND ? = ?"));
    const ZdbColumnsRef& params = cur->ParameterColumns();
    ASSERT_EQ(params->Count(), 5);
    EXPECT_EQ(params->GetObject(1)->GetName(), "since");
    EXPECT_EQ(params->GetObject(1)->GetType(), ZDB_TYPE_DATE);
    EXPECT_EQ(params->GetObject(2)->GetType(), ZDB_TYPE_VARCHAR);
    EXPECT_EQ(params->GetObject(2)->GetLength(), 255);            // described like v
    EXPECT_EQ(params->GetObject(3)->GetType(), ZDB_TYPE_VARCHAR); // parameter against parameter
    ZdbRow& row = *cur->ParameterRow();
    row.Variable(2)->PutString("C");
    row.Variable(3)->PutString("x");
    row.Variable(4)->PutString("X");

    // The same prepared cursor runs again with each value, open or not;
    // dates as text in the engine language's order (month first) or ISO.
    const struct {
        const char* since;
        std::vector<long> keys;
    } runs[] = {
        {"03.02.1997", {3}}, // 2 March 1997
        {"1997-02-02", {2, 3}},
        {"3/3/1997", {}},
        {"1/1/97", {2, 3}},
    };
    for (const auto& run : runs) {
        row.Variable(1)->PutString(run.since);
        ASSERT_TRUE(cur->Open()) << run.since << ": " << cur->Status().aMessage;
        EXPECT_EQ(Keys(*cur), run.keys) << run.since;
    }
    // A date value works as well as a date text.
    row.Variable(1)->PutDate(ZdbTools::DayNumber(1997, 3, 2));
    ASSERT_TRUE(cur->Open());
    EXPECT_EQ(Keys(*cur), (std::vector<long>{3}));
    // A text that is no date is an error, not day 0 (which would pick
    // every row).
    row.Variable(1)->PutString("soon");
    EXPECT_FALSE(cur->Open());
    EXPECT_EQ(cur->Status().aSqlState, "22005");
    EXPECT_NE(cur->Status().aMessage.find("since"), String::npos) << cur->Status().aMessage;
    // The cursor is still prepared and runs again with a good value.
    row.Variable(1)->PutString("2/2/1997");
    ASSERT_TRUE(cur->Open()) << cur->Status().aMessage;
    EXPECT_EQ(Keys(*cur), (std::vector<long>{2, 3}));
    // A cursor that is open but was not prepared still refuses to reopen.
    ZdbCursor* direct = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(direct->Open("SELECT k FROM t"));
    EXPECT_FALSE(direct->Open());
    EXPECT_EQ(direct->Status().aSqlState, "S1010");
    direct->Delete();
    cur->Delete();
}

} // namespace
} // namespace qk
