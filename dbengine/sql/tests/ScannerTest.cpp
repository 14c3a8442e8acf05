// Token sequences and diagnostics of the SQL scanner.
#include "SqlTestSupport.h"

#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlScanner.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

// The pieces one after the other. Spelled out rather than "text" + string,
// on which GCC 12 gives a false -Wrestrict warning in optimized builds.
std::string Join(std::initializer_list<std::string_view> pieces)
{
    std::string out;
    for (std::string_view piece : pieces)
        out.append(piece);
    return out;
}

// The tokens of `text`, blank-separated: keywords as their word, valued
// tokens as kind:text, punctuation as itself.
std::string Scan(ZdbSqlScanner& scanner, const std::string& text, bool international = false)
{
    scanner.Initialize(text, international);
    std::string out;
    // The guard of 1000 tokens stops the loop if the scanner never returns 0, the end of input.
    for (int guard = 0; guard < 1000; ++guard) {
        std::unique_ptr<ZdbSqlParseNode> node;
        const int token = scanner.Zdbyylex(node);
        if (token == 0)
            break;
        if (!out.empty())
            out += ' ';
        // Scanning stops at the fatal token, since the scanner keeps returning it until
        // Initialize.
        if (token == ZdbSqlScanner::FATAL_TOKEN) {
            out += "FATAL";
            break;
        }
        // Single-character tokens come with no node and are printed as the character itself.
        if (token < 256) {
            EXPECT_EQ(node, nullptr);
            out += static_cast<char>(token);
            continue;
        }
        if (!node) {
            out += ZdbSqlParser::TokenIDToStr(static_cast<uint16_t>(token));
            continue;
        }
        // Prefixes indexed by node type. The kinds with an empty entry print bare text, and the
        // cases show c: for comparisons, n: for names, s: for strings, i: and e: for numbers, and
        // f: for aggregate functions.
        static const char* const PREFIX[] = {
            "", "", "", "", "c:", "n:", "s:", "i:", "e:", "", "f:"};
        if (node->GetNodeType() == SQL_NODE_KEYWORD) {
            // A keyword node carries the same id the scanner returned as the token.
            EXPECT_EQ(node->GetId(), token);
            out += ZdbSqlParser::TokenIDToStr(node->GetId());
        } else {
            out += PREFIX[node->GetNodeType()] + node->GetText();
        }
    }
    return out;
}

struct TokenCase {
    const char* text;
    const char* tokens;
};

TEST(ZdbSqlScanner, TokenSequences)
{
    // Keywords match in any case except PREDICATE, which is a keyword only in upper case.
    // "12.34.56" splits into 12.34 and .56, and "1e" into 1 and the name e. A "--" comment is
    // dropped only when a newline ends it. A string broken by a newline or left open gives
    // INVALIDSYMBOL, and scanning resumes after the break.
    const TokenCase cases[] = {
        {"select Select SELECT", "SELECT SELECT SELECT"},
        {"predicate PREDICATE Predicate", "n:predicate PREDICATE n:Predicate"},
        {"CHAR(10) INT char int", "CHARACTER ( i:10 ) INTEGER CHARACTER INTEGER"},
        {"SELECTX SELECT1 SELECT_ a_1", "n:SELECTX n:SELECT1 n:SELECT_ n:a_1"},
        {"count(*) Avg min MAX sum", "f:count ( * ) f:Avg f:min f:MAX f:sum"},
        {"'it''s' #a##b# #x# `x` \"x\" '' ##", "s:it's n:a#b n:x n:x n:x s: n:"},
        {"\"a\"\"b\" `c``d`", "n:a\"b n:c`d"},
        {"a<>1 a<=b a>=c a=b a<b a>b",
         "n:a c:<> i:1 n:a c:<= n:b n:a c:>= n:c n:a c:= n:b n:a c:< n:b n:a c:> n:b"},
        {"-5 1e 12.34.56 .. 1.5E+3 2e-1 3.",
         "- i:5 i:1 n:e i:12.34 i:.56 . . e:1.5E+3 e:2e-1 i:3."},
        {"( ) * + , - . / : ; ? [ ]", "( ) * + , - . / : ; ? [ ]"},
        {"x -- note\ny", "n:x n:y"},
        {"x -- note", "n:x - - n:note"},
        {"a ;  \t\r\n", "n:a ;"},
        {"'\xff\x80'", "s:\xff\x80"},
        {"a!=1", "n:a INVALIDSYMBOL c:= i:1"},
        {"_a $ @ { ~", "INVALIDSYMBOL n:a INVALIDSYMBOL INVALIDSYMBOL INVALIDSYMBOL INVALIDSYMBOL"},
        {"'abc", "INVALIDSYMBOL"},
        {"'ab\ncd'", "INVALIDSYMBOL n:cd INVALIDSYMBOL"},
        {"\"ab\rc\"", "INVALIDSYMBOL n:c INVALIDSYMBOL"},
        {"'a''", "INVALIDSYMBOL"},
    };
    // One scanner for all cases; Scan re-initializes it for each text.
    ZdbSqlScanner scanner("");
    for (const TokenCase& c : cases)
        EXPECT_EQ(Scan(scanner, c.text), c.tokens) << c.text;
}

TEST(ZdbSqlScanner, NulByteIsAnInvalidSymbol)
{
    ZdbSqlScanner scanner("");
    // The std::string length keeps the embedded NUL, which scans as INVALIDSYMBOL before scanning
    // goes on to b.
    EXPECT_EQ(Scan(scanner, std::string("a\0b", 3)), "n:a INVALIDSYMBOL n:b");
}

