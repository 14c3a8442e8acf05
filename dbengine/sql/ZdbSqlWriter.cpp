// ZdbSqlWriter: SQL text from a parse tree.
//
// Spacing rules, applied while appending: a leaf is preceded by one blank
// when the output is not empty, except that names, numbers, comparisons,
// punctuation and aggregate names get no blank after a separator (blank,
// "." or the catalog separator) and "." never gets one. Keywords and strings
// always get the blank. Comma lists write "," between their elements with no
// blank before it. Parsing the written text gives a tree equal to the one
// written, except that LIKE wildcards are translated between the English
// ("%", "_") and the localized ("*", "?") form.
#include "dbengine/sql/ZdbSqlWriter.h"

#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlTarget.h"

namespace qk {

ZdbSqlWriter::ZdbSqlWriter(QuoteName quoteName, char catalogSeparator, bool international,
                           const ZdbSqlParser* parser)
    : m_quoteName(std::move(quoteName)), m_catalogSeparator(catalogSeparator),
      m_international(international), m_parser(parser)
{
}

ZdbSqlWriter ZdbSqlWriter::WithQuote(char quote, char catalogSeparator, bool international,
                                     const ZdbSqlParser* parser)
{
    QuoteName quoteName = [quote](const String& name) {
        if (quote == 0)
            return name;
        String out(1, quote);
        for (char c : name) {
            out += c;
            if (c == quote)
                out += c;
        }
        out += quote;
        return out;
    };
    return ZdbSqlWriter(std::move(quoteName), catalogSeparator, international, parser);
}

ZdbSqlWriter ZdbSqlWriter::ForTarget(const ZdbSqlTarget& target, bool international)
{
    QuoteName quoteName = [&target](const String& name) {
        return target.IdentifierQuotation(name);
    };
    return ZdbSqlWriter(std::move(quoteName), target.GetCatalogSeparator(), international,
                        target.SqlParser());
}

String ZdbSqlWriter::QuoteString(const String& text)
{
    String out("'");
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += c;
    }
    out += '\'';
    return out;
}

bool ZdbSqlWriter::EndsWithSeparator(const String& out) const
{
    if (out.empty())
        return false;
    const char last = out.back();
    return last == ' ' || last == '.' || (m_catalogSeparator != 0 && last == m_catalogSeparator);
}

void ZdbSqlWriter::BlankUnlessSeparator(String& out) const
{
    if (!out.empty() && !EndsWithSeparator(out))
        out += ' ';
}

void ZdbSqlWriter::WriteParameter(String& out, const ZdbSqlParseNode& node) const
{
    // ":" NAME and "[" NAME "]" are written without blanks or quoting.
    Write(out, *node.GetChild(0));
    for (size_t i = 1; i < node.Count(); ++i)
        out += node.GetChild(i)->GetText();
}

void ZdbSqlWriter::Write(String& out, const ZdbSqlParseNode& node) const
{
    switch (node.GetNodeType()) {
    case SQL_NODE_RULE:
    case SQL_NODE_LISTRULE:
    case SQL_NODE_COMMALISTRULE: {
        if (node.Count() == 0)
            return;
        if (node.IsRule(ZdbSqlParseNode::parameter)) {
            WriteParameter(out, node);
            return;
        }
        if (node.IsRule(ZdbSqlParseNode::like_predicate)) {
            WriteLike(out, node);
            return;
        }
        const bool commas = node.GetNodeType() == SQL_NODE_COMMALISTRULE;
        for (size_t i = 0; i < node.Count(); ++i) {
            Write(out, *node.GetChild(i));
            if (commas && i + 1 < node.Count())
                out += ',';
        }
        return;
    }
    case SQL_NODE_KEYWORD: {
        String keyword = m_parser ? m_parser->TokenIDToStr(node.GetId(), m_international)
                                  : ZdbSqlParser::TokenIDToStr(node.GetId());
        if (!out.empty())
            out += ' ';
        out += keyword;
        return;
    }
    case SQL_NODE_NAME:
        BlankUnlessSeparator(out);
        out += m_quoteName ? m_quoteName(node.GetText()) : node.GetText();
        return;
    case SQL_NODE_STRING:
        if (!out.empty())
            out += ' ';
        out += QuoteString(node.GetText());
        return;
    case SQL_NODE_COMPARISON:
    case SQL_NODE_INTNUM:
    case SQL_NODE_APPROXNUM:
    case SQL_NODE_PUNCTUATION:
    case SQL_NODE_AMMSC:
        if (node.GetText() != ".")
            BlankUnlessSeparator(out);
        out += node.GetText();
        return;
    }
}

void ZdbSqlWriter::WriteLike(String& out, const ZdbSqlParseNode& node) const
{
    // operand [NOT] LIKE pattern escape-clause
    const size_t count = node.Count();
    if (count != 4 && count != 5) {
        for (size_t i = 0; i < count; ++i)
            Write(out, *node.GetChild(i));
        return;
    }
    const size_t patternIndex = count - 2;
    for (size_t i = 0; i < patternIndex; ++i)
        Write(out, *node.GetChild(i));

    const ZdbSqlParseNode& pattern = *node.GetChild(patternIndex);
    const ZdbSqlParseNode& escapeClause = *node.GetChild(count - 1);
    if (pattern.GetNodeType() != SQL_NODE_STRING) {
        // A parameter, number or keyword pattern has no wildcards to
        // translate; it is written as any other operand.
        Write(out, pattern);
        Write(out, escapeClause);
        return;
    }

    char escape = 0;
    if (escapeClause.Count() > 1 && !escapeClause.GetChild(1)->GetText().empty())
        escape = escapeClause.GetChild(1)->GetText()[0];

    String translated = pattern.GetText();
    for (size_t i = 0; i < translated.size(); ++i) {
        if (escape != 0 && i > 0 && pattern.GetText()[i - 1] == escape)
            continue;
        char& c = translated[i];
        if (m_international) {
            if (c == '%')
                c = '*';
            else if (c == '_')
                c = '?';
        } else {
            if (c == '*')
                c = '%';
            else if (c == '?')
                c = '_';
        }
    }
    out += ' ';
    out += QuoteString(translated);
    Write(out, escapeClause);
}

} // namespace qk
