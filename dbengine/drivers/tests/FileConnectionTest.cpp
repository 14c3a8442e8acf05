// The file connection: DSN as folder, file or pattern; EXT; table listing;
// table names from SQL stay inside the folder.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace qk::test {
namespace {

std::vector<std::string> Tables(ZdbConnection& c)
{
    std::vector<std::string> names;
    String name, remarks;
    for (bool first = true; c.GetTableName(name, remarks, first, ZDB_TABLES); first = false)
        names.push_back(name);
    return names;
}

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
        {"DSN=" + dir.Path(), V{"a", "b"}},
        {"DSN=" + dir.Path() + "/b.txt", V{"a", "b"}},
        {"DSN=" + dir.Path() + "/*.csv", V{"c"}},
        {"EXT=csv;DSN=" + dir.Path(), V{"c"}},
        {"EXT=;DSN=" + dir.Path(), V{"noext"}},
    };
    for (const auto& k : cases) {
        Connection c("TYP=TXT;" + k.connect);
        ASSERT_NE(c.Get(), nullptr) << k.connect << c.Error();
        EXPECT_EQ(Tables(*c.Get()), k.tables) << k.connect;
        String name, remarks;
        EXPECT_FALSE(c->GetTableName(name, remarks, true, ZDB_VIEWS));
    }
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
    for (const std::string& sql : {std::string("SELECT * FROM \"../secret\""), "SELECT * FROM \"" + outer.Path() + "/secret\"",
                                  std::string("SELECT * FROM \"\""), std::string("SELECT * FROM \"..\""),
                                  std::string("SELECT * FROM \"a\\b\"")}) {
        const QueryResult r = RunQuery(*c.Get(), sql);
        EXPECT_EQ(r.eCode, ZDB_ERROR) << sql;
        EXPECT_TRUE(r.aRows.empty()) << sql;
    }
    const QueryResult missing = RunQuery(*c.Get(), "SELECT * FROM nothere");
    EXPECT_EQ(missing.eCode, ZDB_ERROR);
    EXPECT_EQ(missing.aSqlState, "S0002");
}

} // namespace
} // namespace qk::test