TEST(ZdbSqlScanner, Diagnostics)
{
    ZdbSqlScanner scanner("");
    Scan(scanner, "a!=1");
    EXPECT_EQ(scanner.Status().GetCode(), ZDB_ERROR);
    EXPECT_EQ(scanner.Status().aSqlState, "37000");
    EXPECT_EQ(scanner.Status().aMessage, "[Zdb SQL Parser] Invalid symbol");
    EXPECT_EQ(scanner.Status().nNativeError, 0);
    // The scanner leaves the context empty; in the parser's status the context is the statement.
    EXPECT_EQ(scanner.Status().aContext, "");

    Scan(scanner, "x = 'open");
    // An open string quote gives this "name string" message too.
    EXPECT_EQ(scanner.Status().aMessage, "[Zdb SQL Parser] Unterminated name string");

    // Initialize resets the code to success.
    Scan(scanner, "a = 1");
    EXPECT_EQ(scanner.Status().GetCode(), ZDB_SUCCESS);
}

TEST(ZdbSqlScanner, DelimitedTextHoldsAtMost299Characters)
{
    ZdbSqlScanner scanner("");
    const std::string longest(299, 'x');
    EXPECT_EQ(Scan(scanner, "'" + longest + "'"), "s:" + longest);
    EXPECT_EQ(Scan(scanner, "#" + longest + "#"), "n:" + longest);
    // Content of 300 characters does not fit, and the scanner reports it as unterminated.
    EXPECT_EQ(Scan(scanner, "'" + longest + "x'"), "INVALIDSYMBOL");
    EXPECT_EQ(scanner.Status().aMessage, "[Zdb SQL Parser] Unterminated name string");
    // A doubled quote counts once.
    EXPECT_EQ(Scan(scanner, Join({"'", std::string(298, 'x'), "'''"})),
              Join({"s:", std::string(298, 'x'), "'"}));
}

TEST(ZdbSqlScanner, TokensLongerThan99CharactersAreFatal)
{
    struct {
        std::string ok;
        std::string tooLong;
    } cases[] = {
        {Join({"a", std::string(98, 'b')}), Join({"a", std::string(99, 'b')})}, // identifier
        {std::string(99, '7'), std::string(100, '7')},                          // number
        {Join({"x", std::string(99, ' '), "y"}), Join({"x", std::string(100, ' '), "y"})}, // blanks
        {Join({"--", std::string(97, 'c'), "\n"}),
         Join({"--", std::string(98, 'c'), "\n"})}, // comment
    };
    ZdbSqlScanner scanner("");
    for (const auto& c : cases) {
        EXPECT_EQ(Scan(scanner, c.ok).find("FATAL"), std::string::npos) << c.ok;
        EXPECT_EQ(scanner.Status().GetCode(), ZDB_SUCCESS);
        EXPECT_NE(Scan(scanner, c.tooLong).find("FATAL"), std::string::npos) << c.tooLong;
        EXPECT_EQ(scanner.Status().aMessage, "[Zdb SQL Parser] Token buffer overflow");
        // The scanner keeps failing until it is initialized again.
        std::unique_ptr<ZdbSqlParseNode> node;
        EXPECT_EQ(scanner.Zdbyylex(node), ZdbSqlScanner::FATAL_TOKEN);
    }
}

TEST(ZdbSqlScanner, LocalizedKeywords)
{
    ZdbSqlScanner scanner(test::GERMAN_KEYWORDS);
    // Without the flag the localized words, even in upper case, are plain names.
    EXPECT_EQ(Scan(scanner, "a oder b UND nicht c wie d", false),
              "n:a n:oder n:b n:UND n:nicht n:c n:wie n:d");
    EXPECT_EQ(Scan(scanner, "a oder b UND nicht c wie d", true), "n:a OR n:b AND NOT n:c LIKE n:d");
    // English keywords stay keywords with the flag on.
    EXPECT_EQ(Scan(scanner, "a OR b ist null", true), "n:a OR n:b IS NULL");

    // Lookup ignores case, and an English keyword gives 0 here.
    EXPECT_EQ(scanner.CheckForIntlKeyword("Zwischen"), 272);
    EXPECT_EQ(scanner.CheckForIntlKeyword("SELECT"), 0);
    EXPECT_EQ(scanner.GetInternationalKeywordString(263), "NICHT");
    EXPECT_EQ(scanner.GetInternationalKeywordString(262), "UND");
    // A token without a localized word comes back with its English name.
    EXPECT_EQ(scanner.GetInternationalKeywordString(323), "SELECT");
}

TEST(ZdbSqlScanner, EmptyEntryEndsTheLocalizedList)
{
    ZdbSqlScanner scanner("WIE;;NULL;WAHR");
    Scan(scanner, "", true);
    // Entries after the first empty one are ignored, so wahr is not found. For 263 the scanner
    // returns an empty string, whereas the parser's TokenIDToStr falls back to the English
    // keyword.
    EXPECT_EQ(scanner.CheckForIntlKeyword("wie"), 307);
    EXPECT_EQ(scanner.CheckForIntlKeyword("wahr"), 0);
    EXPECT_EQ(scanner.GetInternationalKeywordString(263), "");
}

} // namespace
} // namespace qk
