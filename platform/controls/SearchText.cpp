// SearchText: the platform searcher over QRegularExpression (PCRE2).
//
// "\<" and "\>" have no PCRE2 spelling; they become a word boundary with a
// word character after ("\b(?=\w)") or before ("\b(?<=\w)") it. With the
// Unicode option "\w" covers letters of every script, so "größe" is one word.
#include "platform/controls/SearchText.h"

namespace qk {

String SearchText::TranslatePattern(const String& pattern)
{
    String out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            const char n = pattern[i + 1];
            if (n == '<')
                out += "\\b(?=\\w)";
            else if (n == '>')
                out += "\\b(?<=\\w)";
            else {
                out += c;
                out += n;
            }
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

SearchText::SearchText(const SearchParam& param)
{
    QString pattern =
        QString::fromUtf8(param.aSearchText.data(), qsizetype(param.aSearchText.size()));
    if (param.eType == SEARCH_REGEXP) {
        const String translated = TranslatePattern(param.aSearchText);
        pattern = QString::fromUtf8(translated.data(), qsizetype(translated.size()));
    } else {
        pattern = QRegularExpression::escape(pattern);
    }
    if (param.bWordOnly)
        pattern = QStringLiteral("\\b(?:") + pattern + QStringLiteral(")\\b");
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!param.bCaseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    m_regex.setPattern(pattern);
    m_regex.setPatternOptions(options);
    if (m_regex.isValid())
        m_regex.optimize();
}

bool SearchText::SearchFrwrd(const String& text, size_t& start, size_t& end) const
{
    if (!m_regex.isValid())
        return false;
    end = std::min(end, text.size());
    if (start >= end && !(start == 0 && end == 0))
        return false;
    // Offsets are bytes of UTF-8; the engine counts UTF-16 units.
    const QString prefix = QString::fromUtf8(text.data(), qsizetype(start));
    const QString range = QString::fromUtf8(text.data(), qsizetype(end));
    const QRegularExpressionMatch m = m_regex.match(range, prefix.size());
    if (!m.hasMatch())
        return false;
    start = size_t(range.left(m.capturedStart()).toUtf8().size());
    end = size_t(range.left(m.capturedEnd()).toUtf8().size());
    return true;
}

bool SearchText::Matches(const String& text) const
{
    if (!m_regex.isValid())
        return false;
    return m_regex.match(QString::fromUtf8(text.data(), qsizetype(text.size()))).hasMatch();
}

} // namespace qk
