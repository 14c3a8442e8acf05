// Connection base and environment over the in-memory driver: login,
// character sets, nested transactions, quoting and the factory by TYP.
#include "MemDriver.h"

#include "platform/tools/AppData.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;

// Without a password link, a UID with no PWD makes Open fail with ZDB_NO_DATA.
TEST(ZdbConnection, LoginAsksForAMissingPassword)
{
    ZdbEnvironmentRef env;
    auto* c = new MemConnection("TYP=MEM;UID=sam");
    EXPECT_FALSE(c->Open());
    EXPECT_EQ(c->Status().eCode, ZDB_NO_DATA);
    c->Delete();

    // The link callback is handed a String to fill; the value it writes is added to the connect
    // text as PWD, as the options seen by OpenImpl show.
    env->aPasswordLink = Link([](void* p) {
        *static_cast<String*>(p) = "secret";
        return 1L;
    });
    c = new MemConnection("TYP=MEM;UID=sam");
    EXPECT_TRUE(c->Open());
    EXPECT_EQ(c->m_openedOptions, "TYP=MEM;UID=sam;PWD=secret");
    c->Delete();

    // An empty UID opens as well.
    c = new MemConnection("TYP=MEM;UID=");
    EXPECT_TRUE(c->Open());
    c->Delete();
    env->aPasswordLink.Clear();
}

TEST(ZdbConnection, OpenWithAnotherTextKeepsTheType)
{
    ZdbEnvironmentRef env;
    auto* c = new MemConnection("TYP=MEM;CHARSET=ANSI");
    // Text naming another TYP is refused with SQL state S1010, and the options stay as they were.
    EXPECT_FALSE(c->Open("TYP=ODBC;DSN=y"));
    EXPECT_EQ(c->Status().aSqlState, "S1010");
    EXPECT_EQ(c->Parser().OptionString("CHARSET"), "ANSI"); // options untouched
    // Text without TYP is accepted, and the CHARSET given at construction still applies.
    EXPECT_TRUE(c->Open("DSN=y"));                          // CHARSET need not be repeated
    EXPECT_EQ(c->GetCharSet(), CHARSET_ANSI);
    c->Delete();
}

TEST(ZdbConnection, CharacterSets)
{
    ZdbEnvironmentRef env;
    struct Case {
        const char* name;
        bool ok;
        CharSet set;
    };
    // Names match without regard to case and "DOS" gives the 850 set; an unknown or empty name
    // fails with ZDB_ERROR and leaves the system set.
    const Case cases[] = {
        {"ibmpc_850", true, CHARSET_IBMPC_850},
        {"DOS", true, CHARSET_IBMPC_850},
        {"IBMPC_437", true, CHARSET_IBMPC_437},
        {"mac", true, CHARSET_MAC},
        {"SYSTEM", true, CHARSET_SYSTEM},
        {"LATIN", false, CHARSET_SYSTEM},
        {"", false, CHARSET_SYSTEM},
    };
    for (const Case& k : cases) {
        MemConnection c("TYP=MEM");
        EXPECT_EQ(c.SetCharacterSet(k.name), k.ok) << k.name;
        EXPECT_EQ(c.Status().eCode, k.ok ? ZDB_SUCCESS : ZDB_ERROR) << k.name;
        EXPECT_EQ(c.GetCharSet(), k.set) << k.name;
    }
}

TEST(ZdbConnection, ConnectStringCharacterSet)
{
    // No CHARSET (or an empty one) is the system set and opens; an unknown
    // name refuses the connection with a message naming it.
    ZdbEnvironmentRef env;
    struct Case {
        const char* connect;
        bool ok;
        CharSet set;
    };
    // Unlike SetCharacterSet, an empty CHARSET in the connect text is accepted.
    const Case cases[] = {
        {"TYP=MEM", true, CHARSET_SYSTEM},
        {"TYP=MEM;CHARSET=", true, CHARSET_SYSTEM},
        {"TYP=MEM;CHARSET=ansi", true, CHARSET_ANSI},
        {"TYP=MEM;CHARSET=KLINGON", false, CHARSET_SYSTEM},
    };
    for (const Case& k : cases) {
        auto* c = new MemConnection(k.connect);
        // The connect text's character set is checked at construction, so status and set are
        // already known before Open.
        EXPECT_EQ(c->Status().eCode, k.ok ? ZDB_SUCCESS : ZDB_ERROR) << k.connect;
        EXPECT_EQ(c->GetCharSet(), k.set) << k.connect;
        EXPECT_EQ(c->Open(), k.ok) << k.connect;
        if (!k.ok) {
            // aContext holds the rejected character set name.
            EXPECT_EQ(c->Status().aContext, "KLINGON");
        }
        c->Delete();
    }
}

