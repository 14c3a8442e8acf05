// HTMLParser: a forgiving HTML tokenizer over an in-memory copy of its input.
//
// The input is read once, converted to UTF-8 and lexed from m_pos. Every
// lexing step consumes at least one byte or returns 0 at the end, so the
// token loop always terminates; no step recurses, so nesting depth in the
// input costs nothing. Invariants:
//   1. m_pos <= m_data.size().
//   2. m_pendingToken is HTML_NEWPARA or HTML_NONBREAKSPACE (or 0); it is
//      returned before anything else is lexed.
//   3. m_rawEnd is set only between a SCRIPT or STYLE start tag and the
//      next lexing step that finds its end tag (or the end of input).
#include "platform/controls/HTMLParser.h"

#include "platform/controls/HTMLEntities.h"
#include "platform/tools/Assert.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/String.h"

#include <algorithm>

namespace qk {

namespace {

constexpr size_t READ_CHUNK = 64 * 1024;
constexpr size_t MAX_ENTITY_NAME = 32;
constexpr size_t MAX_OPTIONS = 256;

bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isNameChar(char c)
{
    return isAsciiAlpha(c) || isAsciiDigit(c) || c == '-' || c == '_' || c == ':' || c == '.';
}

// Whether the page's head declares UTF-8 (<meta charset="utf-8"> or the
// http-equiv form "...; charset=utf-8"): looked for where browsers look, in
// the first 1024 bytes.
bool declaresUtf8(std::string_view raw)
{
    const String head = AsciiLower(raw.substr(0, 1024));
    for (size_t at = head.find("<meta"); at != String::npos; at = head.find("<meta", at + 5)) {
        const size_t end = head.find('>', at);
        const std::string_view tag = std::string_view(head).substr(at, end - at);
        size_t cs = tag.find("charset");
        if (cs == std::string_view::npos)
            continue;
        cs += 7;
        while (cs < tag.size() &&
               (isSpace(tag[cs]) || tag[cs] == '=' || tag[cs] == '"' || tag[cs] == '\''))
            ++cs;
        const std::string_view value = tag.substr(cs);
        return value.starts_with("utf-8") || value.starts_with("utf8");
    }
    return false;
}

} // namespace

int LookupHtmlTag(std::string_view name)
{
    struct Entry {
        const char* name;
        int id;
    };
    // Grouped by length so a lookup compares only names of the same length.
    static constexpr Entry TAGS[] = {
        {"a", HTML_ANCHOR_ON},        {"b", HTML_BOLD_ON},
        {"i", HTML_ITALIC_ON},        {"p", HTML_PARABREAK_ON},
        {"s", HTML_STRIKETHROUGH_ON}, {"u", HTML_UNDERLINE_ON},
        {"br", HTML_LINEBREAK},       {"dd", HTML_DD_ON},
        {"dl", HTML_DEFLIST_ON},      {"dt", HTML_DT_ON},
        {"h1", HTML_HEAD1_ON},        {"h2", HTML_HEAD2_ON},
        {"h3", HTML_HEAD3_ON},        {"h4", HTML_HEAD4_ON},
        {"h5", HTML_HEAD5_ON},        {"h6", HTML_HEAD6_ON},
        {"hr", HTML_HORZRULE},        {"li", HTML_LISTITEM_ON},
        {"ol", HTML_ORDERLIST_ON},    {"td", HTML_TABLEDATA_ON},
        {"th", HTML_TABLEHEADER_ON},  {"tr", HTML_TABLEROW_ON},
        {"ul", HTML_UNORDERLIST_ON},  {"col", HTML_COL},
        {"div", HTML_DIVISION_ON},    {"img", HTML_IMAGE},
        {"map", HTML_MAP_ON},         {"pre", HTML_PREFORMTXT_ON},
        {"area", HTML_AREA},          {"base", HTML_BASE},
        {"body", HTML_BODY_ON},       {"font", HTML_FONT_ON},
        {"head", HTML_HEAD_ON},       {"html", HTML_HTML_ON},
        {"link", HTML_LINK},          {"meta", HTML_META},
        {"span", HTML_SPAN_ON},       {"table", HTML_TABLE_ON},
        {"title", HTML_TITLE_ON},     {"style", HTML_STYLE_ON},
        {"center", HTML_CENTER_ON},   {"script", HTML_SCRIPT_ON},
        {"strike", HTML_STRIKE_ON},   {"colgroup", HTML_COLGROUP_ON},
    };
    for (const auto& t : TAGS)
        if (AsciiEqualsIgnoreCase(name, t.name))
            return t.id;
    return HTML_TOKEN_NONE;
}

HTMLParser::HTMLParser(QkStream& in, int /*bNewDoc*/) : m_in(in) {}

HTMLParser::~HTMLParser() = default;

bool HTMLParser::readInput()
{
    std::string raw;
    char buf[READ_CHUNK];
    for (;;) {
        const size_t n = m_in.Read(buf, sizeof buf);
        if (raw.size() + n > MAX_INPUT_SIZE)
            return false;
        raw.append(buf, n);
        if (n < sizeof buf)
            break;
    }
    const ErrCode e = m_in.GetError();
    if (e != ERRCODE_NONE && e != ERRCODE_IO_EOF)
        return false;
    if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        raw.erase(0, 3); // a UTF-8 signature is always UTF-8
        m_data = ConvertToUtf8(raw, CHARSET_SYSTEM);
    } else if (declaresUtf8(raw)) {
        m_data = ConvertToUtf8(raw, CHARSET_SYSTEM); // the page's own word beats the default
    } else {
        m_data = ConvertToUtf8(raw, m_sourceCharSet);
    }
    return true;
}

