// Parse tree nodes: copies, search, parameter lists, the debug dump and the
// SQL text written back from trees.
#include "SqlTestSupport.h"

#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlWriter.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

// Parses with one shared parser that has an empty localized keyword list. On a failed parse the
// EXPECT reports the statement and the scanner's detail message, and the caller still gets null.
std::unique_ptr<ZdbSqlParseNode> Parse(const std::string& statement)
{
    // Static, so every test in this file reuses one parser. Each ParseTree call starts afresh, and
    // each returned tree is owned only by the caller's unique_ptr.
    static ZdbSqlParser parser("");
    auto tree = parser.ParseTree(statement);
    EXPECT_NE(tree, nullptr) << statement << ": " << parser.ScannerStatus().aMessage;
    return tree;
}

// Recursive walk down to the leaves that checks each child's parent pointer leads back to the node
// holding it. Copies and assignments must relink these pointers, so the tests run it after both.
void ExpectParentsConsistent(const ZdbSqlParseNode& node)
{
    for (size_t i = 0; i < node.Count(); ++i) {
        EXPECT_EQ(node.GetChild(i)->GetParent(), &node);
        ExpectParentsConsistent(*node.GetChild(i));
    }
}

TEST(ZdbSqlParseNode, CopiesAreDeepAndEqual)
{
    auto tree = Parse("SELECT a, t.b FROM t WHERE a = :x ORDER BY b");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetParent(), nullptr);
    ExpectParentsConsistent(*tree);

    // Child 3 of a SELECT tree is the table expression. Copying it gives a detached node with no
    // parent whose children point at the copy, while equality still holds because it compares
    // structure, not identity.
    ZdbSqlParseNode copy(*tree->GetChild(3));
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_TRUE(copy == *tree->GetChild(3));
    ExpectParentsConsistent(copy);
    // Equality looks at token text too: the same statement parsed twice compares equal, but
    // renaming the parameter from :x to :y breaks it.
    EXPECT_TRUE(*Parse("SELECT a, t.b FROM t WHERE a = :x ORDER BY b") == *tree);
    EXPECT_FALSE(*Parse("SELECT a, t.b FROM t WHERE a = :y ORDER BY b") == *tree);

    // Assignment keeps the target's parent and replaces its subtree.
    ZdbSqlParseNode* where = tree->GetChild(3)->GetChild(1);
    *where = *Parse("SELECT * FROM t WHERE b > 2")->GetChild(3)->GetChild(1);
    // The WHERE subtree is replaced in place, so the node keeps its slot under the table
    // expression and its old parent pointer.
    EXPECT_EQ(where->GetParent(), tree->GetChild(3));
    EXPECT_TRUE(*tree == *Parse("SELECT a, t.b FROM t WHERE b > 2 ORDER BY b"));
    ExpectParentsConsistent(*tree);

    // Assigning a node its own descendant or itself.
    ZdbSqlParseNode* tableExp = tree->GetChild(3);
    *tableExp = *tableExp;
    *tableExp = *tableExp->GetChild(1);
    // The source lives inside the subtree being overwritten, so the assignment has to copy it
    // before dropping the old children. Otherwise it would read freed nodes instead of turning the
    // table expression into a where_clause.
    EXPECT_TRUE(tableExp->IsRule(ZdbSqlParseNode::where_clause));
    ExpectParentsConsistent(*tree);
}

TEST(ZdbSqlParseNode, FindRuleSearchesInPreOrder)
{
    auto without = Parse("SELECT a FROM t");
    // A statement without WHERE has no where_clause node, but it still has an opt_where_clause
    // with zero children, as the next lines show.
    EXPECT_EQ(without->FindRule(ZdbSqlParseNode::where_clause), nullptr);
    const ZdbSqlParseNode* empty = without->FindRule(ZdbSqlParseNode::opt_where_clause);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count(), 0u);

    auto nested = Parse("SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.b = 2) AND c = 3");
    const ZdbSqlParseNode* first = nested->FindRule(ZdbSqlParseNode::comparison_predicate);
    ASSERT_NE(first, nullptr);
    // Pre-order puts the EXISTS subquery's comparison ahead of the later "c = 3", so FindRule
    // returns u.b = 2; Dump writes names quoted.
    EXPECT_EQ(test::Dump(*first), "comparison_predicate(column_ref(\"u\" . \"b\") = 2)");
    // The search starts at the node itself, so the root is its own first match.
    EXPECT_EQ(nested->FindRule(ZdbSqlParseNode::select_statement), nested.get());
}

