// Changes through the file cursor on a writable file table: each statement
// reports the rows it touched, and the updatable-cursor emulation uses that
// count to refuse a change that reached more than the one row meant.
#include "DriverTestSupport.h"
#include "MemFileDriver.h"

#include "dbengine/core/ZdbCursorSet.h"

#include <gtest/gtest.h>

namespace qk::test {
namespace {

class FileCursorChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_connection = new MemFileConnection(m_dir.Path());
        m_connection->m_data["t"] = {
            {1, String("a")}, {2, String("b")}, {2, String("c")}, {3, String("d")}};
        ASSERT_TRUE(m_connection->Open()) << m_connection->Status().aMessage;
    }
    void TearDown() override { m_connection->Delete(); }

    std::vector<std::string> Values() const
    {
        std::vector<std::string> out;
        for (const MemRecord& r : m_connection->m_data.at("t"))
            out.push_back(r.deleted ? "-" : r.value.value_or("NULL"));
        return out;
    }

    ZdbEnvironmentRef m_environment;
    TempDir m_dir;
    MemFileConnection* m_connection = nullptr;
};

TEST_F(FileCursorChange, StatementsReportTheRowsTheyTouched)
{
    using V = std::vector<std::string>;
    const struct {
        const char* sql;
        long touched;
        V values; // "t" afterwards, "-" for a deleted row
    } cases[] = {
        {"UPDATE t SET v = 'x' WHERE k = 2", 2, V{"a", "x", "x", "d"}},
        {"UPDATE t SET v = 'y' WHERE k = 9", 0, V{"a", "x", "x", "d"}},
        {"DELETE FROM t WHERE k = 3", 1, V{"a", "x", "x", "-"}},
        {"DELETE FROM t WHERE k = 3", 0, V{"a", "x", "x", "-"}},
        {"INSERT INTO t (k, v) VALUES (4, 'e')", 1, V{"a", "x", "x", "-", "e"}},
        {"UPDATE t SET v = 'z'", 4, V{"z", "z", "z", "-", "z"}},
    };
    for (const auto& k : cases) {
        ZdbCursor* cursor =
            m_connection->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
        ASSERT_TRUE(cursor->Open(k.sql)) << k.sql << ": " << cursor->Status().aMessage;
        EXPECT_TRUE(cursor->IsRowCountKnown()) << k.sql;
        EXPECT_EQ(cursor->GetRowCount(), k.touched) << k.sql;
        cursor->Delete();
        EXPECT_EQ(Values(), k.values) << k.sql;
    }
    // COUNT(*) has one result row, whatever it counts.
    ZdbCursor* count = m_connection->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(count->Open("SELECT COUNT(*) FROM t"));
    EXPECT_EQ(count->GetRowCount(), 1);
    ZbxValues n;
    count->GetValue(1, n);
    EXPECT_EQ(n.nLong, 4);
    count->Delete();
}

TEST_F(FileCursorChange, EmulatedChangeOfADuplicateKeyIsReported)
{
    ZdbCursor* cursor = m_connection->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0);
    ASSERT_TRUE(cursor->Open("SELECT k, v FROM t")) << cursor->Status().aMessage;
    ASSERT_NE(cursor->CursorSet(), nullptr);

    ZbxValues text;
    text.nType = ZBX_STRING;
    text.aString = "A";
    ASSERT_TRUE(cursor->EditRow()) << cursor->Status().aMessage;
    ASSERT_TRUE(cursor->PutValue(2, text));
    EXPECT_TRUE(cursor->UpdateRow()) << cursor->Status().aMessage;
    EXPECT_EQ(Values(), (std::vector<std::string>{"A", "b", "c", "d"}));

    // Key 2 names two rows: the generated UPDATE touches both, which is
    // reported instead of passing as the change of one row.
    ASSERT_TRUE(cursor->Move(ZDB_POS_NEXT, 1));
    ASSERT_TRUE(cursor->EditRow());
    text.aString = "B";
    ASSERT_TRUE(cursor->PutValue(2, text));
    EXPECT_FALSE(cursor->UpdateRow());
    EXPECT_EQ(cursor->Status().aSqlState, "01001");
    EXPECT_NE(cursor->Status().aMessage.find('2'), std::string::npos) << cursor->Status().aMessage;

    // Deleting the unique row 3 passes the check.
    ASSERT_TRUE(cursor->Move(ZDB_POS_LAST, 1));
    EXPECT_TRUE(cursor->DeleteRow()) << cursor->Status().aMessage;
    EXPECT_EQ(m_connection->m_data.at("t")[3].deleted, true);
    cursor->Delete();
}

} // namespace
} // namespace qk::test
