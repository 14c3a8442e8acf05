// Columns, rows and value conversions by column type.
#include "dbengine/core/ZdbRow.h"

#include <gtest/gtest.h>

#include <string>

using namespace qk;

namespace {

// Column numbers start at 1, as slot 0 holds the bookmark: ID 1, NAME 2, BIG 3, AMOUNT 4, FLAG 5,
// name 6.
ZdbColumnsRef MakeColumns()
{
    auto cols = std::make_shared<ZdbColumns>();
    cols->Insert(std::make_unique<ZdbColumn>("ID", ZDB_TYPE_INTEGER));
    cols->Insert(std::make_unique<ZdbColumn>("NAME", ZDB_TYPE_VARCHAR, 20));
    cols->Insert(std::make_unique<ZdbColumn>("BIG", ZDB_TYPE_BIGINT));
    cols->Insert(std::make_unique<ZdbColumn>("AMOUNT", ZDB_TYPE_DECIMAL, 10, 2));
    cols->Insert(std::make_unique<ZdbColumn>("FLAG", ZDB_TYPE_BIT));
    cols->Insert(std::make_unique<ZdbColumn>("name", ZDB_TYPE_CHAR, 5));
    return cols;
}

ZbxValues Text(const char* s)
{
    ZbxValues v;
    v.nType = ZBX_STRING;
    v.aString = s;
    return v;
}

} // namespace

TEST(ZdbColumns, BookmarkNamesAndSizes)
{
    ZdbColumns empty;
    // An empty list still counts its bookmark slot, but the name "[Bookmark]" is never found.
    EXPECT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty.ColumnNumber("[Bookmark]"), ZdbColumns::NOT_FOUND);

    ZdbColumnsRef cols = MakeColumns();
    EXPECT_EQ(cols->ColumnNumber("name"), 2); // the lower of two equal names
    EXPECT_EQ(cols->ColumnNumber("missing"), ZdbColumns::NOT_FOUND);

    // An INTEGER column drops the length and scale it was given; only the DECIMAL column keeps
    // them.
    ZdbColumn i("I", ZDB_TYPE_INTEGER, 10, 2);
    EXPECT_EQ(i.GetLength(), 0);
    EXPECT_EQ(i.GetScale(), 0);
    ZdbColumn d("D", ZDB_TYPE_DECIMAL, 10, 2);
    EXPECT_EQ(d.GetLength(), 10);
    EXPECT_EQ(d.GetScale(), 2);

    EXPECT_EQ(ZdbColumn::NameHash("AC"), 197u);
    EXPECT_EQ(ZdbColumn::NameHash("BA"), 197u);
    EXPECT_EQ(ZdbColumn::NameHash("Table"), 2349u);
    // Names with one hash are still different columns (a rename is a change).
    EXPECT_FALSE(ZdbColumn("AC", ZDB_TYPE_INTEGER) == ZdbColumn("BA", ZDB_TYPE_INTEGER));
    EXPECT_TRUE(ZdbColumn("ac", ZDB_TYPE_INTEGER) == ZdbColumn("AC", ZDB_TYPE_INTEGER));

    // A copy made with ZDB_COLUMN_NULLABLE keeps the same column count.
    ZdbColumns copy(*cols, ZDB_COLUMN_NULLABLE);
    EXPECT_EQ(copy.Count(), cols->Count());
    ZdbColumns assigned;
    assigned = *cols;
    EXPECT_TRUE(assigned == *cols);
}

TEST(ZdbColumns, LongListsFindNamesThroughEveryChange)
{
    // Long enough to be looked up through the name index; names that share
    // a hash, repeat, are renamed, removed and replaced.
    ZdbColumns cols;
    // c1 to c100 take numbers 1 to 100.
    for (int i = 1; i <= 100; ++i)
        cols.Insert(std::make_unique<ZdbColumn>(std::string("c").append(std::to_string(i)),
                                                ZDB_TYPE_INTEGER));
    cols.Insert(std::make_unique<ZdbColumn>("AC", ZDB_TYPE_INTEGER)); // 101
    cols.Insert(std::make_unique<ZdbColumn>("BA", ZDB_TYPE_INTEGER)); // 102, same hash
    cols.Insert(std::make_unique<ZdbColumn>("c7", ZDB_TYPE_INTEGER)); // 103, repeated
    EXPECT_EQ(cols.ColumnNumber("C7"), 7);
    EXPECT_EQ(cols.ColumnNumber("ba"), 102);
    EXPECT_EQ(cols.ColumnNumber("[Bookmark]"), ZdbColumns::NOT_FOUND);

    cols.Insert(std::make_unique<ZdbColumn>("late", ZDB_TYPE_INTEGER)); // 104
    EXPECT_EQ(cols.ColumnNumber("LATE"), 104);
    cols.GetObject(50)->SetName("renamed");
    EXPECT_EQ(cols.ColumnNumber("renamed"), 50);
    EXPECT_EQ(cols.ColumnNumber("c50"), ZdbColumns::NOT_FOUND);
    *cols.GetObject(3) = ZdbColumn("late", ZDB_TYPE_INTEGER);
    EXPECT_EQ(cols.ColumnNumber("late"), 3);
    // Removing column 3 moves every later column down by one: "late" 104 → 103, c7 7 → 6, the
    // repeated c7 103 → 102.
    cols.RemoveColumn(3);
    EXPECT_EQ(cols.ColumnNumber("late"), 103);
    EXPECT_EQ(cols.ColumnNumber("c7"), 6);
    // Replacing slot 6 drops the first c7, so the name now resolves to its repeat at 102.
    cols.ReplaceColumn(std::make_unique<ZdbColumn>("new", ZDB_TYPE_INTEGER), 6);
    EXPECT_EQ(cols.ColumnNumber("c7"), 102);
    EXPECT_EQ(cols.ColumnNumber("NEW"), 6);
}