int HTMLParser::CallParser()
{
    if (m_state != PARSER_NEW)
        return m_state == PARSER_FINISHED ? PARSER_ACCEPTED : m_state;
    if (!readInput()) {
        m_state = PARSER_ERROR;
        return m_state;
    }
    m_state = PARSER_WORKING;
    Continue(0);
    if (m_state == PARSER_WORKING || m_state == PARSER_FINISHED)
        m_state = PARSER_ACCEPTED;
    return m_state;
}

void HTMLParser::Continue(int /*nToken*/)
{
    while (m_state == PARSER_WORKING) {
        const int token = _GetNextToken();
        if (token == HTML_TOKEN_NONE)
            break;
        NextToken(token);
    }
}

const HTMLOptions& HTMLParser::GetOptions()
{
    if (!m_optionsParsed)
        parseOptions();
    return m_options;
}

int HTMLParser::_GetNextToken()
{
    m_tokenText.clear();
    m_tagName.clear();
    m_rawAttrs.clear();
    m_options.clear();
    m_optionsParsed = true;

    if (m_pendingToken) {
        QK_ASSERT(m_pendingToken == HTML_NEWPARA || m_pendingToken == HTML_NONBREAKSPACE,
                  "HTMLParser", "invariant 2: only break tokens wait");
        return std::exchange(m_pendingToken, 0);
    }
    while (m_pos < m_data.size()) {
        const size_t before = m_pos;
        if (m_rawEnd)
            return lexRawText();
        if (m_skipNewline) {
            m_skipNewline = false;
            if (m_data[m_pos] == '\r')
                ++m_pos;
            if (m_pos < m_data.size() && m_data[m_pos] == '\n')
                ++m_pos;
            continue;
        }
        if (m_data[m_pos] == '<') {
            const int token = lexMarkup();
            QK_ASSERT(m_pos <= m_data.size(), "HTMLParser", "invariant 1");
            if (token != HTML_TOKEN_NONE)
                return token;
            QK_ASSERT(m_pos > before, "HTMLParser", "a lexing step consumes input");
            continue; // markup without a token (declaration, stray end tag)
        }
        const int token = lexText();
        QK_ASSERT(m_pos <= m_data.size(), "HTMLParser", "invariant 1");
        if (token != HTML_TOKEN_NONE)
            return token;
        QK_ASSERT(m_pos > before, "HTMLParser", "a lexing step consumes input");
    }
    return HTML_TOKEN_NONE;
}

