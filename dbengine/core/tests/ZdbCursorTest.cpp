// Cursors over the in-memory driver: opening, moves in every position, the
// row cache, the scrolling emulation, row changes and the row count.
#include "MemDriver.h"

#include "dbengine/core/ZdbRowCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qk;
using namespace qk::test;

namespace {

// Fixture fills the in-memory connection with i * 10 for i = 1..rows, so row n reads as n * 10
// (Fixture(5) holds 10, 20, 30, 40, 50), and sets the forward-only flag before Open is called.
struct Fixture {
    ZdbEnvironmentRef env;
    MemConnection* conn;
    explicit Fixture(long rows, bool forwardOnly = false)
    {
        conn = new MemConnection("TYP=MEM;DSN=x");
        for (long i = 1; i <= rows; ++i)
            conn->m_rows.push_back(i * 10);
        conn->m_forwardOnly = forwardOnly;
        EXPECT_TRUE(conn->Open());
    }
    ~Fixture() { conn->Delete(); }
    // Opens a table cursor on "t" with the given options; a cache of 0 leaves the cursor without a
    // row cache, while any other value sets one after Open has already placed the cursor on its
    // first row.
    MemCursor* Cursor(uint16_t options = 0, uint16_t cache = 0)
    {
        auto* c = static_cast<MemCursor*>(conn->CreateCursor(ZDB_CURSOR_ON_TABLE, 0, options));
        EXPECT_TRUE(c->Open("t"));
        if (cache)
            c->SetCacheSize(cache);
        return c;
    }
};

// Reads column 1 as a long; -1 marks a cursor with no variable, which is what the scripts expect
// after a move that failed.
long Value(ZdbCursor* c)
{
    ZdbVariable* v = c->Variable(1);
    return v ? v->GetLong() : -1;
}

} // namespace

TEST(ZdbCursor, OpenStandsOnTheFirstRow)
{
    Fixture f(3);
    MemCursor* c = f.Cursor();
    // Opening by table name builds the statement itself, with the name in double quotes.
    EXPECT_EQ(c->m_openedWith, "Select * FROM \"t\"");
    EXPECT_EQ(c->GetPosition(), 0);
    EXPECT_FALSE(c->IsBOF());
    EXPECT_EQ(Value(c), 10);

    // An empty result is BOF and EOF at once, at position -2, with no current row.
    Fixture empty(0);
    MemCursor* e = empty.Cursor();
    EXPECT_TRUE(e->IsBOF());
    EXPECT_TRUE(e->IsEOF());
    EXPECT_EQ(e->GetPosition(), -2);
    EXPECT_EQ(e->CurrentRow(), nullptr);
}

TEST(ZdbCursor, StructureOnlyCursor)
{
    Fixture f(3);
    MemCursor* c = f.Cursor(ZDB_CURSOR_STRUCTURE);
    // The structure option turns the statement into one that returns no rows, so even the first
    // NEXT is a sequence error.
    EXPECT_EQ(c->m_openedWith, "Select * FROM \"t\" WHERE 0 = 1 ");
    EXPECT_FALSE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(c->Status().aSqlState, "S1010");

    // Asked for together with READONLY, the structure option is not among the options GetOptions
    // reports.
    auto* ro = static_cast<MemCursor*>(
        f.conn->CreateCursor(ZDB_CURSOR_ON_TABLE, 0, ZDB_CURSOR_READONLY | ZDB_CURSOR_STRUCTURE));
    EXPECT_EQ(ro->GetOptions(), ZDB_CURSOR_READONLY);
}