TEST(ZdbConnection, NestedTransactions)
{
    ZdbEnvironmentRef env;
    MemConnection* c = new MemConnection("TYP=MEM");
    ASSERT_TRUE(c->Open());
    // Cleared so that only calls made by the transactions below are recorded.
    c->m_autoCommit.clear();
    // Only the outermost BeginTrans turns auto-commit off, and only the commit that closes it
    // calls CommitImpl and turns auto-commit back on; the inner pairs only change the depth.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(c->BeginTrans());
    EXPECT_TRUE(c->CommitTrans());
    EXPECT_TRUE(c->CommitTrans());
    EXPECT_EQ(c->m_commits, 0);
    EXPECT_EQ(c->m_autoCommit, std::vector<bool>{false});
    EXPECT_TRUE(c->CommitTrans());
    EXPECT_EQ(c->m_commits, 1);
    EXPECT_EQ(c->m_autoCommit, (std::vector<bool>{false, true}));

    // An unpaired commit is refused and the next transaction is real.
    EXPECT_FALSE(c->CommitTrans());
    EXPECT_EQ(c->TransactionDepth(), 0);
    EXPECT_TRUE(c->BeginTrans());
    // With the depth back at 0, BeginTrans again turns auto-commit off.
    EXPECT_EQ(c->m_autoCommit.back(), false);
    c->Delete();
}

TEST(ZdbConnection, Quoting)
{
    ZdbEnvironmentRef env;
    struct Q : MemConnection {
        using MemConnection::MemConnection;
        bool b21 = false, b18 = false;
        bool IsCapable(ZdbCapability c) const override
        {
            // Q lets each test switch capabilities 21 and 18 on and off.
            return c == 21 ? b21 : c == 18 ? b18 : MemConnection::IsCapable(c);
        }
    };
    Q c("TYP=MEM");
    c.b21 = c.b18 = true;
    // With both capabilities on, each dotted part is quoted on its own; with 21 off, the whole
    // name is quoted as one identifier.
    EXPECT_EQ(c.QuoteTableName("cat.own.tab"), "\"cat\".\"own\".\"tab\"");
    c.b21 = false;
    EXPECT_EQ(c.QuoteTableName("cat.own.tab"), "\"cat.own.tab\"");
    // An embedded quote is doubled, in identifiers and in string literals alike.
    EXPECT_EQ(c.IdentifierQuotation("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(ZdbConnection::StringQuotation("it's"), "'it''s'");

    // A name may not start with a digit or hold '-'; letters, digits, underscores and the empty
    // name pass.
    EXPECT_FALSE(c.IsSQLNameValid("1abc"));
    EXPECT_TRUE(c.IsSQLNameValid("abc_1"));
    EXPECT_FALSE(c.IsSQLNameValid("a-b"));
    EXPECT_TRUE(c.IsSQLNameValid(""));
}

TEST(ZdbConnection, CloseDeletesCursorsAndRefillsTypes)
{
    ZdbEnvironmentRef env;
    MemConnection* c = new MemConnection("TYP=MEM");
    ASSERT_TRUE(c->Open());
    c->CreateCursor(ZDB_CURSOR_ON_TABLE, 0, 0);
    c->CreateCursor(ZDB_CURSOR_ON_TABLE, 0, 0);
    EXPECT_EQ(c->CursorCount(), 2u);
    EXPECT_EQ(c->GetTypeInfo().size(), 1u);
    EXPECT_TRUE(c->IsTypeAvailable(ZDB_TYPE_INTEGER));
    // Close deletes every cursor the connection made and empties the type list; GetTypeInfo then
    // fills it again through FillTypeList.
    EXPECT_TRUE(c->Close());
    EXPECT_EQ(c->CursorCount(), 0u);
    EXPECT_FALSE(c->IsTypeAvailable(ZDB_TYPE_INTEGER)); // list emptied
    EXPECT_EQ(c->GetTypeInfo().size(), 1u);             // and asked again
    // Closing a connection that is already closed returns false.
    EXPECT_FALSE(c->Close());
    c->Delete();
}

TEST(ZdbEnvironment, ReferencesAndFactory)
{
    // The environment lives in an app data slot, which stays empty while no reference exists.
    ASSERT_EQ(GetAppData(ZDB_APPDATA_SLOT), nullptr);
    {
        ZdbEnvironmentRef a;
        ZdbEnvironmentRef b;
        // References share one environment and count themselves in nRefCount.
        EXPECT_EQ(a.Get(), b.Get());
        EXPECT_EQ(a->nRefCount, 2u);
        a->aBeginLink = Link([](void*) { return 0L; });
        a->RegisterDriver("MEM", [](const String& s, const ZdbDatabaseImpl*) -> ZdbConnection* {
            return new MemConnection(s);
        });
        // Text without TYP yields no connection, yet the status stays ZDB_SUCCESS; the TYP lookup
        // ignores case.
        EXPECT_EQ(a->CreateConnection("DSN=/home/data"), nullptr);
        EXPECT_EQ(a->aStatus.eCode, ZDB_SUCCESS);
        ZdbConnection* c = a->CreateConnection("typ=mem;DSN=/home/data");
        ASSERT_NE(c, nullptr);
        ZdbConnection* d = a->CreateConnection(*c);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(*c == *d);
        c->Delete();
        d->Delete();
        // Lists "DBF;TXT;ODBC" although MEM is registered, and an unknown type reads "0".
        EXPECT_EQ(a->ServerTypes(), "DBF;TXT;ODBC");
        EXPECT_EQ(a->ServerNames("XYZ"), "0");
    }
    // Releasing the last reference clears the slot, so the next environment starts fresh without
    // the link set earlier.
    EXPECT_EQ(GetAppData(ZDB_APPDATA_SLOT), nullptr);
    ZdbEnvironmentRef fresh;
    EXPECT_FALSE(fresh->aBeginLink.IsSet());
    EXPECT_EQ(fresh->nRefCount, 1u);
}