// FindParameter fills two semicolon-terminated lists, one entry per parameter it reports. A named
// parameter gives its name without the marker (:x gives x, [y] gives y), and "?" gives "?". The
// second case shows a parameter compared with a literal still gets an entry, with an empty column
// name.
TEST(ZdbSqlParseNode, FindParameter)
{
    struct {
        const char* statement;
        const char* names;
        const char* types;
    } cases[] = {
        {"SELECT * FROM t WHERE a = :x AND b LIKE ?", "a;b;", "x;?;"},
        {"SELECT * FROM t WHERE t.b = [y] OR 5 < ?", "t.b;;", "y;?;"},
        {"SELECT * FROM t WHERE a + ? = 1 AND 'x' LIKE ?", "", ""}, // nested / not a column
        {"UPDATE t SET a = ? WHERE b = :p", "b;", "p;"},
        // A comparison's operands are not searched further.
        {"SELECT * FROM t WHERE b = (SELECT c FROM u WHERE d = :p)", "", ""},
    };
    for (const auto& c : cases) {
        String names, types;
        // The temporary unique_ptr lives until the end of the full expression, so the tree
        // outlives the FindParameter call.
        Parse(c.statement)->FindParameter(names, types);
        EXPECT_EQ(names, c.names) << c.statement;
        EXPECT_EQ(types, c.types) << c.statement;
    }
}

TEST(ZdbSqlParseNode, ShowParseTree)
{
    String out;
    // The second argument is the starting depth. Each level down adds one tab, rule lines show the
    // rule number and name, and leaves show their kind label and text.
    Parse("DELETE FROM t WHERE a.b = 'x'")->ShowParseTree(out, 1);
    EXPECT_EQ(out, "\tRULE_ID:\t 29(delete_statement_searched)\n"
                   "\t\tSQL_KEYWORD:\tDELETE\n"
                   "\t\tSQL_KEYWORD:\tFROM\n"
                   "\t\tRULE_ID:\t 74(table_name)\n"
                   "\t\t\tSQL_NAME:\t\"t\"\n"
                   "\t\tRULE_ID:\t 51(where_clause)\n"
                   "\t\t\tSQL_KEYWORD:\tWHERE\n"
                   "\t\t\tRULE_ID:\t 57(comparison_predicate)\n"
                   "\t\t\t\tRULE_ID:\t 75(column_ref)\n"
                   "\t\t\t\t\tSQL_NAME:\t\"a\"\n"
                   "\t\t\t\t\tSQL_PUNCTUATION:\t.\n"
                   "\t\t\t\t\tSQL_NAME:\t\"b\"\n"
                   "\t\t\t\tSQL_COMPARISON:\t=\n"
                   "\t\t\t\tSQL_STRING:\t'x'\n");
    // Cleared so the second expectation sees only the second dump.
    out.clear();
    // Only the select list (child 2) is dumped, at depth 0, so nothing from the WHERE clause
    // appears.
    Parse("SELECT COUNT(*) FROM t WHERE a = 1.5 OR b = 2e3")->GetChild(2)->ShowParseTree(out);
    EXPECT_EQ(out, "RULE_ID:\t 69(scalar_exp_commalist)\n"
                   "\tRULE_ID:\t 72(function_ref)\n"
                   "\t\tSQL_AMMSC:\tCOUNT\n"
                   "\t\tSQL_PUNCTUATION:\t(\n"
                   "\t\tSQL_PUNCTUATION:\t*\n"
                   "\t\tSQL_PUNCTUATION:\t)\n");
}

