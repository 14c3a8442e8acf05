// The statement corpus: trees of accepted statements, diagnostics of
// rejected ones, regeneration round trips and sqlite3 on the written text.
#include "SqlTestSupport.h"

#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlWriter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qk {
namespace {

// An in-memory sqlite3 database holding the tables the corpus refers to.
class SqlitePeer {
public:
    SqlitePeer()
    {
        sqlite3_open(":memory:", &m_db);
        for (const char* table : {"t", "u"}) {
            const std::string sql = std::string("CREATE TABLE ") + table + " (a, b, c, d)";
            sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
        }
    }
    ~SqlitePeer() { sqlite3_close(m_db); }

    // Empty when sqlite3 prepares the text, else its message.
    std::string Prepare(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(m_db));
    }

private:
    sqlite3* m_db = nullptr;
};

TEST(ZdbSqlCorpus, StatementsParseIntoTheirTrees)
{
    const auto cases = test::ReadCorpus(QK_TEST_SRC_DIR "/tests/data/statements.test");
    ASSERT_GT(cases.size(), 40u);
    ZdbSqlParser parser("");
    SqlitePeer sqlite;
    const ZdbSqlWriter writer = ZdbSqlWriter::WithQuote('"');
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.statement);
        auto tree = parser.ParseTree(c.statement);
        if (!c.accept) {
            EXPECT_EQ(tree, nullptr);
            EXPECT_EQ(parser.ScannerStatus().aMessage, "[Zdb SQL Parser] " + c.expected);
            continue;
        }
        ASSERT_NE(tree, nullptr) << parser.ScannerStatus().aMessage;
        EXPECT_EQ(test::Dump(*tree), c.expected);

        // Written back with quoted names, the text parses into an equal tree.
        // A PREDICATE tree leaves the keyword out; a like_check (pattern
        // written as a name) comes back as a like_predicate.
        String text;
        tree->ParseNodeToStr(text, writer);
        if (tree->GetId() == ZdbSqlParser::StrToRuleID("like_check"))
            continue;
        const bool predicate = c.statement.rfind("PREDICATE", 0) == 0;
        auto again = parser.ParseTree(predicate ? "PREDICATE " + text : text);
        ASSERT_NE(again, nullptr) << text;
        EXPECT_TRUE(*again == *tree) << text << "\n" << test::Dump(*again);

        if (c.sqlite) {
            EXPECT_EQ(sqlite.Prepare(text), "") << text;
        }
    }
}

TEST(ZdbSqlCorpus, EveryPrefixParsesOrFailsCleanly)
{
    // Each prefix stops the parse at another point with another set of
    // half-built nodes on the stack; LeakSanitizer checks they are freed.
    const auto cases = test::ReadCorpus(QK_TEST_SRC_DIR "/tests/data/statements.test");
    ASSERT_GT(cases.size(), 40u);
    ZdbSqlParser parser("");
    for (const auto& c : cases) {
        for (size_t n = 0; n < c.statement.size(); ++n) {
            auto tree = parser.ParseTree(c.statement.substr(0, n));
            if (!tree) {
                EXPECT_EQ(parser.Status().GetCode(), ZDB_ERROR);
            }
        }
    }
}

} // namespace
} // namespace qk
