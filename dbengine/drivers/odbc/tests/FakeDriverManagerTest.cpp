// The bridge over a fake driver manager: loading all or nothing, the
// mapping of return codes and diagnostics, the shared environment handle,
// what reaches SQLDriverConnect, own connections when the data source allows
// one statement, data requested without parameters, the still-executing
// loop, positioned changes whose row status contradicts success, and
// forward-only statements.
#include "OdbcTestSupport.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

namespace qk {
namespace {

using test::CursorPtr;
using test::EngineConnection;

class FakeDriverManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeLibrary_ODBC();
        SetODBCDriverManager(QK_FAKE_ODBC);
        m_library = dlopen(QK_FAKE_ODBC, RTLD_NOW);
        ASSERT_NE(m_library, nullptr);
        m_set = reinterpret_cast<void (*)(const char*, long)>(dlsym(m_library, "fake_set"));
        m_get = reinterpret_cast<long (*)(const char*)>(dlsym(m_library, "fake_get"));
        m_text = reinterpret_cast<const char* (*)(const char*)>(dlsym(m_library, "fake_text"));
        reinterpret_cast<void (*)()>(dlsym(m_library, "fake_reset"))();
    }
    void TearDown() override
    {
        FreeLibrary_ODBC();
        SetODBCDriverManager(String());
        dlclose(m_library);
    }
    void Set(const char* key, long value) { m_set(key, value); }
    long Get(const char* key) { return m_get(key); }
    std::string LastConnect() { return m_text("connect"); }

    void* m_library = nullptr;
    void (*m_set)(const char*, long) = nullptr;
    long (*m_get)(const char*) = nullptr;
    const char* (*m_text)(const char*) = nullptr;
};

// A missing library and one lacking an entry point both fail to load. Loading twice then freeing
// shows that loads do not nest: after two successful loads, the first free returns true and the
// second returns false.
TEST_F(FakeDriverManager, LoadsAllEntryPointsOrNothing)
{
    SetODBCDriverManager("/nonexistent/libodbc.so.2");
    EXPECT_FALSE(LoadLibrary_ODBC());
    {
        ZdbEnvironmentRef env;
        // With nothing loaded, the environment refuses to create a connection and reports its own
        // text under SQLSTATE 01000.
        EXPECT_EQ(env->CreateConnection("TYP=ODBC;DSN=x"), nullptr);
        EXPECT_EQ(env->aStatus.eCode, ZDB_ERROR);
        EXPECT_EQ(env->aStatus.aSqlState, "01000");
        EXPECT_EQ(env->aStatus.aMessage, ZdbResId(10033).ToString());
    }
    SetODBCDriverManager(QK_FAKE_ODBC_INCOMPLETE); // lacks SQLBindParameter
    EXPECT_FALSE(LoadLibrary_ODBC());
    // False here shows that the incomplete library left nothing loaded to free.
    EXPECT_FALSE(FreeLibrary_ODBC());

    SetODBCDriverManager(QK_FAKE_ODBC);
    EXPECT_TRUE(LoadLibrary_ODBC());
    EXPECT_TRUE(LoadLibrary_ODBC());
    EXPECT_TRUE(FreeLibrary_ODBC());
    EXPECT_FALSE(FreeLibrary_ODBC());
}