TEST(ZdbRow, PutValueConvertsByColumnType)
{
    // The second argument is true here and in the clone test, and SetModified(false) starts the
    // row unmodified, so the later IsModified checks see only what PutValue changed.
    ZdbRow row(MakeColumns(), true);
    row.SetModified(false);

    EXPECT_TRUE(row.PutValue(1, Text("12")));
    EXPECT_EQ(row.Variable(1)->GetType(), ZBX_LONG);
    EXPECT_EQ(row.Variable(1)->GetLong(), 12);
    EXPECT_TRUE(row.IsModified());

    // A BIGINT is written in full, not dropped.
    EXPECT_TRUE(row.PutValue(3, Text("9007199254740993")));
    EXPECT_EQ(row.Variable(3)->GetInt64(), 9007199254740993LL);

    EXPECT_TRUE(row.PutValue(4, Text("2.25")));
    EXPECT_DOUBLE_EQ(row.Variable(4)->GetDouble(), 2.25);
    EXPECT_TRUE(row.PutValue(5, Text("true")));
    EXPECT_TRUE(row.Variable(5)->GetBool());

    // A failed conversion reports false and keeps the stored value.
    EXPECT_FALSE(row.PutValue(1, Text("twelve")));
    EXPECT_EQ(row.Variable(1)->GetLong(), 12);

    // Putting NULL counts as a change, so the variable is marked modified even though it now holds
    // no value.
    ZbxValues null;
    null.nType = ZBX_NULL;
    row.SetModified(false);
    EXPECT_TRUE(row.PutValue(1, null));
    EXPECT_TRUE(row.Variable(1)->IsNull());
    EXPECT_TRUE(row.Variable(1)->IsModified());

    EXPECT_FALSE(row.PutValue(ZdbColumns::NOT_FOUND, Text("x")));
}

TEST(ZdbRow, GetValue)
{
    ZdbRow row(MakeColumns(), false);
    ZbxValues v = Text("old");
    // Reading a slot never written sets the type to ZBX_EMPTY and clears the old string "old".
    EXPECT_TRUE(row.GetValue(2, v)); // empty slot reads as empty
    EXPECT_EQ(v.nType, ZBX_EMPTY);
    EXPECT_TRUE(v.aString.empty());
    EXPECT_FALSE(row.GetValue(ZdbColumns::NOT_FOUND, v)); // no such column

    row.BindVariable(2)->PutString("Ann");
    ZbxValues t = Text("");
    EXPECT_TRUE(row.GetValue(2, t));
    EXPECT_EQ(t.aString, "Ann");
    // A default-constructed value takes on the stored type, here ZBX_STRING.
    ZbxValues any;
    EXPECT_TRUE(row.GetValue(2, any));
    EXPECT_EQ(any.nType, ZBX_STRING);
}

TEST(ZdbRow, CloneKeepsModifiedStatesAssignmentDoesNot)
{
    ZdbColumnsRef cols = MakeColumns();
    ZdbRow src(cols, true);
    src.SetModified(false);
    src.BindVariable(1)->PutLong(7); // modified

    ZdbRow dst(cols, true);
    dst.SetModified(false);
    // Assignment copies the values, but the target variables stay unmodified.
    dst = src;
    EXPECT_EQ(dst.Variable(1)->GetLong(), 7);
    EXPECT_FALSE(dst.Variable(1)->IsModified());

    ZdbRow cloned(cols, true);
    // Clone copies the modified flags too: column 1 is marked, column 2 is not.
    cloned.Clone(src);
    EXPECT_TRUE(cloned.Variable(1)->IsModified());
    EXPECT_FALSE(cloned.Variable(2)->IsModified());

    // Clean clears both the modified state and the values, so column 1 reads as null.
    cloned.Clean();
    EXPECT_FALSE(cloned.IsModified());
    EXPECT_TRUE(cloned.Variable(1)->IsNull());
}