// Text up to the next markup. Returns HTML_TEXTTOKEN, a break token, or 0
// when the run produced nothing (only possible at markup that is text).
int HTMLParser::lexText()
{
    const bool pre = m_preDepth > 0;
    bool lastSpace = false;
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        if (c == '<' && m_pos + 1 < m_data.size()) {
            const char n = m_data[m_pos + 1];
            if (isAsciiAlpha(n) || n == '/' || n == '!' || n == '?')
                break;
        }
        if (c == '&') {
            bool hardSpace = false;
            size_t i = m_pos;
            String decoded;
            if (decodeEntity(m_data, i, decoded, hardSpace)) {
                m_pos = i;
                if (hardSpace) {
                    m_pendingToken = HTML_NONBREAKSPACE;
                    break;
                }
                m_tokenText += decoded;
                lastSpace = false;
                continue;
            }
        }
        if (pre) {
            ++m_pos;
            if (c == '\r')
                continue;
            if (c == '\n') {
                m_pendingToken = HTML_NEWPARA;
                break;
            }
            m_tokenText += c;
            continue;
        }
        ++m_pos;
        if (isSpace(c)) {
            if (!lastSpace)
                m_tokenText += ' ';
            lastSpace = true;
        } else {
            m_tokenText += c;
            lastSpace = false;
        }
    }
    if (!m_tokenText.empty())
        return HTML_TEXTTOKEN;
    return std::exchange(m_pendingToken, 0);
}

// The content of SCRIPT or STYLE up to its end tag, as one text token.
int HTMLParser::lexRawText()
{
    const std::string_view end(m_rawEnd);
    size_t at = m_pos;
    size_t found = std::string::npos;
    while ((at = m_data.find("</", at)) != std::string::npos) {
        if (AsciiStartsWithIgnoreCase(std::string_view(m_data).substr(at + 2), end)) {
            found = at;
            break;
        }
        at += 2;
    }
    m_rawEnd = nullptr;
    const size_t stop = found == std::string::npos ? m_data.size() : found;
    m_tokenText.assign(m_data, m_pos, stop - m_pos);
    m_pos = stop;
    return m_tokenText.empty() ? _GetNextToken() : HTML_TEXTTOKEN;
}

// At '<'. Returns a token, or 0 when the markup gives none (it is then
// consumed). A '<' that starts no markup is lexed as text.
int HTMLParser::lexMarkup()
{
    const size_t start = m_pos;
    const size_t size = m_data.size();
    const char next = start + 1 < size ? m_data[start + 1] : '\0';
    if (next == '!' && m_data.compare(start, 4, "<!--") == 0) {
        const size_t close = m_data.find("-->", start + 4);
        const size_t bodyEnd = close == std::string::npos ? size : close;
        m_tokenText = "!--";
        m_tokenText.append(m_data, start + 4, bodyEnd - (start + 4));
        m_tokenText += "--";
        m_pos = close == std::string::npos ? size : close + 3;
        return HTML_COMMENT;
    }
    if (next == '!' || next == '?') { // declaration or processing instruction
        const size_t close = m_data.find('>', start + 2);
        m_pos = close == std::string::npos ? size : close + 1;
        return HTML_TOKEN_NONE;
    }
    if (next == '/' && start + 2 < size && isAsciiAlpha(m_data[start + 2]))
        return lexEndTag(start + 2);
    if (isAsciiAlpha(next))
        return lexStartTag(start + 1);
    // Not markup: the '<' is text.
    m_tokenText = "<";
    ++m_pos;
    if (next == '/') {
        m_tokenText += '/';
        ++m_pos;
    }
    return HTML_TEXTTOKEN;
}

