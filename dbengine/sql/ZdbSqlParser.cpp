// ZdbSqlParser: the parser facade over the generated driver, and the token
// and rule name services.
//
// Each ParseTree starts a fresh driver run (the driver keeps no state between
// runs) on a freshly initialized scanner. On failure every node built so far
// is freed by the driver's destructors or by the parse context, the status
// holds 13/"37000"/10023 with the statement as context, and the scanner's
// status holds the detailed diagnostic.
#include "dbengine/sql/ZdbSqlParser.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/sql/ZdbSqlGrammar.h"
#include "dbengine/sql/ZdbSqlParseContext.h"
#include "dbengine/sql/ZdbSqlScanner.h"
#include "dbengine/sql/ZdbSqlSymbols.h"

#include <array>
#include <cstring>

namespace qk {

// The grammar declares the token numbers the token table names.
static_assert(ZDB_TOKEN_NAME == 257 && ZDB_TOKEN_COMPARISON == 264 && ZDB_TOKEN_UMINUS == 265);
// A failed assert stops the build rather than letting token lookups map names to the wrong
// numbers.
static_assert(ZDB_TOKEN_ALL == 266 && ZDB_TOKEN_AMMSC == 267 && ZDB_TOKEN_SELECT == 323);
static_assert(ZDB_TOKEN_WORK == 340 && ZDB_TOKEN_PREDICATE == 341 &&
              ZDB_TOKEN_INVALIDSYMBOL == 342);

namespace {

// Word tokens are named with this prefix in the token table: TokenIDToStr strips it and
// StrToTokenID adds it, so "SELECT" becomes "ZDB_TOKEN_SELECT".
constexpr const char* TOKEN_PREFIX = "ZDB_TOKEN_";

// Nonterminal name of each rule kind, in kind order.
constexpr const char* RULE_NAMES[] = {
    "select_statement",
    "table_exp",
    "table_ref_commalist",
    "table_ref",
    "table_name",
    "opt_column_commalist",
    "column_commalist",
    "column_ref_commalist",
    "column_ref",
    "opt_order_by_clause",
    "ordering_spec_commalist",
    "ordering_spec",
    "opt_asc_desc",
    "where_clause",
    "opt_where_clause",
    "search_condition",
    "comparison_predicate",
    "between_predicate",
    "like_predicate",
    "opt_escape",
    "test_for_null",
    "scalar_exp_commalist",
    "scalar_exp",
    "parameter_ref",
    "parameter",
    "function_ref",
    "range_variable",
    "column",
    "delete_statement_positioned",
    "delete_statement_searched",
    "update_statement_positioned",
    "update_statement_searched",
    "assignment_commalist",
    "assignment",
    "values_or_query_spec",
    "insert_statement",
    "insert_atom_commalist",
    "insert_atom",
    "predicate_check",
    "from_clause",
};
// A rule kind added without a name fails the build; the order of the names is not checked.
static_assert(std::size(RULE_NAMES) == ZdbSqlParseNode::RULE_COUNT);

// Rule kind -> nonterminal number, looked up by name once per process.
const std::array<uint16_t, ZdbSqlParseNode::RULE_COUNT>& RuleIds()
{
    // The table is filled on first use; a name the grammar lacks stores 0, the same value RuleID
    // gives for an invalid kind.
    static const auto IDS = [] {
        std::array<uint16_t, ZdbSqlParseNode::RULE_COUNT> table{};
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = ZdbSqlParser::StrToRuleID(RULE_NAMES[i]);
        return table;
    }();
    return IDS;
}

// Only ASCII letters and digits pass, so words such as "<=" or "(" are looked up in their quoted
// form.
bool IsAlphanumeric(std::string_view word)
{
    for (char c : word) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

ZdbSqlParser::ZdbSqlParser() : m_scanner(std::make_unique<ZdbSqlScanner>()) {}

ZdbSqlParser::ZdbSqlParser(const String& localizedKeywords)
    : m_scanner(std::make_unique<ZdbSqlScanner>(localizedKeywords))
{
}

ZdbSqlParser::~ZdbSqlParser() = default;

const ZdbStatus& ZdbSqlParser::ScannerStatus() const
{
    return m_scanner->Status();
}

// Each parse runs on a freshly initialized scanner, so nothing from a previous statement remains.
// The status is reset first, so a success leaves no error from an earlier call.
std::unique_ptr<ZdbSqlParseNode> ZdbSqlParser::ParseTree(const String& statement,
                                                         bool international)
{
    aStatus.eCode = ZDB_SUCCESS;
    m_scanner->Initialize(statement, international);
    ZdbSqlParseContext context(*m_scanner);
    // A zero return with no tree is treated as a failure too; both cases fall through to the same
    // error.
    if (zdbyyparse(context) == 0) {
        if (auto root = context.TakeResult())
            return root;
    }
    const String text = ZdbResId(ZDB_TEXT_SYNTAX_ERROR);
    // The statement text is attached to the status, and the detailed diagnostic stays in the
    // scanner's status.
    aStatus.Set(ZDB_ERROR, "37000", ZdbStatus::CreateErrorMessage(text.c_str(), "Zdb SQL Parser"),
                /*native=*/0, statement);
    return nullptr;
}

bool ZdbSqlParser::IsPlainName(std::string_view word) const
{
    return m_scanner->IsPlainName(word);
}

bool ZdbSqlParser::IsPlainWord(std::string_view word)
{
    return ZdbSqlScanner::IsPlainWord(word);
}

String ZdbSqlParser::TokenIDToStr(uint16_t token, bool international) const
{
    // A localized spelling is used when the scanner has one; an empty result falls back to the
    // token table name.
    if (international) {
        String text = m_scanner->GetInternationalKeywordString(token);
        if (!text.empty())
            return text;
    }
    return TokenIDToStr(token);
}

String ZdbSqlParser::TokenIDToStr(uint16_t token)
{
    // Linear scan that takes the first entry with the number. Names without the prefix, such as
    // quoted punctuation, are returned unchanged, and an unknown number gives an empty string.
    for (const ZdbSqlTokenType& entry : ZdbSqlSymbols::TokenTable()) {
        if (entry.token != token)
            continue;
        std::string_view name(entry.name);
        if (name.starts_with(TOKEN_PREFIX))
            name.remove_prefix(std::strlen(TOKEN_PREFIX));
        return String(name);
    }
    return String();
}

uint16_t ZdbSqlParser::StrToTokenID(std::string_view word)
{
    String name;
    if (IsAlphanumeric(word)) {
        name = TOKEN_PREFIX;
        name += word;
    } else {
        name = "'";
        name += word;
        name += '\'';
    }
    for (const ZdbSqlTokenType& entry : ZdbSqlSymbols::TokenTable()) {
        if (name == entry.name)
            return entry.token;
    }
    return 0;
}

uint16_t ZdbSqlParser::RuleID(ZdbSqlParseNode::Rule kind)
{
    // An out-of-range kind gives 0, the same value a name not found in the grammar gives.
    if (kind < 0 || kind >= ZdbSqlParseNode::RULE_COUNT)
        return 0;
    return RuleIds()[static_cast<size_t>(kind)];
}

String ZdbSqlParser::RuleIDToStr(uint16_t id)
{
    const auto names = ZdbSqlSymbols::NonterminalNames();
    // An id past the end of the name table gives an empty string.
    return id < names.size() ? String(names[id]) : String();
}

uint16_t ZdbSqlParser::StrToRuleID(std::string_view name)
{
    const auto names = ZdbSqlSymbols::NonterminalNames();
    // The search starts at 1, so 0 is only returned for a name that was not found.
    for (uint16_t id = 1; id < names.size(); ++id) {
        if (name == names[id])
            return id;
    }
    return 0;
}

} // namespace qk
