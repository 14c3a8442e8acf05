// The updatable-cursor emulation over a forward-only driver that changes
// rows only by statements: key sets, generated statements and their
// parameters, the count of rows a change touched, and the scroll-only
// fallback.
#include "KeyDriver.h"

#include "dbengine/core/ZdbCursorSet.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;

namespace {

struct KeyFixture {
    ZdbEnvironmentRef env;
    KeyConnection* conn = new KeyConnection();
    explicit KeyFixture(std::vector<Person> rows)
    {
        conn->m_rows = std::move(rows);
        EXPECT_TRUE(conn->Open());
    }
    ~KeyFixture() { conn->Delete(); }
    ZdbCursor* Open(const char* sql)
    {
        ZdbCursor* c = conn->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0);
        EXPECT_TRUE(c->Open(sql)) << c->Status().aMessage;
        return c;
    }
    const String& Last() const { return conn->m_log.back(); }
};

String Name(ZdbCursor* c)
{
    ZdbVariable* v = c->Variable(2);
    return v ? v->GetString() : String("<none>");
}

bool SetName(ZdbCursor* c, const char* name)
{
    ZbxValues v;
    v.nType = ZBX_STRING;
    v.aString = name;
    return c->EditRow() && c->PutValue(2, v) && c->UpdateRow();
}

std::vector<Person> People()
{
    return {{1, "Ann"}, {2, "Ben"}, {std::nullopt, "Cy"}, {4, "Di"}, {5, "Ed"}};
}

} // namespace

TEST(ZdbCursorSet, UpdateByKeyWithParameters)
{
    KeyFixture f(People());
    ZdbCursor* c = f.Open("SELECT id, name FROM people");
    ASSERT_NE(c->CursorSet(), nullptr);
    EXPECT_TRUE(c->IsUpdatable());
    EXPECT_EQ(c->CursorSet()->Table(), "\"people\"");

    ASSERT_TRUE(c->Move(ZDB_POS_ABSOLUTE, 2));
    EXPECT_EQ(Name(c), "Ben");
    ASSERT_TRUE(SetName(c, "Bob")) << c->Status().aMessage;
    EXPECT_EQ(f.Last(), "UPDATE \"people\" SET \"name\" = ? WHERE \"id\" = ? | Bob | 2");
    EXPECT_EQ(f.conn->m_rows[1].name, "Bob");

    // A NULL key is tested with IS NULL and takes no parameter.
    ASSERT_TRUE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(Name(c), "Cy");
    ASSERT_TRUE(SetName(c, "Cyd"));
    EXPECT_EQ(f.Last(), "UPDATE \"people\" SET \"name\" = ? WHERE \"id\" IS NULL | Cyd");

    // Moving back re-reads the plain column by the key.
    ASSERT_TRUE(c->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(Name(c), "Bob");
    EXPECT_EQ(f.Last(), "SELECT \"name\" FROM \"people\" WHERE \"id\" = ? | 2");
    c->Delete();
}

// A key that matches no row (deleted meanwhile) or several (not unique in
// the data source) makes the change an error, never a silent success.
TEST(ZdbCursorSet, ChangesMustTouchExactlyOneRow)
{
    for (long touched : {0L, 2L}) {
        KeyFixture f(People());
        ZdbCursor* c = f.Open("SELECT * FROM people");
        f.conn->m_touchedOverride = touched;
        EXPECT_FALSE(SetName(c, "X")) << touched;
        EXPECT_EQ(c->Status().eCode, ZDB_ERROR);
        EXPECT_EQ(c->Status().aSqlState, "01001");
        EXPECT_NE(c->Status().aMessage.find(std::to_string(touched)), String::npos);
        c->CancelRow();

        EXPECT_FALSE(c->DeleteRow()) << touched;
        EXPECT_EQ(c->Status().aSqlState, "01001");
        EXPECT_EQ(f.Last(), "DELETE FROM \"people\" WHERE \"id\" = ? | 1");
        c->Delete();
    }
    KeyFixture f(People());
    ZdbCursor* c = f.Open("SELECT * FROM people");
    EXPECT_TRUE(c->DeleteRow()) << c->Status().aMessage;
    EXPECT_EQ(f.conn->m_rows.size(), 4u);
    EXPECT_EQ(c->CursorSet()->RecordCount(), 0);
    c->Delete();
}

TEST(ZdbCursorSet, InsertReadsGeneratedKeys)
{
    KeyFixture f(People());
    f.conn->m_autoIncrement = true;
    ZdbCursor* c = f.Open("SELECT id, name FROM people");
    ASSERT_TRUE(c->Move(ZDB_POS_LAST, 1)); // every row read: the new one comes last
    ASSERT_TRUE(c->AppendRow());
    ZbxValues v;
    v.nType = ZBX_STRING;
    v.aString = "Flo";
    ASSERT_TRUE(c->PutValue(2, v));
    ASSERT_TRUE(c->UpdateRow()) << c->Status().aMessage;
    const auto& log = f.conn->m_log;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "INSERT INTO \"people\" (\"name\") VALUES (?) | Flo");
    EXPECT_EQ(log.back(), "SELECT MAX (\"id\") FROM \"people\"");
    // The new record is found by its generated key.
    ASSERT_TRUE(c->Move(ZDB_POS_ABSOLUTE, 6));
    EXPECT_EQ(Name(c), "Flo");
    EXPECT_EQ(f.Last(), "SELECT \"name\" FROM \"people\" WHERE \"id\" = ? | 105");
    c->Delete();
}

TEST(ZdbCursorSet, StatementsWithoutOneTableKeyOnlyScroll)
{
    for (const char* sql : {"SELECT id, name FROM people, other", "SELECT id + 1, name FROM people",
                            "SELECT name FROM people"}) {
        KeyFixture f(People());
        ZdbCursor* c = f.conn->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0);
        c->Open(sql);
        ASSERT_NE(c->CursorSet(), nullptr) << sql;
        EXPECT_FALSE(c->CursorSet()->IsUpdatable()) << sql;
        EXPECT_FALSE(c->IsUpdatable()) << sql;
        ASSERT_TRUE(c->Move(ZDB_POS_LAST, 1)) << sql;
        ASSERT_TRUE(c->Move(ZDB_POS_FIRST, 1)) << sql;
        EXPECT_EQ(c->GetPosition(), 0);
        c->Delete();
    }
}

TEST(ZdbCursorSet, MovesBeyondTheRowsRead)
{
    KeyFixture f(People());
    ZdbCursor* c = f.Open("SELECT x.id, x.name FROM people x");
    EXPECT_TRUE(c->IsUpdatable());
    ASSERT_TRUE(c->Move(ZDB_POS_ABSOLUTE, 3));
    EXPECT_EQ(c->CursorSet()->RecordCount(), 3);
    EXPECT_FALSE(c->Move(ZDB_POS_ABSOLUTE, 7));
    EXPECT_EQ(c->CursorSet()->RecordCount(), 5);
    EXPECT_TRUE(c->IsEOF());

    ASSERT_TRUE(c->Move(ZDB_POS_ABSOLUTE, 2));
    EXPECT_FALSE(c->Move(ZDB_POS_RELATIVE, -5));
    EXPECT_TRUE(c->IsBOF());

    // A row deleted by someone else is skipped.
    f.conn->m_rows.erase(f.conn->m_rows.begin() + 1);
    ASSERT_TRUE(c->Move(ZDB_POS_FIRST, 1));
    ASSERT_TRUE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(Name(c), "Cy");
    c->Delete();
}
