// ZdbSqlScanner: token values, keyword recognition and diagnostics around
// the flex automaton generated from ZdbSqlScanner.l.
//
// Invariants: the automaton reads a private copy of the statement made by
// Initialize, so the caller's text may change during a parse; m_value holds
// the node of the token being returned and is handed out by Zdbyylex, so no
// node is ever shared between the scanner and a tree. After a fatal error
// the scanner keeps answering FATAL_TOKEN until the next Initialize.
#include "dbengine/sql/ZdbSqlScanner.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/sql/ZdbSqlLexer.h"
#include "dbengine/sql/ZdbSqlParser.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace qk {

namespace {

// One entry of the keyword table: the upper-case spelling that Word compares against and the token
// it returns, so two spellings can share one token, as CHAR and CHARACTER do.
struct Keyword {
    std::string_view word; // upper case
    uint16_t token;
};

// Keyword words sorted by spelling for a binary search; CHAR and INT are the
// short forms of CHARACTER and INTEGER. Looking a matched word up here is
// cheaper than one automaton rule per keyword and keeps the tables small.
constexpr std::array KEYWORDS = std::to_array<Keyword>({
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

// Checked at compile time, so a keyword added out of order stops the build instead of making
// lower_bound miss entries; the strict less-than also rejects a spelling listed twice.
constexpr bool KeywordsSorted()
{
    for (size_t i = 1; i < KEYWORDS.size(); ++i) {
        if (!(KEYWORDS[i - 1].word < KEYWORDS[i].word))
            return false;
    }
    return true;
}
static_assert(KeywordsSorted(), "binary search needs KEYWORDS in order");

// Aggregate names are compared in upper case, so "count" matches too; the AMMSC node keeps the
// word as it was written, not the upper-cased key.
constexpr std::string_view AGGREGATES[] = {"AVG", "MIN", "MAX", "SUM", "COUNT"};

// Tokens of the localized keyword list, in list order.
constexpr uint16_t LOCALIZED_TOKENS[] = {307, 263, 308, 331, 290, 305, 272, 261, 262};

// Token numbers that Word, Comparison, Number, Delimited and the error helpers return for tokens
// that are not looked up in KEYWORDS.
constexpr uint16_t TOKEN_AMMSC = 267;
constexpr uint16_t TOKEN_COMPARISON = 264;
constexpr uint16_t TOKEN_PREDICATE = 341;
constexpr uint16_t TOKEN_INVALID_SYMBOL = 342;
constexpr uint16_t TOKEN_NAME = 257;
constexpr uint16_t TOKEN_STRING = 258;
constexpr uint16_t TOKEN_INTNUM = 259;
constexpr uint16_t TOKEN_APPROXNUM = 260;

// The length of the longest spelling in KEYWORDS; it also sizes the upper-case buffer in Word, so
// a longer keyword needs this raised.
constexpr size_t MAX_KEYWORD_LENGTH = 13; // AUTHORIZATION

} // namespace

ZdbSqlScanner::ZdbSqlScanner()
{
    yyscan_t scanner = nullptr;
    // The scanner passes itself as the automaton's extra data, which lets the generated rules call
    // back into Word, Number and the other helpers. If creation fails, m_scanner stays null and
    // Zdbyylex reports the failure.
    if (zdbsqlyylex_init_extra(this, &scanner) == 0)
        m_scanner = scanner;
}

// Delegating first creates the automaton. The given list then fills the optional, so
// LocalizedKeywords never reads the resource text.
ZdbSqlScanner::ZdbSqlScanner(String localizedKeywords) : ZdbSqlScanner()
{
    m_localizedKeywords = std::move(localizedKeywords);
}

const String& ZdbSqlScanner::LocalizedKeywords() const
{
    // The optional is mutable, so this const accessor can load the resource text on first use and
    // reuse it afterwards.
    if (!m_localizedKeywords)
        m_localizedKeywords = String(ZdbResId(LOCALIZED_KEYWORDS_ID));
    return *m_localizedKeywords;
}

ZdbSqlScanner::~ZdbSqlScanner()
{
    // The buffer belongs to the automaton, so it is deleted before the automaton is destroyed.
    ResetAutomaton();
    if (m_scanner)
        zdbsqlyylex_destroy(static_cast<yyscan_t>(m_scanner));
}

void ZdbSqlScanner::ResetAutomaton()
{
    // Clearing m_buffer afterwards means a later Initialize or the destructor never deletes the
    // same buffer twice.
    if (m_buffer && m_scanner)
        zdbsqlyy_delete_buffer(static_cast<YY_BUFFER_STATE>(m_buffer),
                               static_cast<yyscan_t>(m_scanner));
    m_buffer = nullptr;
}

void ZdbSqlScanner::Initialize(const String& statement, bool international)
{
    ResetAutomaton();
    m_status.eCode = ZDB_SUCCESS;
    m_statement = statement;
    m_international = international;
    m_fatal = false;
    // A node left by an interrupted scan is dropped here, so it is never handed out with the first
    // token of the new statement.
    m_value.reset();
    if (m_scanner) {
        m_buffer = zdbsqlyy_scan_bytes(m_statement.data(), static_cast<int>(m_statement.size()),
                                       static_cast<yyscan_t>(m_scanner));
    }
}

int ZdbSqlScanner::Zdbyylex(std::unique_ptr<ZdbSqlParseNode>& value)
{
    // The caller's pointer is cleared first, so tokens without a node (punctuation, end of input,
    // FATAL_TOKEN) leave it null.
    value.reset();
    if (m_fatal)
        return FATAL_TOKEN;
    // Reached when the automaton could not be created or Initialize was never called. Setting
    // m_fatal makes later calls return FATAL_TOKEN without recording the error again.
    if (!m_scanner || !m_buffer) {
        Zdbyyerror("No space for scanner!");
        m_fatal = true;
        return FATAL_TOKEN;
    }
    // The rule actions call the helpers below, which leave the token's node in m_value. Moving it
    // out leaves m_value empty for the next token.
    const int token = zdbsqlyylex(static_cast<yyscan_t>(m_scanner));
    value = std::move(m_value);
    return token;
}

void ZdbSqlScanner::Zdbyyerror(const char* message)
{
    // Each diagnostic overwrites the previous one, so Status holds only the last.
    m_status.Set(ZDB_ERROR, "37000", ZdbStatus::CreateErrorMessage(message, "Zdb SQL Parser"),
                 /*native=*/0, String());
}

int ZdbSqlScanner::Fatal(const char* message)
{
    Zdbyyerror(message);
    m_fatal = true;
    return FATAL_TOKEN;
}

uint16_t ZdbSqlScanner::CheckForIntlKeyword(std::string_view word) const
{
    if (!m_international)
        return 0;
    // Entry i of the ";"-separated list maps to LOCALIZED_TOKENS[i]; for a list "A;B", "b" matches
    // B and yields 263. An empty entry ends the search, so a short list leaves the later keywords
    // English only.
    for (size_t i = 0; i < std::size(LOCALIZED_TOKENS); ++i) {
        const String entry = LocalizedKeywords().GetToken(i, ';');
        if (entry.empty())
            break;
        if (entry.EqualsIgnoreCase(word))
            return LOCALIZED_TOKENS[i];
    }
    return 0;
}

String ZdbSqlScanner::GetInternationalKeywordString(uint16_t token) const
{
    // This is the reverse of CheckForIntlKeyword and ignores m_international, so the caller
    // decides whether localized text is wanted.
    for (size_t i = 0; i < std::size(LOCALIZED_TOKENS); ++i) {
        if (LOCALIZED_TOKENS[i] == token)
            return LocalizedKeywords().GetToken(i, ';');
    }
    return ZdbSqlParser::TokenIDToStr(token);
}

int ZdbSqlScanner::Comparison(const char* text, int length)
{
    m_value =
        std::make_unique<ZdbSqlParseNode>(std::string_view(text, length), SQL_NODE_COMPARISON);
    return TOKEN_COMPARISON;
}

int ZdbSqlScanner::Word(const char* text, int length)
{
    // Words share this length limit with Number and Ignored. Going over it is fatal, so the scan
    // ends.
    if (length >= TOKEN_BUFFER_SIZE)
        return Fatal("Token buffer overflow");
    const std::string_view word(text, static_cast<size_t>(length));

    // Only words no longer than the longest keyword are upper-cased and searched; e.g. "select"
    // becomes "SELECT" and returns 323. Keyword nodes keep no text, only the token.
    if (word.size() <= MAX_KEYWORD_LENGTH) {
        char upper[MAX_KEYWORD_LENGTH];
        std::transform(word.begin(), word.end(), upper, AsciiToUpper);
        const std::string_view key(upper, word.size());
        auto it = std::lower_bound(KEYWORDS.begin(), KEYWORDS.end(), key,
                                   [](const Keyword& k, std::string_view w) { return k.word < w; });
        if (it != KEYWORDS.end() && it->word == key) {
            m_value = std::make_unique<ZdbSqlParseNode>("", SQL_NODE_KEYWORD, it->token);
            return it->token;
        }
        if (std::find(std::begin(AGGREGATES), std::end(AGGREGATES), key) != std::end(AGGREGATES)) {
            m_value = std::make_unique<ZdbSqlParseNode>(word, SQL_NODE_AMMSC);
            return TOKEN_AMMSC;
        }
        // Unlike the keywords, this compares the original word, so "predicate" falls through and
        // becomes a NAME.
        if (word == "PREDICATE") { // capitals only
            m_value = std::make_unique<ZdbSqlParseNode>("", SQL_NODE_KEYWORD, TOKEN_PREDICATE);
            return TOKEN_PREDICATE;
        }
    }
    // Localized keywords are tried after the English ones, so the list cannot turn an English
    // keyword into another token.
    if (const uint16_t token = CheckForIntlKeyword(word)) {
        m_value = std::make_unique<ZdbSqlParseNode>("", SQL_NODE_KEYWORD, token);
        return token;
    }
    m_value = std::make_unique<ZdbSqlParseNode>(word, SQL_NODE_NAME);
    return TOKEN_NAME;
}

int ZdbSqlScanner::Number(const char* text, int length, ZdbSqlNodeType type)
{
    if (length >= TOKEN_BUFFER_SIZE)
        return Fatal("Token buffer overflow");
    // The number's text is kept verbatim; the automaton rule passes the type, and the type picks
    // the token.
    m_value = std::make_unique<ZdbSqlParseNode>(std::string_view(text, length), type);
    return type == SQL_NODE_INTNUM ? TOKEN_INTNUM : TOKEN_APPROXNUM;
}

int ZdbSqlScanner::Delimited(const char* text, int length, ZdbSqlNodeType type)
{
    // text holds the delimiters; doubled delimiters inside stand for one.
    const char delimiter = text[0];
    // The first and last characters are the delimiters. For 'it''s' (length 7), the quote at index
    // 3 is kept and index 4 is skipped, so inner becomes "it's".
    String inner;
    for (int i = 1; i + 1 < length; ++i) {
        inner += text[i];
        if (text[i] == delimiter)
            ++i; // skip the second of the pair
        // This is checked after each appended character. Going past the limit returns an invalid
        // symbol with the unterminated message, and it does not set m_fatal.
        if (inner.size() > MAX_DELIMITED_LENGTH)
            return Unterminated();
    }
    m_value = std::make_unique<ZdbSqlParseNode>(inner, type);
    return type == SQL_NODE_NAME ? TOKEN_NAME : TOKEN_STRING;
}

int ZdbSqlScanner::Unterminated()
{
    // This is not fatal: m_fatal stays unset, so later Zdbyylex calls keep scanning.
    Zdbyyerror("Unterminated name string");
    return TOKEN_INVALID_SYMBOL;
}

int ZdbSqlScanner::InvalidSymbol()
{
    Zdbyyerror("Invalid symbol");
    return TOKEN_INVALID_SYMBOL;
}

int ZdbSqlScanner::Ignored(int length)
{
    // Blank runs and comments make no node; only their length is checked, against the same limit
    // as words.
    return length >= TOKEN_BUFFER_SIZE ? Fatal("Token buffer overflow") : 0;
}

} // namespace qk
