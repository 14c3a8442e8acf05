// ZfxMacro: a hand-written scanner over the statement grammar; every limit
// is checked before anything grows.
#include "platform/framework/ZfxMacro.h"

#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxStringItem.h"

namespace qk {

namespace {

bool IsBlank(char c)
{
    // Line ends are not blanks because they end a statement.
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsWordChar(char c)
{
    // A word stops at anything the grammar gives a meaning: blanks, line end, semicolon, double
    // quote, '#' and '='.
    return !IsBlank(c) && c != '\n' && c != ';' && c != '"' && c != '#' && c != '=';
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool Run(std::vector<ZfxMacroStatement>& out, String& error)
    {
        while (true) {
            SkipBlanksAndComments();
            if (AtEnd())
                return true;
            // Empty statements, such as ";;" or blank lines, are skipped.
            if (Peek() == ';' || Peek() == '\n') {
                Next();
                continue;
            }
            // Checked before the statement is built, so at most MAX_STATEMENTS land in out.
            if (out.size() >= ZfxMacro::MAX_STATEMENTS)
                return Fail(error, "too many statements");
            ZfxMacroStatement st;
            // The line is taken at the statement's start, while error messages use the line
            // reached when scanning stopped.
            st.line = m_line;
            if (Peek() != '.')
                return Fail(error, "a statement starts with a macro name such as .Invert");
            Next();
            st.name = ".";
            st.name += Word();
            // A lone point, as in ". x=1", leaves the name one character long.
            if (st.name.size() == 1)
                return Fail(error, "empty macro name");
            while (true) {
                SkipBlanksAndComments();
                if (AtEnd() || Peek() == ';' || Peek() == '\n')
                    break;
                String key = Word();
                // Rejects an empty key, as when an argument starts with '=' or a quote, and a word
                // with no '=' after it, such as x in ".A x".
                if (key.empty() || AtEnd() || Peek() != '=')
                    return Fail(error, "an argument is written key=value");
                Next();
                String value;
                // An unquoted value may be empty: ".A x=;" gives x the empty text.
                if (!Value(value, error))
                    return false;
                // Checked after the value is read but before it is stored, so at most MAX_ARGS
                // arguments are kept.
                if (st.args.size() >= ZfxMacro::MAX_ARGS)
                    return Fail(error, "too many arguments");
                st.args.emplace_back(std::move(key), std::move(value));
            }
            out.push_back(std::move(st));
        }
    }

private:
    [[nodiscard]] bool AtEnd() const { return m_pos >= m_text.size(); }
    // Valid only when not AtEnd; every caller checks that first.
    [[nodiscard]] char Peek() const { return m_text[m_pos]; }
    char Next()
    {
        const char c = m_text[m_pos++];
        // Line ends inside quoted values are counted too, so later messages keep the right line.
        if (c == '\n')
            ++m_line;
        return c;
    }
    void SkipBlanksAndComments()
    {
        while (!AtEnd()) {
            if (IsBlank(Peek()))
                Next();
            else if (Peek() == '#')
                while (!AtEnd() && Peek() != '\n')
                    Next();
            else
                break;
        }
    }
    String Word()
    {
        const size_t start = m_pos;
        while (!AtEnd() && IsWordChar(Peek()))
            Next();
        return String(m_text.substr(start, m_pos - start));
    }
    bool Value(String& value, String& error)
    {
        if (AtEnd() || Peek() != '"') {
            value = Word();
            return true;
        }
        Next();
        while (true) {
            if (AtEnd())
                return Fail(error, "a quoted value has no closing quote");
            char c = Next();
            if (c == '"')
                return true;
            if (c == '\\') {
                if (AtEnd())
                    return Fail(error, "a quoted value has no closing quote");
                c = Next();
                // Any other escape fails, e.g. a backslash followed by n inside quotes.
                if (c != '"' && c != '\\')
                    return Fail(error, "only \\\" and \\\\ may be escaped");
            }
            value += c;
        }
    }
    bool Fail(String& error, const char* why)
    {
        error = "line " + std::to_string(m_line) + ": " + why;
        return false;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_line = 1;
};

} // namespace

bool ZfxMacro::Parse(std::string_view text, std::vector<ZfxMacroStatement>& out, String* error)
{
    // out is cleared up front and again on failure, so statements scanned before an error never
    // reach the caller.
    out.clear();
    String message;
    // The size test comes before any scanning; MAX_TEXT is 1u << 20 bytes.
    if (text.size() > MAX_TEXT) {
        message = "the macro is longer than " + std::to_string(MAX_TEXT) + " bytes";
    } else {
        Scanner scanner(text);
        if (scanner.Run(out, message))
            return true;
    }
    out.clear();
    if (error)
        *error = std::move(message);
    return false;
}

// For the text a"b the result is "a\"b".
String ZfxMacro::Quote(std::string_view text)
{
    String out("\"");
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

String ZfxMacro::Format(std::string_view macroName, const ZfxItemSet* args)
{
    String out(macroName);
    if (!args)
        return out;
    // Ids come ascending; entries without an item, that is bare states, are skipped.
    for (uint16_t which : args->GetUsedWhichIds()) {
        const ZfxPoolItem* item = args->GetItem(which);
        if (!item)
            continue;
        String value = item->GetValueText();
        // String items, empty values and values holding a character that would end a word get
        // quoted, so id 30174 with 320 gives " 30174=320" and a value a b gives " 30174="a b"".
        bool quote = item->IsA(ZfxStringItem::StaticType()) || value.empty();
        for (char c : value)
            quote = quote || !IsWordChar(c);
        out += ' ';
        out += std::to_string(which);
        out += '=';
        out += quote ? Quote(value) : value;
    }
    return out;
}

} // namespace qk
