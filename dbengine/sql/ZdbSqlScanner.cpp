// ZdbSqlScanner: token values, keyword recognition and diagnostics around
// the flex automaton generated from ZdbSqlScanner.l.
//
// Invariants: the automaton reads a private copy of the statement made by
// Initialize, so the caller's text may change during a parse; pValue holds
// the node of the token being returned and is handed out by Zdbyylex, so no
// node is ever shared between the scanner and a tree. After a fatal error
// the scanner keeps answering kFatalToken until the next Initialize.
#include "dbengine/sql/ZdbSqlScanner.h"

#include "dbengine/core/ZdbResId.h"
#include "dbengine/sql/ZdbSqlLexer.h"
#include "dbengine/sql/ZdbSqlParser.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace qk {

namespace {

struct Keyword {
    std::string_view aWord; // upper case
    uint16_t nToken;
};

// Keyword words sorted by spelling for a binary search; CHAR and INT are the
// short forms of CHARACTER and INTEGER. Looking a matched word up here is
// cheaper than one automaton rule per keyword and keeps the tables small.
constexpr std::array kKeywords = std::to_array<Keyword>({
    {"ALL", 266},        {"AND", 262},      {"ANY", 268},
    {"AS", 269},         {"ASC", 270},      {"AUTHORIZATION", 271},
    {"BETWEEN", 272},    {"BY", 273},       {"CHAR", 274},
    {"CHARACTER", 274},  {"CHECK", 275},    {"COMMIT", 276},
    {"CONTINUE", 277},   {"CREATE", 278},   {"CURRENT", 279},
    {"CURSOR", 280},     {"DECIMAL", 281},  {"DECLARE", 282},
    {"DEFAULT", 283},    {"DELETE", 284},   {"DESC", 285},
    {"DISTINCT", 286},   {"DOUBLE", 287},   {"ESCAPE", 288},
    {"EXISTS", 289},     {"FALSE", 290},    {"FETCH", 291},
    {"FLOAT", 292},      {"FOR", 293},      {"FOREIGN", 294},
    {"FOUND", 295},      {"FROM", 296},     {"GRANT", 297},
    {"GROUP", 298},      {"HAVING", 299},   {"IN", 300},
    {"INSERT", 302},     {"INT", 303},      {"INTEGER", 303},
    {"INTO", 304},       {"IS", 305},       {"KEY", 306},
    {"LIKE", 307},       {"NOT", 263},      {"NULL", 308},
    {"NUMERIC", 309},    {"OF", 310},       {"ON", 311},
    {"OPTION", 312},     {"OR", 261},       {"ORDER", 313},
    {"PRECISION", 314},  {"PRIMARY", 315},  {"PRIVILEGES", 316},
    {"PROCEDURE", 317},  {"PUBLIC", 318},   {"REAL", 319},
    {"REFERENCES", 320}, {"ROLLBACK", 321}, {"SCHEMA", 322},
    {"SELECT", 323},     {"SET", 324},      {"SMALLINT", 325},
    {"SOME", 326},       {"TABLE", 329},    {"TO", 330},
    {"TRUE", 331},       {"UNION", 332},    {"UNIQUE", 333},
    {"UPDATE", 334},     {"USER", 335},     {"VALUES", 336},
    {"VIEW", 337},       {"WHERE", 338},    {"WITH", 339},
    {"WORK", 340},
});

constexpr bool KeywordsSorted()
{
    for (size_t i = 1; i < kKeywords.size(); ++i) {
        if (!(kKeywords[i - 1].aWord < kKeywords[i].aWord))
            return false;
    }
    return true;
}
static_assert(KeywordsSorted(), "binary search needs kKeywords in order");

constexpr std::string_view kAggregates[] = {"AVG", "MIN", "MAX", "SUM", "COUNT"};

// Tokens of the localized keyword list, in list order.
constexpr uint16_t kLocalizedTokens[] = {307, 263, 308, 331, 290, 305, 272, 261, 262};

constexpr uint16_t kTokenAmmsc = 267;
constexpr uint16_t kTokenComparison = 264;
constexpr uint16_t kTokenPredicate = 341;
constexpr uint16_t kTokenInvalidSymbol = 342;
constexpr uint16_t kTokenName = 257;
constexpr uint16_t kTokenString = 258;
constexpr uint16_t kTokenIntnum = 259;
constexpr uint16_t kTokenApproxnum = 260;

constexpr size_t kMaxKeywordLength = 13; // AUTHORIZATION

} // namespace

ZdbSqlScanner::ZdbSqlScanner()
{
    yyscan_t scanner = nullptr;
    if (zdbsqlyylex_init_extra(this, &scanner) == 0)
        pScanner = scanner;
}

ZdbSqlScanner::ZdbSqlScanner(String localizedKeywords) : ZdbSqlScanner()
{
    aLocalizedKeywords = std::move(localizedKeywords);
}

const String& ZdbSqlScanner::LocalizedKeywords() const
{
    if (!aLocalizedKeywords)
        aLocalizedKeywords = String(ZdbResId(kLocalizedKeywordsId));
    return *aLocalizedKeywords;
}

ZdbSqlScanner::~ZdbSqlScanner()
{
    ResetAutomaton();
    if (pScanner)
        zdbsqlyylex_destroy(static_cast<yyscan_t>(pScanner));
}

void ZdbSqlScanner::ResetAutomaton()
{
    if (pBuffer && pScanner)
        zdbsqlyy_delete_buffer(static_cast<YY_BUFFER_STATE>(pBuffer),
                               static_cast<yyscan_t>(pScanner));
    pBuffer = nullptr;
}