// Position of the '>' that ends a start tag whose attributes begin at
// `from`. As in browsers, a quote opens a quoted run only where an
// attribute value starts (after '='); anywhere else (inside a name, inside
// an unquoted value, right after a closing quote) it is an ordinary
// character. With `bareQuotes` (unknown tags: `<Case "a>b">`) a quote at
// the start of an attribute name opens a run as well. A quoted run may hold
// '>'; when it never closes, the first '>' ends the tag. npos when there is
// no '>' at all.
size_t HTMLParser::findTagEnd(size_t from, bool bareQuotes) const
{
    enum class At { NAME_START, NAME, AFTER_NAME, VALUE_START, QUOTED, UNQUOTED, AFTER_QUOTED };
    At at = At::NAME_START;
    char quote = 0;
    for (size_t i = from; i < m_data.size(); ++i) {
        const char c = m_data[i];
        if (at == At::QUOTED) {
            if (c == quote)
                at = At::AFTER_QUOTED;
            continue;
        }
        if (c == '>')
            return i;
        const bool space = isSpace(c);
        const bool isQuote = c == '"' || c == '\'';
        switch (at) {
        case At::NAME_START:
        case At::AFTER_NAME:
            if (isQuote && bareQuotes) {
                quote = c;
                at = At::QUOTED;
            } else if (c == '=' && at == At::AFTER_NAME) {
                at = At::VALUE_START;
            } else if (!space) {
                at = At::NAME;
            }
            break;
        case At::NAME:
            if (c == '=')
                at = At::VALUE_START;
            else if (space)
                at = At::AFTER_NAME;
            break;
        case At::VALUE_START:
            if (isQuote) {
                quote = c;
                at = At::QUOTED;
            } else if (!space) {
                at = At::UNQUOTED;
            }
            break;
        case At::UNQUOTED:
        case At::AFTER_QUOTED:
            at = space ? At::NAME_START : at == At::AFTER_QUOTED ? At::NAME : at;
            break;
        case At::QUOTED: break;
        }
    }
    return m_data.find('>', from);
}

int HTMLParser::lexStartTag(size_t nameStart)
{
    size_t i = nameStart;
    while (i < m_data.size() && isNameChar(m_data[i]))
        ++i;
    const std::string_view name(m_data.data() + nameStart, i - nameStart);
    const int token = LookupHtmlTag(name);
    m_bareQuotes = token == HTML_TOKEN_NONE;
    const size_t close = findTagEnd(i, m_bareQuotes);
    const size_t attrEnd = close == std::string::npos ? m_data.size() : close;
    std::string_view rest = Trim(std::string_view(m_data).substr(i, attrEnd - i), WHITESPACE);
    if (!rest.empty() && rest.back() == '/')
        rest = Trim(rest.substr(0, rest.size() - 1), WHITESPACE);
    m_pos = close == std::string::npos ? m_data.size() : close + 1;

    m_rawAttrs.assign(rest);
    m_tokenText.assign(rest);
    m_optionsParsed = false;

    switch (token) {
    case HTML_TOKEN_NONE: m_tagName.assign(name); return HTML_UNKNOWNCONTROL_ON;
    case HTML_PREFORMTXT_ON:
        ++m_preDepth;
        m_skipNewline = true;
        break;
    case HTML_SCRIPT_ON: m_rawEnd = "script"; break;
    case HTML_STYLE_ON: m_rawEnd = "style"; break;
    default: break;
    }
    return token;
}

int HTMLParser::lexEndTag(size_t nameStart)
{
    size_t i = nameStart;
    while (i < m_data.size() && isNameChar(m_data[i]))
        ++i;
    const std::string_view name(m_data.data() + nameStart, i - nameStart);
    const size_t close = m_data.find('>', i);
    const size_t restEnd = close == std::string::npos ? m_data.size() : close;
    m_pos = close == std::string::npos ? m_data.size() : close + 1;

    const int token = LookupHtmlTag(name);
    if (token == HTML_TOKEN_NONE) {
        m_tagName.assign(name);
        m_tokenText.assign(Trim(std::string_view(m_data).substr(i, restEnd - i), WHITESPACE));
        return HTML_UNKNOWNCONTROL_OFF;
    }
    if (!IsPairedStart(token))
        return HTML_TOKEN_NONE; // "</br>" and the like: nothing
    if (token == HTML_PREFORMTXT_ON && m_preDepth > 0)
        --m_preDepth;
    return token + 1;
}

