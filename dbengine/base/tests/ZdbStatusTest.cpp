// Status record: setters, copies, the error link and file error mapping.
#include "dbengine/base/ZdbStatus.h"
#include "dbengine/base/ZdbResId.h"

#include <gtest/gtest.h>

using namespace qk;

TEST(ZdbStatus, SetAndCopyRules)
{
    ZdbStatus s;
    EXPECT_EQ(s.eCode, ZDB_SUCCESS);
    EXPECT_EQ(s.aSource, "Zdb Driver");

    s.Set(ZDB_ERROR, "HY000", "boom", 7, "SELECT 1");
    // Set with code 10 stores only the code, so the error texts from the line above stay.
    s.Set(ZDB_SUCCESS);
    // Only the code changes: a reader must look at the code first.
    EXPECT_EQ(s.eCode, ZDB_SUCCESS);
    EXPECT_EQ(s.aSqlState, "HY000");
    EXPECT_EQ(s.aMessage, "boom");

    // The copy takes no texts for code 10, and the source is never copied, so it comes out empty.
    ZdbStatus copy(s); // code 10: texts are not carried
    EXPECT_EQ(copy.eCode, ZDB_SUCCESS);
    EXPECT_TRUE(copy.aSqlState.empty());
    EXPECT_TRUE(copy.aMessage.empty());
    EXPECT_TRUE(copy.aSource.empty());

    s.Set(ZDB_ERROR, "HY000", "boom", 7, "SELECT 1");
    ZdbStatus target;
    target.aSource = "Zdb DBF Driver";
    // Assignment from a code 13 record carries context and native code but keeps the target's own
    // source.
    target = s;
    EXPECT_EQ(target.aContext, "SELECT 1");
    EXPECT_EQ(target.nNativeError, 7);
    EXPECT_EQ(target.aSource, "Zdb DBF Driver");
    EXPECT_TRUE(target == s);
}

TEST(ZdbStatus, StandardCodesAndLink)
{
    int calls = 0;
    ZdbStatus s;
    // The link receives the record itself as its argument.
    s.aErrorLink = Link([&](void* arg) {
        EXPECT_EQ(arg, &s);
        ++calls;
        return 0L;
    });
    s.Set(ZDB_NO_DATA);
    EXPECT_EQ(s.aSqlState, "S1000");
    EXPECT_EQ(s.aMessage, String(ZdbResId(10015)));
    s.Set(ZDB_SUCCESS_WITH_INFO);
    EXPECT_EQ(s.aSqlState, "01000");
    s.SetSequenceError();
    EXPECT_EQ(s.aSqlState, "S1010");
    EXPECT_EQ(s.aMessage, String(ZdbResId(10013)));
    s.SetDriverNotCapableError();
    EXPECT_EQ(s.aSqlState, "S1C00");
    // Four calls: the two Set(code) calls and the two fixed setters, each running the link once.
    EXPECT_EQ(calls, 4);

    // Neither the copy constructor nor the assignment runs the link, so the count stays at 4.
    ZdbStatus copy(s); // copies never run a link
    copy = s;
    EXPECT_EQ(calls, 4);

    EXPECT_EQ(ZdbStatus::CreateErrorMessage("bad", "Zdb SQL Parser"), "[Zdb SQL Parser] bad");
    EXPECT_EQ(ZdbStatus::CreateErrorMessage("bad"), "bad");
}

TEST(ZdbStatus, TextsComeFromTheResourceFile)
{
    EXPECT_FALSE(String(ZdbResId(10012)).empty());
    EXPECT_FALSE(String(ZdbResId(10041)).empty());
    // Id 9 is not in the resource file, so the lookup answers empty.
    EXPECT_TRUE(String(ZdbResId(9)).empty());
}