// Move scripts with and without a row cache and through the emulation of a
// forward-only driver: the same rows, positions and flags.
TEST(ZdbCursor, MovesInEveryPosition)
{
    // One move of a script: what to do, how far, whether it succeeds, the value read after it (-1
    // when there is no row) and the zero-based position that follows.
    struct Step {
        ZdbCursorPosition pos;
        long n;
        bool ok;
        long value;
        long position;
    };
    // From 10 at position 0: NEXT gives 20 at 1 and LAST gives 50 at 4; ABSOLUTE counts from 1, so
    // 4 gives 40 at 3, and RELATIVE -2 gives 20 at 1; the final NEXT past 50 fails.
    const Step script[] = {
        {ZDB_POS_NEXT, 1, true, 20, 1},     {ZDB_POS_LAST, 1, true, 50, 4},
        {ZDB_POS_PRIOR, 1, true, 40, 3},    {ZDB_POS_FIRST, 1, true, 10, 0},
        {ZDB_POS_ABSOLUTE, 4, true, 40, 3}, {ZDB_POS_RELATIVE, -2, true, 20, 1},
        {ZDB_POS_RELATIVE, 2, true, 40, 3}, {ZDB_POS_NEXT, 1, true, 50, 4},
        {ZDB_POS_NEXT, 1, false, -1, 4},
    };
    struct Mode {
        uint16_t cache;
        bool forwardOnly;
    };
    // No cache; a cache of 10, larger than the 5 rows; a cache of 3, smaller than them; and a
    // forward-only driver, the only mode in which the cursor gets a CursorSet.
    for (Mode m : {Mode{0, false}, Mode{10, false}, Mode{3, false}, Mode{0, true}}) {
        Fixture f(5, m.forwardOnly);
        MemCursor* c = f.Cursor(0, m.cache);
        EXPECT_EQ(c->CursorSet() != nullptr, m.forwardOnly);
        for (const Step& s : script) {
            EXPECT_EQ(c->Move(s.pos, s.n), s.ok) << "cache " << m.cache << " pos " << s.pos;
            EXPECT_EQ(Value(c), s.value) << "cache " << m.cache << " pos " << s.pos;
            // Positions and the end flags are compared only for the modes without a cache.
            if (s.ok && !m.cache) {
                EXPECT_EQ(c->GetPosition(), s.position) << "pos " << s.pos;
            }
        }
        if (!m.cache) {
            EXPECT_TRUE(c->IsEOF());
            // Moving on past the end is a sequence error.
            EXPECT_FALSE(c->Move(ZDB_POS_NEXT, 1));
            EXPECT_EQ(c->Status().aSqlState, "S1010");
        }
        // In every mode FIRST succeeds and a PRIOR from the first row fails.
        EXPECT_TRUE(c->Move(ZDB_POS_FIRST, 1));
        EXPECT_FALSE(c->Move(ZDB_POS_PRIOR, 1));
        if (!m.cache) {
            EXPECT_TRUE(c->IsBOF());
        }
    }
}

TEST(ZdbCursor, SingleForwardStepsWithoutEmulation)
{
    Fixture f(8, true);
    MemCursor* c = f.Cursor(ZDB_CURSOR_NOEMULATION);
    ASSERT_EQ(c->CursorSet(), nullptr);
    // m_moves counts the driver's moves: ABSOLUTE 5 from position 0 takes 5 - 1 - 0 = 4 single
    // forward steps.
    const int before = c->m_moves;
    EXPECT_TRUE(c->Move(ZDB_POS_ABSOLUTE, 5));
    EXPECT_EQ(Value(c), 50);
    EXPECT_EQ(c->GetPosition(), 4);
    EXPECT_EQ(c->m_moves - before, 4);
    // First on the first row of a forward-only cursor fetches nothing.
    Fixture g(3, true);
    MemCursor* d = g.Cursor(ZDB_CURSOR_NOEMULATION);
    const int m = d->m_moves;
    // Already on the first row, FIRST leaves m_moves unchanged.
    EXPECT_TRUE(d->Move(ZDB_POS_FIRST, 1));
    EXPECT_EQ(d->m_moves, m);
}

