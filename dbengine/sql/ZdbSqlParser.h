// ZdbSqlParser: turns SQL statements of the engine's dialect into parse
// trees, and names tokens and rules for the code that inspects the trees.
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace qk {

class ZdbSqlScanner;

class QK_EXPORT ZdbSqlParser {
public:
    // Most states on the parse stack; deeper nesting fails to parse.
    static constexpr int STACK_SIZE = 150;

    // Localized keywords from the engine's resource text 10041.
    ZdbSqlParser();
    // Localized keywords from `localizedKeywords` (";"-separated, in the
    // order LIKE, NOT, NULL, TRUE, FALSE, IS, BETWEEN, OR, AND).
    explicit ZdbSqlParser(const String& localizedKeywords);
    ~ZdbSqlParser();
    ZdbSqlParser(const ZdbSqlParser&) = delete;
    ZdbSqlParser& operator=(const ZdbSqlParser&) = delete;

    // The tree of `statement`, owned by the caller, or null after a failure
    // (status 13, "37000", text 10023, the statement as context). With
    // `international`, localized keywords are recognized besides English.
    std::unique_ptr<ZdbSqlParseNode> ParseTree(const String& statement, bool international = false);

    [[nodiscard]] const ZdbStatus& Status() const { return aStatus; }
    // The last diagnostic of the scanner or driver ("Syntax error",
    // "Invalid symbol", ...), for logs and tests.
    [[nodiscard]] const ZdbStatus& ScannerStatus() const;

    // Keyword text of a token; localized for the nine localized keywords
    // when `international` is set (English when the list has no entry).
    [[nodiscard]] String TokenIDToStr(uint16_t token, bool international) const;

    // Name of a token without the "ZDB_TOKEN_" prefix ("SELECT", "'('");
    // empty when no token has the number.
    static String TokenIDToStr(uint16_t token);
    // Token of an exact (case-sensitive) name: "SELECT" 323, "(" 40; 0 if none.
    static uint16_t StrToTokenID(std::string_view word);
    // Nonterminal number of a rule kind; 0 outside the kinds.
    static uint16_t RuleID(ZdbSqlParseNode::Rule kind);
    // Name of nonterminal 0 to 83; empty otherwise.
    static String RuleIDToStr(uint16_t id);
    // Number (1 to 83) of a nonterminal name; 0 when there is none.
    static uint16_t StrToRuleID(std::string_view name);

private:
    ZdbStatus aStatus;
    std::unique_ptr<ZdbSqlScanner> m_scanner;
};

} // namespace qk
