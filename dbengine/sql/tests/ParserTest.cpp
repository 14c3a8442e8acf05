// The parser facade: failure status, nesting and size limits, localized
// keywords and the token and rule name services.
#include "SqlTestSupport.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/sql/ZdbSqlParseContext.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlWriter.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

std::string Nested(int depth)
{
    // depth 2 gives "PREDICATE ((a))".
    return "PREDICATE " + std::string(static_cast<size_t>(depth), '(') + "a" +
           std::string(static_cast<size_t>(depth), ')');
}

// A failed parse fills two statuses. Status carries SQL state 37000, the generic resource text and
// the statement as context, while ScannerStatus keeps the specific reason.
TEST(ZdbSqlParser, FailureReportsTheStatement)
{
    ZdbSqlParser parser("");
    const String statement = "SELECT * FROM";
    EXPECT_EQ(parser.ParseTree(statement), nullptr);
    const ZdbStatus& status = parser.Status();
    EXPECT_EQ(status.GetCode(), ZDB_ERROR);
    EXPECT_EQ(status.aSqlState, "37000");
    const String text = ZdbResId(10023);
    EXPECT_EQ(status.aMessage, ZdbStatus::CreateErrorMessage(text.c_str(), "Zdb SQL Parser"));
    EXPECT_EQ(status.nNativeError, 0);
    EXPECT_EQ(status.aContext, statement);
    EXPECT_EQ(parser.ScannerStatus().aMessage, "[Zdb SQL Parser] Syntax error");

    // The next parse starts afresh.
    auto tree = parser.ParseTree("SELECT * FROM t");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsRule(ZdbSqlParseNode::select_statement));
    EXPECT_EQ(parser.Status().GetCode(), ZDB_SUCCESS);
}

TEST(ZdbSqlParser, NestingIsBoundedByTheStack)
{
    ZdbSqlParser parser("");
    // 146 levels of parentheses fit the parser's stack and 147 do not.
    EXPECT_NE(parser.ParseTree(Nested(146)), nullptr);
    EXPECT_EQ(parser.ParseTree(Nested(147)), nullptr);
    EXPECT_EQ(parser.Status().aSqlState, "37000");
    EXPECT_EQ(parser.ScannerStatus().aMessage, "[Zdb SQL Parser] Parser stack overflow");
    // Far beyond the limit, the parse still ends with null rather than recursing deeper.
    EXPECT_EQ(parser.ParseTree(Nested(5000)), nullptr);
}

TEST(ZdbSqlParser, OperatorCountIsBounded)
{
    // Left-recursive operators build trees the stack does not bound.
    auto chain = [](int operators, const char* op) {
        // chain(n, op) appends n copies of " op a = 1", so chain(2, "OR") is "... WHERE a = 1 OR a
        // = 1 OR a = 1".
        std::string s = "SELECT * FROM t WHERE a = 1";
        for (int i = 0; i < operators; ++i)
            s += std::string(" ") + op + " a = 1";
        return s;
    };
    ZdbSqlParser parser("");
    const int limit = ZdbSqlParseContext::MAX_OPERATORS;
    EXPECT_NE(parser.ParseTree(chain(limit, "OR")), nullptr);
    // The limit counts AND as well as OR: one operator past MAX_OPERATORS fails with the "too
    // long" message.
    EXPECT_EQ(parser.ParseTree(chain(limit + 1, "AND")), nullptr);
    EXPECT_EQ(parser.ScannerStatus().aMessage, "[Zdb SQL Parser] Statement too long");

    std::string sum = "PREDICATE a";
    for (int i = 0; i < 100000; ++i)
        sum += "+a";
    // The chain of 100000 additions fails as well.
    EXPECT_EQ(parser.ParseTree(sum), nullptr);
}

TEST(ZdbSqlParser, TokenBufferOverflowFailsTheParse)
{
    ZdbSqlParser parser("");
    // Without the fatal error the parse would end early and accept.
    EXPECT_EQ(parser.ParseTree("SELECT * FROM t " + std::string(100, 'x')), nullptr);
    EXPECT_EQ(parser.ScannerStatus().aMessage, "[Zdb SQL Parser] Token buffer overflow");
    EXPECT_EQ(parser.Status().GetCode(), ZDB_ERROR);
    // A 100-character name fails and a 99-character one parses, matching the scanner's per-token
    // limit.
    EXPECT_NE(parser.ParseTree("SELECT * FROM t " + std::string(99, 'x')), nullptr);
}