// preset refills every field with known values and zeroes linkCalls, so each case shows which
// fields ZdbODBC_SetStatus overwrites and whether it runs aErrorLink.
TEST_F(FakeDriverManager, MapsReturnCodesAndTheFirstDiagnostic)
{
    ASSERT_TRUE(LoadLibrary_ODBC());
    int linkCalls = 0;
    ZdbStatus status;
    // The link counts its own calls. It is expected to run once after SQL_SUCCESS and not at all
    // after SQL_NEED_DATA.
    status.aErrorLink = Link([&](void*) -> long { return ++linkCalls; });
    auto preset = [&](ZdbStatusCode code) {
        status.eCode = code;
        status.aSqlState = "42S02";
        status.aMessage = "earlier";
        status.nNativeError = 7;
        linkCalls = 0;
    };

    // Data requested: nothing changes, the link is not run.
    preset(ZDB_STILL_EXECUTING);
    ZdbODBC_SetStatus(status, SQL_NEED_DATA, nullptr, nullptr, nullptr, "ctx");
    EXPECT_EQ(status.eCode, ZDB_STILL_EXECUTING);
    EXPECT_EQ(status.aMessage, "earlier");
    EXPECT_EQ(linkCalls, 0);

    // Success keeps the earlier texts.
    preset(ZDB_ERROR);
    ZdbODBC_SetStatus(status, SQL_SUCCESS, nullptr, nullptr, nullptr, "ctx");
    EXPECT_EQ(status.eCode, ZDB_SUCCESS);
    // The SQLSTATE "42S02" from preset survives, so success changes only the code.
    EXPECT_EQ(status.aSqlState, "42S02");
    EXPECT_EQ(linkCalls, 1);

    // An invalid handle asks for no diagnostic.
    const long errors = Get("SQLError");
    ZdbODBC_SetStatus(status, SQL_INVALID_HANDLE, nullptr, nullptr, nullptr, "ctx");
    EXPECT_EQ(status.eCode, ZDB_ERROR);
    EXPECT_EQ(status.aSqlState, "S1000");
    EXPECT_EQ(status.aMessage, ZdbResId(10012).ToString());
    EXPECT_EQ(Get("SQLError"), errors);

    // A warning carries the driver's record and the context.
    ZdbODBC_SetStatus(status, SQL_SUCCESS_WITH_INFO, nullptr, nullptr, nullptr, "ctx");
    EXPECT_EQ(status.eCode, ZDB_SUCCESS_WITH_INFO);
    EXPECT_EQ(status.aSqlState, "HY000");
    EXPECT_EQ(status.aMessage, "fake error");
    EXPECT_EQ(status.nNativeError, 42);
    EXPECT_EQ(status.aContext, "ctx");

    // A message longer than the buffer arrives cut as SQLError cuts it.
    Set("error_length", 600);
    ZdbODBC_SetStatus(status, SQL_ERROR, nullptr, nullptr, nullptr, String());
    EXPECT_EQ(status.aMessage.size(), 510u);

    // SQLError with no record: the SQLSTATE it left, no message, native 0.
    Set("error_rc", SQL_NO_DATA_FOUND);
    ZdbODBC_SetStatus(status, SQL_ERROR, nullptr, nullptr, nullptr, String());
    EXPECT_EQ(status.eCode, ZDB_ERROR);
    EXPECT_EQ(status.aSqlState, "HY000");
    EXPECT_EQ(status.aMessage, "");
    EXPECT_EQ(status.nNativeError, 0);

    ZdbODBC_SetStatus(status, SQL_NO_DATA_FOUND, nullptr, nullptr, nullptr, String());
    // No data maps to ZDB_NO_DATA and carries the engine's text rather than a driver record.
    EXPECT_EQ(status.eCode, ZDB_NO_DATA);
    EXPECT_EQ(status.aMessage, ZdbResId(10015).ToString());
}

// Two data sources but one SQLAllocEnv against two SQLDriverConnect calls: the environment handle
// is allocated once and reused by every connection.
TEST_F(FakeDriverManager, ConnectionsShareOneEnvironmentHandle)
{
    EngineConnection first("TYP=ODBC;DSN=a");
    EngineConnection second("TYP=ODBC;DSN=b");
    ASSERT_NE(first.Get(), nullptr) << first.Error();
    ASSERT_NE(second.Get(), nullptr) << second.Error();
    EXPECT_EQ(Get("SQLAllocEnv"), 1);
    EXPECT_EQ(Get("SQLDriverConnect"), 2);
}

// Of the given keys, TYP, OWNER, TABLE, CHARSET and TBL_FILTER never reach the driver manager;
// DSN, UID and PWD arrive in their given order.
TEST_F(FakeDriverManager, DriverManagerGetsOnlyTheDataSourceOptions)
{
    {
        EngineConnection c("TYP=ODBC;OWNER=o;DSN=db;UID=u;PWD=p;TABLE=t;CHARSET=ANSI;TBL_FILTER=x");
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        EXPECT_EQ(LastConnect(), "DSN=db;UID=u;PWD=p");
        // OWNER=o was given, yet the owner is the value the driver reports.
        EXPECT_EQ(c->GetOwner(), "fakeuser"); // SQL_USER_NAME after the open
    }
    // A connect string too long for the driver manager is refused whole:
    // cut, it would lose the options at its end.
    const long connects = Get("SQLDriverConnect");
    EngineConnection tooLong("TYP=ODBC;DSN=db;X=" + std::string(2100, 'x') + ";SSLMODE=require");
    EXPECT_EQ(tooLong.Get(), nullptr);
    EXPECT_EQ(Get("SQLDriverConnect"), connects);

    // A refused login reports the engine's text, never the password.
    Set("connect_rc", SQL_ERROR);
    ZdbEnvironmentRef env;
    ZdbConnection* c = env->CreateConnection("TYP=ODBC;DSN=db;UID=u;PWD=s3cr3t");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->Open());
    EXPECT_EQ(c->Status().aSqlState, "01000");
    EXPECT_EQ(c->Status().aMessage, ZdbResId(10034).ToString());
    EXPECT_EQ(c->Status().aContext.find("s3cr3t"), String::npos);
    c->Delete();
}