TEST(ZdbStatus, FileErrorMapping)
{
    const String table = ZdbStatus::TypeToString(ZDB_FILE_TABLE);
    ASSERT_FALSE(table.empty());
    // This builds the expected message independently of NamedText, from the same resource text and
    // kind name.
    auto named = [&](uint16_t id, const String& name) {
        String t = ZdbResId(id);
        t.SearchAndReplace("%%d", name);
        t.SearchAndReplace("%%t", table);
        return t;
    };
    struct Case {
        ErrCode err;
        ZdbStatusCode code;
        const char* state;
        String message;
    };
    // Each raw error word is paired with the code, SQLSTATE and message IsFileError must leave.
    // 12345 matches no case and falls to the general error.
    const Case cases[] = {
        {530, ZDB_NO_DATA, "S1000", ZdbResId(10015)},
        {2831, ZDB_NO_DATA, "S1000", ZdbResId(10015)},
        {770, ZDB_ERROR, "S0002", named(10019, "t.dbf")},
        {796, ZDB_ERROR, "S0002", named(10019, "t.dbf")},
        {1027, ZDB_ERROR, "42001", named(10037, "t.dbf")},
        {1287, ZDB_ERROR, "42001", named(10021, "t.dbf")},
        {1304, ZDB_ERROR, "42001", named(10021, "t.dbf")},
        {1800, ZDB_ERROR, "40001", named(10018, "t.dbf")},
        {3088, ZDB_ERROR, "42000", ZdbResId(10022)},
        {4121, ZDB_ERROR, "42000", ZdbResId(10022)},
        {0x40000000u | 770, ZDB_ERROR, "S0002", named(10019, "t.dbf")}, // class bits cleared
        {12345, ZDB_ERROR, "S1000", ZdbResId(10012)},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps an earlier error from turning the answer true.
        ZdbStatus s;
        const bool isError = s.IsFileError(c.err, ZDB_FILE_TABLE, "t.dbf");
        // The end-of-data words set code 12 and must answer false.
        EXPECT_EQ(isError, c.code == ZDB_ERROR) << c.err;
        EXPECT_EQ(s.eCode, c.code) << c.err;
        EXPECT_EQ(s.aSqlState, c.state) << c.err;
        EXPECT_EQ(s.aMessage, c.message) << c.err;
    }
    // A name holding a placeholder is not substituted again.
    ZdbStatus odd;
    // The name "%%t" is put in after the kind has been replaced at its authored position, so it
    // stays literal.
    odd.IsFileError(770, ZDB_FILE_TABLE, "%%t");
    EXPECT_EQ(odd.aMessage, named(10019, "%%t"));
}

TEST(ZdbStatus, NoErrorKeepsTheRecord)
{
    ZdbStatus fresh;
    // Zero and a warning word both answer false and leave the fresh record at success with empty
    // texts.
    EXPECT_FALSE(fresh.IsFileError(0, ZDB_FILE_TABLE, "t"));
    EXPECT_FALSE(fresh.IsFileError(ERRCODE_WARNING_BIT | 770, ZDB_FILE_TABLE, "t"));
    EXPECT_EQ(fresh.eCode, ZDB_SUCCESS);
    EXPECT_TRUE(fresh.aSqlState.empty());

    ZdbStatus failed;
    failed.Set(ZDB_ERROR);
    // An earlier error answers true even for word 0, because the answer reads the record's code.
    EXPECT_TRUE(failed.IsFileError(0, ZDB_FILE_TABLE, "t"));

    ZdbStatus q;
    // The query kind makes the message name the file with the query kind's display name.
    q.SetError(1027, DBOBJECT_QUERY, "Q1");
    String expect = ZdbResId(10037);
    expect.SearchAndReplace("%%d", "Q1");
    expect.SearchAndReplace("%%t", ZdbStatus::TypeToString(ZDB_FILE_QUERY));
    EXPECT_EQ(q.aMessage, expect);
    // 7 is past the last file kind, so its display name is empty.
    EXPECT_EQ(ZdbStatus::TypeToString(static_cast<ZdbFileType>(7)), "");
}
