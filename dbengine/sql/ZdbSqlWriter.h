// ZdbSqlWriter: writes a parse tree back as SQL text with a target's name
// quoting and, optionally, the localized keywords and wildcards.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <functional>

namespace qk {

class ZdbSqlParseNode;
class ZdbSqlParser;
class ZdbSqlTarget;

class QK_EXPORT ZdbSqlWriter {
public:
    // Turns a name into its quoted form for the target.
    using QuoteName = std::function<String(const String&)>;

    // `catalogSeparator` is the target's qualifier separator; keywords come
    // from `parser` (localized with `international`), English without one.
    ZdbSqlWriter(QuoteName quoteName, char catalogSeparator, bool international,
                 const ZdbSqlParser* parser);
    // Names enclosed in `quote` with inner quotes doubled; 0 leaves names
    // as they are.
    static ZdbSqlWriter WithQuote(char quote, char catalogSeparator = '.',
                                  bool international = false, const ZdbSqlParser* parser = nullptr);
    // Quoting, separator and parser of a target (a connection); the writer
    // refers to the target, which must outlive it.
    static ZdbSqlWriter ForTarget(const ZdbSqlTarget& target, bool international);

    // Appends the SQL text of the subtree to `out`.
    void Write(String& out, const ZdbSqlParseNode& node) const;
    // The same for a like_predicate node, translating the pattern's wildcards.
    void WriteLike(String& out, const ZdbSqlParseNode& node) const;

    // `text` in single quotes, inner single quotes doubled.
    static String QuoteString(const String& text);

private:
    void WriteParameter(String& out, const ZdbSqlParseNode& node) const;
    void BlankUnlessSeparator(String& out) const;
    [[nodiscard]] bool EndsWithSeparator(const String& out) const;

    QuoteName m_quoteName;
    char m_catalogSeparator;
    bool m_international;
    const ZdbSqlParser* m_parser; // not owned; may be null
};

} // namespace qk