TEST_F(FakeDriverManager, BracedValuesReachTheDriverManagerBraced)
{
    // A value holding ';' or '}' goes braced, "}}" for '}', on the
    // connection's own open and on a cursor's own connection alike.
    Set("active", 1);
    const std::string expected = "DSN=db;UID=u;PWD={a;b}}c};DATABASE={/x;y/z}}.db}";
    EngineConnection c("TYP=ODBC;DSN=db;UID=u;PWD={a;b}}c};DATABASE={/x;y/z}}.db}");
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    EXPECT_EQ(LastConnect(), expected);
    CursorPtr first(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    CursorPtr second(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    // Asserted so that the comparison below cannot pass on the stale text left by c's open.
    ASSERT_TRUE(static_cast<ZdbODBCCursor*>(second.get())->HasOwnConnection());
    EXPECT_EQ(LastConnect(), expected);
}

// The first cursor shares c's connection. The second connects on its own through a non-prompting
// SQLDriverConnect, counted once, and can still read rows.
TEST_F(FakeDriverManager, SecondCursorConnectsOnItsOwnWhenOneStatementIsAllowed)
{
    Set("active", 1);
    EngineConnection c("TYP=ODBC;DSN=db");
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    CursorPtr first(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    EXPECT_FALSE(static_cast<ZdbODBCCursor*>(first.get())->HasOwnConnection());
    const long silent = Get("SQLDriverConnect_noprompt");
    CursorPtr second(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    auto* own = static_cast<ZdbODBCCursor*>(second.get());
    EXPECT_TRUE(own->HasOwnConnection());
    EXPECT_EQ(Get("SQLDriverConnect_noprompt"), silent + 1);
    ASSERT_TRUE(second->Open("SELECT n FROM t")) << second->Status().aMessage;
    EXPECT_EQ(second->Variable(1)->GetLong(), 1);

    const long disconnects = Get("SQLDisconnect");
    const long frees = Get("SQLFreeConnect");
    // Destroying the cursor must release its own connection: exactly one SQLDisconnect and one
    // SQLFreeConnect, leaving c's connection untouched.
    second.reset();
    EXPECT_EQ(Get("SQLDisconnect"), disconnects + 1);
    EXPECT_EQ(Get("SQLFreeConnect"), frees + 1);
}

// need_data makes execution ask for data. The statement has no parameters, so the bridge is
// expected to call SQLCancel exactly once and fail with S1093.
TEST_F(FakeDriverManager, DataRequestedWithoutParametersIsCancelled)
{
    Set("need_data", 1);
    EngineConnection c("TYP=ODBC;DSN=db");
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    CursorPtr cursor(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    EXPECT_FALSE(cursor->Open("SELECT n FROM t"));
    EXPECT_EQ(cursor->Status().eCode, ZDB_ERROR);
    EXPECT_EQ(cursor->Status().aSqlState, "S1093");
    EXPECT_EQ(Get("SQLCancel"), 1);
}

// The fake answers "still executing" three times before finishing. Each retry is expected to run
// aProgressLink, so at least three calls occur, and the row is then read normally.
TEST_F(FakeDriverManager, StillExecutingCallsTheProgressLinkAndRetries)
{
    Set("still", 3);
    EngineConnection c("TYP=ODBC;DSN=db");
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    int progress = 0;
    c.Environment().aProgressLink = Link([&](void*) -> long { return ++progress; });
    CursorPtr cursor(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    // Counted only from here, so calls made while creating the cursor do not count.
    const int before = progress;
    ASSERT_TRUE(cursor->Open("SELECT n FROM t")) << cursor->Status().aMessage;
    EXPECT_GE(progress - before, 3);
    EXPECT_EQ(cursor->Variable(1)->GetLong(), 1);
}

// With the positioned capability on and no engine emulation (CursorSet is null), UpdateRow relies
// on SQLSetPos's return code and row status together.
TEST_F(FakeDriverManager, PositionedChangeFailsWhenTheRowStatusContradicts)
{
    Set("positioned", 1);
    EngineConnection c("TYP=ODBC;DSN=db");
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ASSERT_TRUE(c->IsCapable(ZDB_CAP_POSITIONED_CHANGE));
    CursorPtr cursor(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 1, 0));
    ASSERT_TRUE(cursor->Open("SELECT n FROM t")) << cursor->Status().aMessage;
    ASSERT_EQ(cursor->CursorSet(), nullptr); // the driver changes rows itself

    struct Case {
        long rc;
        long rowStatus;
        bool ok;
    };
    // With-info plus SQL_ROW_SUCCESS counts as a failure with S1000; with-info plus
    // SQL_ROW_UPDATED, or plain success with SQL_ROW_SUCCESS, counts as success.
    const Case cases[] = {
        {SQL_SUCCESS_WITH_INFO, SQL_ROW_SUCCESS, false},
        {SQL_SUCCESS_WITH_INFO, SQL_ROW_UPDATED, true},
        {SQL_SUCCESS, SQL_ROW_SUCCESS, true},
    };
    for (const Case& k : cases) {
        Set("setpos_rc", k.rc);
        Set("setpos_status", k.rowStatus);
        ASSERT_TRUE(cursor->EditRow());
        cursor->CurrentRow()->BindVariable(1)->PutLong(9);
        EXPECT_EQ(cursor->UpdateRow(), k.ok) << k.rc << "/" << k.rowStatus;
        if (!k.ok) {
            EXPECT_EQ(cursor->Status().aSqlState, "S1000");
        }
        cursor->CancelRow();
    }
    // Three rounds total three SQLSetPos calls, one per round.
    EXPECT_EQ(Get("SQLSetPos"), 3);
}

// The fake reports that it can only fetch next. Without emulation, moving to the last row fails
// with S1C00.
TEST_F(FakeDriverManager, ForwardOnlyStatementsServeOnlyNext)
{
    Set("fetch_direction", SQL_FD_FETCH_NEXT);
    EngineConnection c("TYP=ODBC;DSN=db");
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    CursorPtr plain(
        c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION));
    ASSERT_TRUE(plain->Open("SELECT n FROM t"));
    EXPECT_FALSE(plain->Move(ZDB_POS_LAST, 1));
    EXPECT_EQ(plain->Status().aSqlState, "S1C00");

    // With the engine's emulation the same statement scrolls.
    CursorPtr emulated(c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    ASSERT_TRUE(emulated->Open("SELECT n FROM t"));
    ASSERT_NE(emulated->CursorSet(), nullptr);
    ASSERT_TRUE(emulated->Move(ZDB_POS_LAST, 1));
    EXPECT_EQ(emulated->Variable(1)->GetLong(), 3);
    ASSERT_TRUE(emulated->Move(ZDB_POS_FIRST, 1));
    EXPECT_EQ(emulated->Variable(1)->GetLong(), 1);
}

TEST_F(FakeDriverManager, NamesAreAlwaysQuotedAndUnknownIsolationIsRefused)
{
    struct Case {
        long quote;
        char expected;
    };
    // A space reported as the quote character falls back to '"'. Any embedded quote is doubled, so
    // a"b becomes "a""b".
    for (const Case k : {Case{' ', '"'}, Case{'`', '`'}, Case{'"', '"'}}) {
        Set("quote", k.quote);
        EngineConnection c("TYP=ODBC;DSN=db");
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        EXPECT_EQ(c->GetIdentifierQuote(), k.expected);
        const String q(1, k.expected);
        EXPECT_EQ(c->IdentifierQuotation("a" + q + "b"), q + "a" + q + q + "b" + q);
    }
    EngineConnection c("TYP=ODBC;DSN=db");
    ASSERT_NE(c.Get(), nullptr);
    const long options = Get("SQLSetConnectOption");
    // An isolation level outside the known set is refused with S1C00 before any
    // SQLSetConnectOption call.
    EXPECT_FALSE(c->SetIsolationLevel(ZdbIsolationLevel(5)));
    EXPECT_EQ(c->Status().aSqlState, "S1C00");
    EXPECT_EQ(Get("SQLSetConnectOption"), options);
}

TEST_F(FakeDriverManager, ServerNamesListsTheDataSources)
{
    ZdbEnvironmentRef env;
    // The expected list separates entries with \x0b and shows the first entry with a parenthesised
    // text after its name.
    EXPECT_EQ(env->ServerNames("ODBC"), "first (described)\x0bsecond");
    EXPECT_EQ(env->aStatus.eCode, ZDB_SUCCESS);
}

} // namespace
} // namespace qk