TEST(ZdbSqlParser, LocalizedKeywordsParseLikeEnglish)
{
    ZdbSqlParser parser(test::GERMAN_KEYWORDS);
    auto english = parser.ParseTree(
        "SELECT a FROM t WHERE a LIKE 'x%' AND NOT b IS NULL OR c BETWEEN 1 AND 2");
    // The second argument turns localized keywords on; the localized words are accepted in lower
    // case.
    auto german = parser.ParseTree(
        "SELECT a FROM t WHERE a wie 'x%' und nicht b ist null oder c zwischen 1 und 2", true);
    ASSERT_NE(english, nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_TRUE(*english == *german);
    // Without the flag the words are names.
    EXPECT_EQ(parser.ParseTree("SELECT a FROM t WHERE a wie 'x%'"), nullptr);

    // Written back in the localized form, the text parses into the same tree.
    String text;
    german->ParseNodeToStr(text, ZdbSqlWriter::WithQuote(0, '.', true, &parser));
    // Written with the parser and the international flag, the keywords come out in upper case from
    // the localized list, and the LIKE wildcard % becomes *.
    EXPECT_EQ(text,
              "SELECT a FROM t WHERE a WIE 'x*' UND NICHT b IST NULL ODER c ZWISCHEN 1 UND 2");
    auto again = parser.ParseTree(text, true);
    ASSERT_NE(again, nullptr);
    String english2;
    // Written without the flag, the re-parsed tree gives back English keywords and the % wildcard.
    again->ParseNodeToStr(english2, ZdbSqlWriter::WithQuote(0));
    EXPECT_EQ(english2, "SELECT a FROM t WHERE a LIKE 'x%' AND NOT b IS NULL OR c BETWEEN 1 AND 2");
}

TEST(ZdbSqlParser, TokenNames)
{
    // Lookup matches the exact upper-case token name only, so lower case, prefixed names and the
    // empty string all give 0.
    EXPECT_EQ(ZdbSqlParser::StrToTokenID("SELECT"), 323);
    EXPECT_EQ(ZdbSqlParser::StrToTokenID("("), 40);
    EXPECT_EQ(ZdbSqlParser::StrToTokenID("select"), 0);
    EXPECT_EQ(ZdbSqlParser::StrToTokenID("NAME"), 257);
    EXPECT_EQ(ZdbSqlParser::StrToTokenID("ZDB_TOKEN_SELECT"), 0);
    EXPECT_EQ(ZdbSqlParser::StrToTokenID(""), 0);
    EXPECT_EQ(ZdbSqlParser::TokenIDToStr(263), "NOT");
    // A single-character token's name comes back quoted; 0 and 256 name the end marker and error
    // token, and past the last token the result is empty.
    EXPECT_EQ(ZdbSqlParser::TokenIDToStr(40), "'('");
    EXPECT_EQ(ZdbSqlParser::TokenIDToStr(0), "$end");
    EXPECT_EQ(ZdbSqlParser::TokenIDToStr(256), "error");
    EXPECT_EQ(ZdbSqlParser::TokenIDToStr(342), "INVALIDSYMBOL");
    EXPECT_EQ(ZdbSqlParser::TokenIDToStr(343), "");

    // Every keyword's name leads back to its number.
    for (uint16_t token = 257; token <= 342; ++token)
        EXPECT_EQ(ZdbSqlParser::StrToTokenID(ZdbSqlParser::TokenIDToStr(token)), token);

    ZdbSqlParser german(test::GERMAN_KEYWORDS);
    // The flag chooses the localized word, and a token with no localized word keeps its English
    // name.
    EXPECT_EQ(german.TokenIDToStr(263, true), "NICHT");
    EXPECT_EQ(german.TokenIDToStr(263, false), "NOT");
    EXPECT_EQ(german.TokenIDToStr(323, true), "SELECT");
    // An empty entry falls back to the English keyword.
    ZdbSqlParser partial("WIE");
    EXPECT_EQ(partial.TokenIDToStr(263, true), "NOT");
}

TEST(ZdbSqlParser, RuleNames)
{
    EXPECT_EQ(ZdbSqlParser::RuleID(ZdbSqlParseNode::where_clause), 51);
    // The lookup is repeated so a second call must return the same number.
    EXPECT_EQ(ZdbSqlParser::RuleID(ZdbSqlParseNode::where_clause), 51);
    EXPECT_EQ(ZdbSqlParser::RuleID(ZdbSqlParseNode::select_statement), 36);
    EXPECT_EQ(ZdbSqlParser::RuleID(ZdbSqlParseNode::from_clause), 48);
    // RULE_COUNT is past the last kind and maps to 0, the number $accept also holds.
    EXPECT_EQ(ZdbSqlParser::RuleID(ZdbSqlParseNode::RULE_COUNT), 0);
    EXPECT_EQ(ZdbSqlParser::RuleIDToStr(36), "select_statement");
    EXPECT_EQ(ZdbSqlParser::RuleIDToStr(0), "$accept");
    EXPECT_EQ(ZdbSqlParser::RuleIDToStr(83), "sql_single_statement");
    EXPECT_EQ(ZdbSqlParser::RuleIDToStr(84), "");
    EXPECT_EQ(ZdbSqlParser::StrToRuleID("select_statement"), 36);
    EXPECT_EQ(ZdbSqlParser::StrToRuleID("$accept"), 0);
    // An unknown rule name also gives 0, so 0 cannot tell $accept from a miss.
    EXPECT_EQ(ZdbSqlParser::StrToRuleID("no_such_rule"), 0);
    // Every rule kind names a nonterminal.
    for (int kind = 0; kind < ZdbSqlParseNode::RULE_COUNT; ++kind)
        EXPECT_NE(ZdbSqlParser::RuleID(static_cast<ZdbSqlParseNode::Rule>(kind)), 0) << kind;
}

} // namespace
} // namespace qk