void ZdbSqlScanner::Initialize(const String& statement, bool international)
{
    ResetAutomaton();
    aStatus.eCode = ZDB_SUCCESS;
    aStatement = statement;
    bInternational = international;
    bFatal = false;
    pValue.reset();
    if (pScanner) {
        pBuffer = zdbsqlyy_scan_bytes(aStatement.data(), static_cast<int>(aStatement.size()),
                                      static_cast<yyscan_t>(pScanner));
    }
}

int ZdbSqlScanner::Zdbyylex(std::unique_ptr<ZdbSqlParseNode>& value)
{
    value.reset();
    if (bFatal)
        return kFatalToken;
    if (!pScanner || !pBuffer) {
        Zdbyyerror("No space for scanner!");
        bFatal = true;
        return kFatalToken;
    }
    const int token = zdbsqlyylex(static_cast<yyscan_t>(pScanner));
    value = std::move(pValue);
    return token;
}

void ZdbSqlScanner::Zdbyyerror(const char* message)
{
    aStatus.Set(ZDB_ERROR, "37000", ZdbStatus::CreateErrorMessage(message, "Zdb SQL Parser"),
                /*native=*/0, String());
}

int ZdbSqlScanner::Fatal(const char* message)
{
    Zdbyyerror(message);
    bFatal = true;
    return kFatalToken;
}

uint16_t ZdbSqlScanner::CheckForIntlKeyword(std::string_view word) const
{
    if (!bInternational)
        return 0;
    for (size_t i = 0; i < std::size(kLocalizedTokens); ++i) {
        const String entry = LocalizedKeywords().GetToken(i, ';');
        if (entry.empty())
            break;
        if (entry.EqualsIgnoreCase(word))
            return kLocalizedTokens[i];
    }
    return 0;
}

String ZdbSqlScanner::GetInternationalKeywordString(uint16_t token) const
{
    for (size_t i = 0; i < std::size(kLocalizedTokens); ++i) {
        if (kLocalizedTokens[i] == token)
            return LocalizedKeywords().GetToken(i, ';');
    }
    return ZdbSqlParser::TokenIDToStr(token);
}

int ZdbSqlScanner::Comparison(const char* text, int length)
{
    pValue = std::make_unique<ZdbSqlParseNode>(std::string_view(text, length), SQL_NODE_COMPARISON);
    return kTokenComparison;
}

int ZdbSqlScanner::Word(const char* text, int length)
{
    if (length >= kTokenBufferSize)
        return Fatal("Token buffer overflow");
    const std::string_view word(text, static_cast<size_t>(length));

    if (word.size() <= kMaxKeywordLength) {
        char upper[kMaxKeywordLength];
        std::transform(word.begin(), word.end(), upper, AsciiToUpper);
        const std::string_view key(upper, word.size());
        auto it =
            std::lower_bound(kKeywords.begin(), kKeywords.end(), key,
                             [](const Keyword& k, std::string_view w) { return k.aWord < w; });
        if (it != kKeywords.end() && it->aWord == key) {
            pValue = std::make_unique<ZdbSqlParseNode>("", SQL_NODE_KEYWORD, it->nToken);
            return it->nToken;
        }
        if (std::find(std::begin(kAggregates), std::end(kAggregates), key) !=
            std::end(kAggregates)) {
            pValue = std::make_unique<ZdbSqlParseNode>(word, SQL_NODE_AMMSC);
            return kTokenAmmsc;
        }
        if (word == "PREDICATE") { // capitals only
            pValue = std::make_unique<ZdbSqlParseNode>("", SQL_NODE_KEYWORD, kTokenPredicate);
            return kTokenPredicate;
        }
    }
    if (const uint16_t token = CheckForIntlKeyword(word)) {
        pValue = std::make_unique<ZdbSqlParseNode>("", SQL_NODE_KEYWORD, token);
        return token;
    }
    pValue = std::make_unique<ZdbSqlParseNode>(word, SQL_NODE_NAME);
    return kTokenName;
}

int ZdbSqlScanner::Number(const char* text, int length, ZdbSqlNodeType type)
{
    if (length >= kTokenBufferSize)
        return Fatal("Token buffer overflow");
    pValue = std::make_unique<ZdbSqlParseNode>(std::string_view(text, length), type);
    return type == SQL_NODE_INTNUM ? kTokenIntnum : kTokenApproxnum;
}

int ZdbSqlScanner::Delimited(const char* text, int length, ZdbSqlNodeType type)
{
    // text holds the delimiters; doubled delimiters inside stand for one.
    const char delimiter = text[0];
    String inner;
    for (int i = 1; i + 1 < length; ++i) {
        inner += text[i];
        if (text[i] == delimiter)
            ++i; // skip the second of the pair
        if (inner.size() > kMaxDelimitedLength)
            return Unterminated();
    }
    pValue = std::make_unique<ZdbSqlParseNode>(inner, type);
    return type == SQL_NODE_NAME ? kTokenName : kTokenString;
}

int ZdbSqlScanner::Unterminated()
{
    Zdbyyerror("Unterminated name string");
    return kTokenInvalidSymbol;
}

int ZdbSqlScanner::InvalidSymbol()
{
    Zdbyyerror("Invalid symbol");
    return kTokenInvalidSymbol;
}

int ZdbSqlScanner::Ignored(int length)
{
    return length >= kTokenBufferSize ? Fatal("Token buffer overflow") : 0;
}

} // namespace qk
