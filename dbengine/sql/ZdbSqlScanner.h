// ZdbSqlScanner: splits one SQL statement into the tokens of the engine's
// dialect and makes the tree node of every token that carries a value.
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "platform/tools/String.h"

#include "dbengine/base/ZdbTextIds.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace qk {

class ZdbSqlScanner {
public:
    // Longest token (identifier, number, blank run, comment) is one less.
    static constexpr int TOKEN_BUFFER_SIZE = 100;
    // Longest text of a delimited name or string literal.
    static constexpr size_t MAX_DELIMITED_LENGTH = 299;
    // Returned by Zdbyylex after a fatal scanner error.
    static constexpr int FATAL_TOKEN = -2;
    // Resource text with the ";"-separated localized keywords.
    static constexpr uint16_t LOCALIZED_KEYWORDS_ID = ZDB_TEXT_KEYWORDS;

    // Localized keywords from the engine's resource text 10041, read when
    // first needed (the engine environment creates its parser, so reading
    // it here would reenter the environment's construction).
    ZdbSqlScanner();
    // Localized keywords from `localizedKeywords`, in the order LIKE, NOT,
    // NULL, TRUE, FALSE, IS, BETWEEN, OR, AND.
    explicit ZdbSqlScanner(String localizedKeywords);
    ~ZdbSqlScanner();
    ZdbSqlScanner(const ZdbSqlScanner&) = delete;
    ZdbSqlScanner& operator=(const ZdbSqlScanner&) = delete;

    // Starts over on `statement`; status back to success.
    void Initialize(const String& statement, bool international);

    // The next token: a token number (257 to 342), a punctuation character,
    // 0 at the end of the input or FATAL_TOKEN. `value` receives the token's
    // node, or null for tokens without one.
    int Zdbyylex(std::unique_ptr<ZdbSqlParseNode>& value);

    // Records a diagnostic in the status record (13, "37000").
    void Zdbyyerror(const char* message);

    // The token of a localized keyword, 0 when `word` is none or the
    // international flag is off.
    [[nodiscard]] uint16_t CheckForIntlKeyword(std::string_view word) const;
    // The localized text of one of the nine localized keywords (possibly
    // empty); the English keyword for any other token.
    [[nodiscard]] String GetInternationalKeywordString(uint16_t token) const;

    [[nodiscard]] const ZdbStatus& Status() const { return m_status; }

    // True when `word` scans as a NAME token without localized keywords: a
    // letter, then letters, digits and "_", shorter than the token buffer,
    // and neither a keyword, an aggregate name nor PREDICATE.
    [[nodiscard]] static bool IsPlainWord(std::string_view word);
    // The same, and no localized keyword either (a NAME in every mode).
    [[nodiscard]] bool IsPlainName(std::string_view word) const;

    // Called by the generated automaton for each matched token.
    int Comparison(const char* text, int length);
    int Word(const char* text, int length);
    int Number(const char* text, int length, ZdbSqlNodeType type);
    int Delimited(const char* text, int length, ZdbSqlNodeType type);
    int Unterminated();
    int InvalidSymbol();
    int Ignored(int length);

private:
    int Fatal(const char* message);
    [[nodiscard]] const String& LocalizedKeywords() const;
    void ResetAutomaton();

    String m_statement;
    mutable std::optional<String> m_localizedKeywords; // loaded on first use
    ZdbStatus m_status;
    void* m_scanner = nullptr;                // the automaton's state (yyscan_t)
    void* m_buffer = nullptr;                 // its input buffer (YY_BUFFER_STATE)
    std::unique_ptr<ZdbSqlParseNode> m_value; // node of the token being returned
    bool m_international = false;
    bool m_fatal = false;
};

} // namespace qk
