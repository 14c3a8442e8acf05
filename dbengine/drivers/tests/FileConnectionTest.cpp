// The file connection: DSN as folder, file or pattern; EXT; table listing;
// table names from SQL stay inside the folder.
#include "DriverTestSupport.h"

#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/drivers/file/ZdbFILEConnection.h"
#include "platform/framework/ZfxIniManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace qk::test {
namespace {

std::vector<std::string> Tables(ZdbConnection& c)
{
    std::vector<std::string> names;
    String name, remarks;
    // Only the first call passes first=true, and the loop stops at the first false, so a folder
    // with no tables gives an empty list.
    for (bool first = true; c.GetTableName(name, remarks, first, ZDB_TABLES); first = false)
        names.push_back(name);
    return names;
}

// In order of the cases: a folder lists its .txt files in name order, without extension; a file
// DSN lists the file's whole folder; a pattern or EXT picks the extension; and an empty EXT lists
// only files that have none. No form lists any views.
TEST(FileConnection, DsnFormsAndListing)
{
    TempDir dir;
    for (const char* f : {"b.txt", "a.txt", "c.csv", "noext"})
        dir.Write(f, "x;y\n1;2\n");
    using V = std::vector<std::string>;
    const struct {
        std::string connect;
        V tables;
    } cases[] = {
        {"DSN=" + dir.Path(), V{"a", "b"}},       {"DSN=" + dir.Path() + "/b.txt", V{"a", "b"}},
        {"DSN=" + dir.Path() + "/*.csv", V{"c"}}, {"EXT=csv;DSN=" + dir.Path(), V{"c"}},
        {"EXT=;DSN=" + dir.Path(), V{"noext"}},
    };
    for (const auto& k : cases) {
        Connection c("TYP=TXT;" + k.connect);
        ASSERT_NE(c.Get(), nullptr) << k.connect << c.Error();
        EXPECT_EQ(Tables(*c.Get()), k.tables) << k.connect;
        String name, remarks;
        EXPECT_FALSE(c->GetTableName(name, remarks, true, ZDB_VIEWS));
    }
    // A wildcard extension, a missing folder and an unknown CHARSET each stop the connection; only
    // the first has its error text checked, for the word "pattern".
    Connection wildExt("TYP=TXT;DSN=" + dir.Path() + "/*.*");
    EXPECT_EQ(wildExt.Get(), nullptr);
    EXPECT_NE(wildExt.Error().find("pattern"), std::string::npos) << wildExt.Error();
    Connection missing("TYP=TXT;DSN=" + dir.Path() + "/nothere/");
    EXPECT_EQ(missing.Get(), nullptr);
    Connection badCharset("TYP=TXT;CHARSET=KLINGON;DSN=" + dir.Path());
    EXPECT_EQ(badCharset.Get(), nullptr);
}

TEST(FileConnection, TableNamesStayInsideTheFolder)
{
    TempDir outer;
    outer.Write("secret.txt", "k;v\n1;2\n");
    const std::string inner = outer.Path() + "/data";
    ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
    Connection c("TYP=TXT;HDR=1;DSN=" + inner);
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    // Relative, absolute, empty, parent and backslash names are all refused with no rows, even
    // though ../secret exists, while an ordinary missing table is told apart by S0002.
    for (const std::string& sql :
         {std::string("SELECT * FROM \"../secret\""),
          "SELECT * FROM \"" + outer.Path() + "/secret\"", std::string("SELECT * FROM \"\""),
          std::string("SELECT * FROM \"..\""), std::string("SELECT * FROM \"a\\b\"")}) {
        const QueryResult r = RunQuery(*c.Get(), sql);
        EXPECT_EQ(r.code, ZDB_ERROR) << sql;
        EXPECT_TRUE(r.rows.empty()) << sql;
    }
    const QueryResult missing = RunQuery(*c.Get(), "SELECT * FROM nothere");
    EXPECT_EQ(missing.code, ZDB_ERROR);
    EXPECT_EQ(missing.sqlState, "S0002");
}

// A host whose work folder ("$(work)") is one folder.
class DataFolderVariable : public ZfxIniManager {
public:
    explicit DataFolderVariable(std::string folder) : m_folder(std::move(folder)) {}
    String Get(uint16_t key, uint16_t) const override
    {
        // Only KEY_WORK gets an answer, the folder; every other key gets an empty String.
        return key == KEY_WORK ? String(m_folder) : String();
    }

private:
    std::string m_folder;
};

TEST(FileConnection, DsnPathVariablesComeFromTheHost)
{
    TempDir dir;
    dir.Write("a.txt", "x;y\n1;2\n");
    const std::string connect = "TYP=TXT;DSN=$(work)/a.txt";
    {
        // With no host manager set, $(work) cannot be resolved, so the connection fails.
        Connection without(connect);
        EXPECT_EQ(without.Get(), nullptr);
    }
    DataFolderVariable variables(dir.Path());
    ZdbFILEConnection::SetAppIniManager(&variables);
    Connection with(connect);
    // The manager is set through a static call and points at a local, so it is cleared before the
    // ASSERT below, which could return early and leave it set.
    ZdbFILEConnection::SetAppIniManager(nullptr);
    ASSERT_NE(with.Get(), nullptr) << with.Error();
    EXPECT_EQ(Tables(*with.Get()), std::vector<std::string>{"a"});
}

TEST(FileConnection, RelativeDsnIsBesideTheDocument)
{
    // The document and its folder of tables move together; the process's
    // current directory has nothing named like the folder.
    TempDir dir;
    const std::string tables = dir.Path() + "/rel-tables-7f3";
    ASSERT_EQ(mkdir(tables.c_str(), 0700), 0);
    dir.Write("rel-tables-7f3/people.txt", "id;name\n1;Ann\n2;Bo\n");
    const String file = dir.Path() + "/doc.zdb";

    ZdbEnvironmentRef env;
    // The document stores the DSN as given; opening it later resolves the relative folder against
    // the document's own folder.
    ASSERT_TRUE(env->CreateDatabase(file, "Doc", "TYP=TXT;HDR=1;DSN=rel-tables-7f3"))
        << env->aStatus.aMessage;
    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr) << env->aStatus.aMessage;
    String name;
    ASSERT_TRUE(db->GetTableName(name, true));
    EXPECT_EQ(name, "people");
    ZdbCursor* cursor = db->OpenCursor("people", /*type=*/0, ZDB_CURSOR_READONLY);
    ASSERT_NE(cursor, nullptr) << db->Status().aMessage;
    std::vector<std::string> names;
    // Reading starts only if the cursor is not at EOF right after opening; GetValue(2) reads name,
    // the second column, as the expected values show.
    for (bool on = !cursor->IsEOF(); on; on = cursor->Move(ZDB_POS_NEXT, 1)) {
        ZbxValues value;
        cursor->GetValue(2, value);
        names.push_back(value.aString);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bo"}));
    cursor->Delete();
    // The database is released by reference, not deleted.
    db->ReleaseReference();

    // Without a document the same DSN is looked for in the current directory.
    Connection alone("TYP=TXT;HDR=1;DSN=rel-tables-7f3");
    // Resolved against the current directory, the relative folder does not exist, so the
    // connection fails.
    EXPECT_EQ(alone.Get(), nullptr);
}

} // namespace
} // namespace qk::test