// At '&' in d[i]: appends the character a known reference stands for
// and moves `i` past it. False (nothing consumed) for an '&' that starts no
// reference. `hardSpace` is set instead of appending for U+00A0.
bool HTMLParser::decodeEntity(std::string_view d, size_t& i, String& out, bool& hardSpace)
{
    size_t p = i + 1;
    uint32_t cp = 0;
    if (p < d.size() && d[p] == '#') {
        ++p;
        const bool hex = p < d.size() && (d[p] == 'x' || d[p] == 'X');
        if (hex)
            ++p;
        uint64_t value = 0;
        const size_t digitsStart = p;
        while (p < d.size()) {
            const char c = d[p];
            const int v = hex ? HexDigitValue(c) : (isAsciiDigit(c) ? c - '0' : -1);
            if (v < 0)
                break;
            value = std::min<uint64_t>(value * (hex ? 16 : 10) + uint64_t(v), 0x110000);
            ++p;
        }
        if (p == digitsStart)
            return false;
        if (p < d.size() && d[p] == ';')
            ++p;
        cp = NormalizeCharRef(value);
    } else {
        const size_t nameStart = p;
        while (p < d.size() && p - nameStart < MAX_ENTITY_NAME &&
               (isAsciiAlpha(d[p]) || isAsciiDigit(d[p])))
            ++p;
        if (p == nameStart)
            return false;
        const auto found = LookupHtmlEntity(d.substr(nameStart, p - nameStart));
        if (!found)
            return false;
        if (p < d.size() && d[p] == ';')
            ++p;
        cp = *found;
    }
    i = p;
    if (cp == 0xA0) {
        hardSpace = true;
        return true;
    }
    AppendUtf8(out, cp);
    return true;
}

void HTMLParser::parseOptions()
{
    m_optionsParsed = true;
    m_options.clear();
    const std::string_view s(m_rawAttrs);
    size_t i = 0;
    while (i < s.size() && m_options.size() < MAX_OPTIONS) {
        while (i < s.size() && isSpace(s[i]))
            ++i;
        if (i >= s.size())
            break;
        if (m_bareQuotes && (s[i] == '"' || s[i] == '\'')) { // a bare quoted text: no attribute
            const size_t close = s.find(s[i], i + 1);
            i = close == std::string_view::npos ? s.size() : close + 1;
            continue;
        }
        const size_t nameStart = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != '=')
            ++i;
        if (i == nameStart) { // a lone '='
            ++i;
            continue;
        }
        const String name = AsciiLower(s.substr(nameStart, i - nameStart));
        while (i < s.size() && isSpace(s[i]))
            ++i;
        std::string_view raw;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && isSpace(s[i]))
                ++i;
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                const size_t close = s.find(s[i], i + 1);
                const size_t end = close == std::string_view::npos ? s.size() : close;
                raw = s.substr(i + 1, end - i - 1);
                i = close == std::string_view::npos ? s.size() : close + 1;
            } else {
                const size_t valStart = i;
                while (i < s.size() && !isSpace(s[i]))
                    ++i;
                raw = s.substr(valStart, i - valStart);
            }
        }
        String value;
        for (size_t k = 0; k < raw.size();) {
            bool hardSpace = false;
            if (raw[k] == '&' && decodeEntity(raw, k, value, hardSpace)) {
                if (hardSpace)
                    AppendUtf8(value, 0xA0);
                continue;
            }
            value += raw[k++];
        }
        const HtmlOptionId id = HTMLOption::LookupName(name);
        m_options.emplace_back(id, std::move(name), std::move(value));
    }
}

} // namespace qk
