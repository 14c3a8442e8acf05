// Conversions, modified flag and pending errors of the scripting value.
#include "platform/values/ZbxValue.h"

#include <gtest/gtest.h>

using namespace qk;

namespace {

ZbxValue Text(const char* s)
{
    ZbxValue v;
    v.PutString(s);
    return v;
}

} // namespace

TEST(ZbxValue, TextReadsAsNumbersOrFails)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t asLong;
        double asDouble;
    };
    // Each case gives the expected results of GetLong and GetDouble, and whether both read without
    // error. Failed readings answer 0.
    const Case cases[] = {
        {"12", true, 12, 12.0}, {"  -7 ", true, -7, -7.0},
        {"2.5", true, 2, 2.5}, // rounds to even
        {"3.5", true, 4, 3.5},  {"1e3", true, 1000, 1000.0},
        {"true", true, 1, 1.0}, {"12abc", false, 0, 0.0},
        {"", false, 0, 0.0},    {"abc", false, 0, 0.0},
    };
    for (const Case& c : cases) {
        ZbxValue v = Text(c.text);
        EXPECT_EQ(v.GetLong(), c.asLong) << c.text;
        EXPECT_EQ(v.GetError() == ZBX_ERR_NONE, c.ok) << c.text;
        // The first error sticks, so it is cleared before the second reading is checked on its
        // own.
        v.ResetError();
        EXPECT_DOUBLE_EQ(v.GetDouble(), c.asDouble) << c.text;
        EXPECT_EQ(v.GetError() == ZBX_ERR_NONE, c.ok) << c.text;
    }
}

TEST(ZbxValue, OverflowIsAnErrorNotAWrap)
{
    ZbxValue v;
    v.PutDouble(40000.0);
    // 40000 is above the int16 maximum of 32767, so the result is 0 with an overflow, not a
    // wrapped value.
    EXPECT_EQ(v.GetInteger(), 0);
    EXPECT_EQ(v.GetError(), ZBX_ERR_OVERFLOW);
    v.ResetError();
    EXPECT_EQ(v.GetLong(), 40000);
    EXPECT_EQ(v.GetError(), ZBX_ERR_NONE);

    v.PutString("9223372036854775807");
    EXPECT_EQ(v.GetInt64(), INT64_MAX); // exact, not through a double
    // GetLong goes through a double near 9.22e18, which FitWhole rejects for int32.
    EXPECT_EQ(v.GetLong(), 0);
    EXPECT_EQ(v.GetError(), ZBX_ERR_OVERFLOW);
}

TEST(ZbxValue, TextOfEachKind)
{
    ZbxValue v;
    v.PutLong(-5);
    EXPECT_EQ(v.GetString(), "-5");
    v.PutDouble(2.25);
    EXPECT_EQ(v.GetString(), "2.25");
    v.PutDouble(3.0);
    EXPECT_EQ(v.GetString(), "3");
    v.PutBool(true);
    EXPECT_EQ(v.GetString(), "TRUE");
    v.PutNull();
    EXPECT_EQ(v.GetString(), "");
    EXPECT_EQ(v.GetType(), ZBX_NULL);
}

TEST(ZbxValue, ConvertKeepsDatumWhenItCannot)
{
    ZbxValue v = Text("x1");
    EXPECT_FALSE(v.Convert(ZBX_LONG));
    EXPECT_EQ(v.GetType(), ZBX_STRING);
    EXPECT_EQ(v.GetString(), "x1");

    v.PutString("42");
    EXPECT_TRUE(v.Convert(ZBX_LONG));
    EXPECT_EQ(v.GetType(), ZBX_LONG);
    EXPECT_EQ(v.GetLong(), 42);
}

TEST(ZbxValue, GetAndPutRecords)
{
    ZbxValue v;
    v.PutDouble(1.5);
    ZbxValues rec;
    // The type set in the record before Get chooses the conversion: 1.5 is written by %.15g as
    // "1.5".
    rec.nType = ZBX_STRING; // asks for text
    ASSERT_TRUE(v.Get(rec));
    EXPECT_EQ(rec.nType, ZBX_STRING);
    EXPECT_EQ(rec.aString, "1.5");

    ZbxValues any; // type 0 takes the datum as it is
    ASSERT_TRUE(v.Get(any));
    EXPECT_EQ(any.nType, ZBX_DOUBLE);

    ZbxValue w;
    w.SetModified(false);
    rec.nType = ZBX_LONG;
    rec.nLong = 9;
    // The stale text does not match the long type, so Put drops it.
    rec.aString = "stale";
    ASSERT_TRUE(w.Put(rec));
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(w.GetLong(), 9);
    EXPECT_TRUE(w.Data().aString.empty());
}

TEST(ZbxValue, AssignmentMarksModified)
{
    ZbxValue a, b;
    a.PutLong(3);
    b.SetModified(false);
    // Assignment takes the datum and sets the modified flag that was cleared above.
    b = a;
    EXPECT_TRUE(b.IsModified());
    EXPECT_EQ(b.GetLong(), 3);
}