TEST(ZdbCursor, DeletedRowsAreSkipped)
{
    Fixture f(4);
    // Indices 1 and 2 (values 20 and 30) are marked deleted: NEXT from 10 lands on 40, and PRIOR
    // goes back to 10.
    f.conn->m_deleted = {1, 2};
    MemCursor* c = f.Cursor();
    EXPECT_TRUE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(Value(c), 40);
    EXPECT_TRUE(c->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(Value(c), 10);

    // With SHOWDELETED the same rows are visited, each flagged by bDeleted.
    MemCursor* shown = f.Cursor(ZDB_CURSOR_SHOWDELETED);
    EXPECT_TRUE(shown->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(Value(shown), 20);
    EXPECT_TRUE(shown->CurrentRow()->bDeleted);
}

TEST(ZdbCursor, PreparedCursorRunsAgainWhileOpen)
{
    // A forward-only source: the emulation and a row cache stand between
    // host and driver; both start afresh with the new run.
    for (const bool forwardOnly : {false, true}) {
        Fixture f(20, forwardOnly);
        // Prepare stores the statement; Open without text runs it, and a second Open while a row
        // is being edited runs it again from row 1.
        auto* c = static_cast<MemCursor*>(f.conn->CreateCursor(ZDB_CURSOR_ON_TABLE, 0, 0));
        ASSERT_TRUE(c->Prepare("t"));
        ASSERT_TRUE(c->Open());
        c->SetCacheSize(6);
        // Five NEXT moves from row 1 reach row 6, value 60.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(c->Move(ZDB_POS_NEXT, 1));
        ASSERT_EQ(Value(c), 60);
        ASSERT_TRUE(c->EditRow());
        ASSERT_TRUE(c->Open()) << c->Status().aMessage;
        // The new run drops the pending edit and keeps the row cache set before it.
        EXPECT_EQ(c->GetEditMode(), ZdbCursor::MODE_ON_ROW);
        EXPECT_EQ(Value(c), 10);
        EXPECT_EQ(c->CursorSet() != nullptr, forwardOnly);
        EXPECT_NE(c->RowCache(), nullptr);
        ASSERT_TRUE(c->Move(ZDB_POS_NEXT, 1));
        EXPECT_EQ(Value(c), 20);
        ASSERT_TRUE(c->Move(ZDB_POS_LAST, 1));
        // The last of 20 rows holds 200, and reaching it makes the count 20.
        EXPECT_EQ(Value(c), 200);
        EXPECT_EQ(c->GetRowCount(), 20);
        c->Delete();
    }
}

// The end flags after every move, and whether it moved, are the same with
// and without a row cache, on an empty, a one-row and a longer result.
TEST(ZdbRowCache, EndFlagsAreTheSameAsWithoutTheCache)
{
    // The script leaves the result at both ends and asks for ABSOLUTE 9, which lies beyond every
    // row count tried.
    const std::pair<ZdbCursorPosition, long> script[] = {
        {ZDB_POS_PRIOR, 1},    {ZDB_POS_NEXT, 1},     {ZDB_POS_NEXT, 1},     {ZDB_POS_NEXT, 1},
        {ZDB_POS_LAST, 1},     {ZDB_POS_NEXT, 1},     {ZDB_POS_PRIOR, 1},    {ZDB_POS_FIRST, 1},
        {ZDB_POS_PRIOR, 1},    {ZDB_POS_NEXT, 1},     {ZDB_POS_RELATIVE, 5}, {ZDB_POS_RELATIVE, -9},
        {ZDB_POS_ABSOLUTE, 2}, {ZDB_POS_ABSOLUTE, 9}, {ZDB_POS_LAST, 1},
    };
    // "ok BOF EOF" after opening and after each move.
    const auto trace = [&](long rows, uint16_t cache) {
        Fixture f(rows);
        MemCursor* c = f.Cursor(0, cache);
        EXPECT_EQ(c->RowCache() != nullptr, cache != 0);
        // Each entry joins the move, its count, the result and the BOF and EOF flags as digits, so
        // whole traces compare as strings.
        std::vector<std::string> out{"open " + std::to_string(c->IsBOF()) +
                                     std::to_string(c->IsEOF())};
        for (const auto& [pos, n] : script) {
            const bool ok = c->Move(pos, n);
            out.push_back(std::to_string(pos) + ":" + std::to_string(n) + " " + std::to_string(ok) +
                          std::to_string(c->IsBOF()) + std::to_string(c->IsEOF()));
        }
        c->Delete();
        return out;
    };
    for (long rows : {0L, 1L, 4L}) {
        // The run without a cache is the reference for caches of 3 and 10 over 0, 1 and 4 rows.
        const std::vector<std::string> plain = trace(rows, 0);
        for (uint16_t cache : {3, 10}) {
            SCOPED_TRACE("rows " + std::to_string(rows) + ", cache " + std::to_string(cache));
            EXPECT_EQ(trace(rows, cache), plain);
        }
    }
}

TEST(ZdbRowCache, MovesInsideTheWindowMakeNoDriverCall)
{
    Fixture f(20);
    MemCursor* c = f.Cursor(0, 10);
    ASSERT_NE(c->RowCache(), nullptr);
    const int start = c->m_moves;
    // Five NEXT moves from 10 reach 60; with a window of 10 the bound of 8 driver moves leaves
    // room for rows fetched ahead in blocks of 5.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(Value(c), 60);
    const int afterForward = c->m_moves;
    // Rows are fetched ahead in blocks of half the window, each once.
    EXPECT_LE(afterForward - start, 8);
    // Four PRIOR moves from 60 reach 20, a row still held in the window.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(c->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(Value(c), 20);
    EXPECT_EQ(c->m_moves, afterForward); // nothing fetched going back
}

TEST(ZdbRowCache, LastAndEdges)
{
    Fixture f(3);
    // All 3 rows fit in a window of 10; moving past either end leaves no current row, and before
    // the first the cache reports IsBeforeFirst.
    MemCursor* c = f.Cursor(0, 10);
    ZdbRowCache* cache = c->RowCache();
    EXPECT_TRUE(c->Move(ZDB_POS_LAST, 1));
    EXPECT_EQ(Value(c), 30);
    EXPECT_TRUE(cache->IsOnLast());
    EXPECT_FALSE(cache->IsOnFirst());
    EXPECT_FALSE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(c->CurrentRow(), nullptr);
    EXPECT_TRUE(c->Move(ZDB_POS_FIRST, 1));
    EXPECT_TRUE(cache->IsOnFirst());
    EXPECT_FALSE(c->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(c->CurrentRow(), nullptr);
    EXPECT_TRUE(cache->IsBeforeFirst());
}

TEST(ZdbRowCache, DeletedRowIsNeverShownAgain)
{
    Fixture f(3);
    MemCursor* c = f.Cursor(0, 10);
    // After row 2 (20) is deleted through the cache, NEXT lands on 30 and PRIOR jumps over the
    // deleted row back to 10.
    ASSERT_TRUE(c->Move(ZDB_POS_NEXT, 1)); // row 2
    ASSERT_TRUE(c->DeleteRow());
    EXPECT_TRUE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_EQ(Value(c), 30);
    EXPECT_TRUE(c->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(Value(c), 10);
}

TEST(ZdbCursor, AppendReturnsToThePreviousRow)
{
    Fixture f(10);
    MemCursor* c = f.Cursor();
    ASSERT_TRUE(c->Move(ZDB_POS_NEXT, 1));
    // The count is first made known (10); a committed append raises it to 11, and the cursor
    // stands again on row 2 (20) in MODE_ON_ROW.
    ASSERT_TRUE(c->DetermineRowCount());
    ASSERT_EQ(c->GetRowCount(), 10);
    ASSERT_TRUE(c->AppendRow());
    ZbxValues v;
    v.nType = ZBX_LONG;
    v.nLong = 999;
    // Values can be put by column name as well as by number.
    ASSERT_TRUE(c->PutValue("n", v));
    ASSERT_TRUE(c->UpdateRow());
    EXPECT_EQ(f.conn->m_rows.back(), 999);
    EXPECT_EQ(c->GetRowCount(), 11);
    EXPECT_EQ(Value(c), 20);
    EXPECT_EQ(c->GetEditMode(), ZdbCursor::MODE_ON_ROW);

    // Deleting a pending append only drops the new row.
    ASSERT_TRUE(c->AppendRow());
    // A pending append that is deleted marks no row deleted and adds no row: there are still 11.
    const size_t deleted = f.conn->m_deleted.size();
    EXPECT_TRUE(c->DeleteRow());
    EXPECT_EQ(f.conn->m_deleted.size(), deleted);
    EXPECT_EQ(f.conn->m_rows.size(), 11u);
}

TEST(ZdbCursor, EditThenMoveDropsTheEdit)
{
    Fixture f(3);
    MemCursor* c = f.Cursor();
    ASSERT_TRUE(c->EditRow());
    ZbxValues v;
    v.nType = ZBX_LONG;
    v.nLong = 5;
    ASSERT_TRUE(c->PutValue(1, v));
    // A move with an edit pending and no UpdateRow discards the edit, so the stored row stays 10.
    EXPECT_TRUE(c->Move(ZDB_POS_NEXT, 1));
    EXPECT_TRUE(c->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(Value(c), 10);
    EXPECT_EQ(f.conn->m_rows[0], 10);

    ASSERT_TRUE(c->EditRow());
    ASSERT_TRUE(c->PutValue(1, v));
    // Only UpdateRow writes the new value into the connection's rows.
    ASSERT_TRUE(c->UpdateRow());
    EXPECT_EQ(f.conn->m_rows[0], 5);

    // By an unknown name nothing is read or written.
    ZbxValues out;
    EXPECT_FALSE(c->GetValue("nosuch", out));
    EXPECT_EQ(c->Status().eCode, ZDB_ERROR);
}

TEST(ZdbCursor, RowCountInBlocksReturnsToTheRow)
{
    Fixture f(250);
    MemCursor* c = f.Cursor();
    // Counting 250 rows from position 2 (ABSOLUTE 3) brings the cursor back to position 2, value
    // 30, with a success status.
    ASSERT_TRUE(c->Move(ZDB_POS_ABSOLUTE, 3));
    EXPECT_TRUE(c->DetermineRowCount());
    EXPECT_TRUE(c->IsRowCountKnown());
    EXPECT_EQ(c->GetRowCount(), 250);
    EXPECT_EQ(c->GetPosition(), 2);
    EXPECT_EQ(Value(c), 30);
    EXPECT_EQ(c->Status().eCode, ZDB_SUCCESS);

    Fixture e(0);
    MemCursor* d = e.Cursor();
    // On an empty result the count succeeds and gives 0.
    EXPECT_TRUE(d->DetermineRowCount());
    EXPECT_EQ(d->GetRowCount(), 0);
}

TEST(ZdbCursor, ParameterNamesFromTheParser)
{
    Fixture f(3);
    // With PARSE, :x and ? both become ? in the statement, and the names are joined by ";" with
    // "?" for the unnamed one.
    auto* c =
        static_cast<MemCursor*>(f.conn->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_PARSE));
    ASSERT_TRUE(c->Prepare("SELECT N FROM t WHERE N > :x AND N < ?"));
    EXPECT_EQ(c->ParameterNames(), "x;?");
    const String& text = c->Statement();
    EXPECT_EQ(std::count(text.begin(), text.end(), '?'), 2) << text;
    EXPECT_EQ(text.find(":x"), String::npos) << text;

    auto* bad =
        static_cast<MemCursor*>(f.conn->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_PARSE));
    // Bad syntax fails with 37000, an empty statement with 42000.
    EXPECT_FALSE(bad->Prepare("SELEKT"));
    EXPECT_EQ(bad->Status().aSqlState, "37000");
    auto* empty =
        static_cast<MemCursor*>(f.conn->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_PARSE));
    EXPECT_FALSE(empty->Prepare(""));
    EXPECT_EQ(empty->Status().aSqlState, "42000");
}

TEST(ZdbCursor, ReadOnlyDriverWithoutEmulationRefusesUpdates)
{
    Fixture f(3);
    // On a connection that is not updatable, SetUpdatable(true) is refused with S1C00, and
    // AppendRow fails as well.
    f.conn->m_updatable = false;
    MemCursor* c = f.Cursor();
    EXPECT_FALSE(c->IsUpdatable());
    EXPECT_FALSE(c->SetUpdatable(true));
    EXPECT_EQ(c->Status().aSqlState, "S1C00");
    EXPECT_FALSE(c->AppendRow());
}