// A quote of 0 writes names bare; any other character quotes every name and doubles that character
// inside it, as `a``b` shows. Tokens are written blank-separated except around the name separator
// and before commas. The writer puts "=" in an UPDATE assignment whatever operator was scanned,
// and spells INT as INTEGER.
TEST(ZdbSqlParseNode, WrittenText)
{
    struct {
        char quote;
        char separator;
        const char* statement;
        const char* text;
    } cases[] = {
        {'"', '.', "SELECT a,t.b FROM t WHERE a=1",
         "SELECT \"a\", \"t\".\"b\" FROM \"t\" WHERE \"a\" = 1"},
        {0, '.', "SELECT COUNT(*) FROM t WHERE -x > :p AND y = [q] OR z = ?",
         "SELECT COUNT ( * ) FROM t WHERE - x > :p AND y = [q] OR z = ?"},
        {'`', '.', "SELECT `a``b`, \"c\" FROM t", "SELECT `a``b`, `c` FROM `t`"},
        {0, ':', "SELECT a FROM p:q.r", "SELECT a FROM p :q.r"},
        {0, '.', "INSERT INTO t VALUES ('it''s', NULL, 1e5)",
         "INSERT INTO t VALUES ( 'it''s', NULL, 1e5 )"},
        {0, '.', "UPDATE t SET a < 5", "UPDATE t SET a = 5"},
        {0, '.', "SELECT a FROM t ORDER BY a DESC, 2", "SELECT a FROM t ORDER BY a DESC, 2"},
        {0, '.', "CREATE TABLE t (a INT NOT NULL DEFAULT 0)",
         "CREATE TABLE t ( a INTEGER NOT NULL DEFAULT 0 )"},
    };
    for (const auto& c : cases) {
        String out;
        // A fresh writer per case, built from the case's quote and separator characters.
        Parse(c.statement)->ParseNodeToStr(out, ZdbSqlWriter::WithQuote(c.quote, c.separator));
        EXPECT_EQ(out, c.text) << c.statement;
    }

    // Output is appended; an empty optional clause writes nothing.
    String out = "X";
    // Child 1 of the table expression is the empty opt_where_clause here.
    Parse("SELECT a FROM t")
        ->GetChild(3)
        ->GetChild(1)
        ->ParseNodeToStr(out, ZdbSqlWriter::WithQuote(0));
    EXPECT_EQ(out, "X");
}

// International writing turns % into * and _ into ?, and the other direction turns * into % and ?
// into _. A character right after the ESCAPE character stays as written. With ESCAPE 'a', the
// pattern a%_b keeps the escaped % and maps only _ into ?, giving a%?b. Parameters and numbers are
// written unchanged.
TEST(ZdbSqlParseNode, LikePatternWildcards)
{
    struct {
        const char* predicate;
        bool international;
        const char* text;
    } cases[] = {
        {"a LIKE 'a\\%b%' ESCAPE '\\'", true, "a LIKE 'a\\%b*' ESCAPE '\\'"},
        {"a LIKE 'a%_b' ESCAPE 'a'", true, "a LIKE 'a%?b' ESCAPE 'a'"},
        {"a LIKE '%a_'", true, "a LIKE '*a?'"},
        {"a NOT LIKE 'x*y?'", false, "a NOT LIKE 'x%y_'"},
        {"a LIKE 'x!*' ESCAPE '!'", false, "a LIKE 'x!*' ESCAPE '!'"},
        {"a LIKE 'it''s%'", false, "a LIKE 'it''s%'"},
        {"a LIKE ?", false, "a LIKE ?"},
        {"a LIKE :p ESCAPE '!'", false, "a LIKE :p ESCAPE '!'"},
        {"a NOT LIKE 12", false, "a NOT LIKE 12"},
    };
    // The localized list matters only for the last check below; WriteLike is called without this
    // parser.
    ZdbSqlParser parser("WIE;NICHT");
    for (const auto& c : cases) {
        auto tree = Parse(std::string("SELECT * FROM t WHERE ") + c.predicate);
        const ZdbSqlParseNode* like = tree->FindRule(ZdbSqlParseNode::like_predicate);
        ASSERT_NE(like, nullptr);
        String out;
        // With no parser passed, the international flag changes only the wildcards, so the
        // keywords stay English.
        ZdbSqlWriter::WithQuote(0, '.', c.international).WriteLike(out, *like);
        EXPECT_EQ(out, c.text) << c.predicate;
    }
    // With a parser, the international form also localizes the keywords.
    String out;
    auto tree = Parse("SELECT * FROM t WHERE a NOT LIKE 'x%'");
    tree->ParseNodeToStr(out, ZdbSqlWriter::WithQuote(0, '.', true, &parser));
    // Given the parser, NOT and LIKE are written with the parser's localized words, and % becomes
    // *.
    EXPECT_EQ(out, "SELECT * FROM t WHERE a NICHT WIE 'x*'");
}

} // namespace
} // namespace qk
