// HTMLParser: the platform's HTML tokenizer. It reads a whole stream and
// hands its tokens one by one to a derived class's NextToken.
//
// What a derived parser can rely on:
//   - any byte sequence is accepted; malformed markup becomes text or is
//     skipped, never an error (only a stream read error or input above
//     MAX_INPUT_SIZE fail the parse);
//   - texts (running text, comments, attribute values, the raw rest of
//     unknown tags) are UTF-8, converted from the source character set
//     (windows-1252 unless set otherwise) with character entities resolved;
//   - outside preformatted text, runs of white space in a text token are one
//     blank; inside it, each line end is an HTML_NEWPARA token;
//   - a hard space (&nbsp;, &#160;) is an HTML_NONBREAKSPACE token;
//   - a comment's text keeps its "!--" ... "--" delimiters;
//   - an unknown tag ("<Switch "x">") gives HTML_UNKNOWNCONTROL_ON/OFF with
//     the tag name (GetTagName) and the rest of the tag after its name,
//     trimmed, as the token text.
#pragma once

#include "platform/controls/HTMLOption.h"
#include "platform/controls/HTMLTokens.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/QkRefBase.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <string>

namespace qk {

enum HtmlParserState : int {
    PARSER_ACCEPTED = 0, // the input was read to its end, or the parser finished it early
    PARSER_NEW,          // CallParser not yet run
    PARSER_WORKING,      // tokens are being handed out
    PARSER_FINISHED,     // a derived parser ended the parse; reads as accepted
    PARSER_ERROR,        // the stream could not be read or is too large
};

class HTMLParser : public QkRefBase {
public:
    // Largest input read; a longer stream fails the parse.
    static constexpr size_t MAX_INPUT_SIZE = 64u << 20;

    // `in` is borrowed and must outlive the parser. `bNewDoc` is kept for
    // callers that pass it; every parse starts a new document.
    HTMLParser(QkStream& in, int bNewDoc);
    ~HTMLParser() override;

    // Reads the stream and hands every token to NextToken until the end of
    // input or until the state is set to PARSER_FINISHED. Returns the state:
    // PARSER_ACCEPTED (0) or PARSER_ERROR. A second call returns the state.
    virtual int CallParser();

    // The character set of the input bytes; set before CallParser.
    void SetSourceCharSet(CharSet cs) { m_sourceCharSet = cs; }
    [[nodiscard]] CharSet GetSourceCharSet() const { return m_sourceCharSet; }

    [[nodiscard]] HtmlParserState GetState() const { return m_state; }
    // A derived parser sets PARSER_FINISHED to stop after the current token.
    void SetState(HtmlParserState s) { m_state = s; }

    // The text of the current token (see the file comment).
    [[nodiscard]] const String& GetTokenText() const { return m_tokenText; }
    // The name of the current unknown tag as written.
    [[nodiscard]] const String& GetTagName() const { return m_tagName; }
    // The attributes of the current start tag (empty for other tokens).
    const HTMLOptions& GetOptions();
    // Whether the tokenizer is inside preformatted text (PRE).
    [[nodiscard]] bool IsReadPRE() const { return m_preDepth > 0; }

    // Reads the next token without handing it to NextToken; 0 at the end.
    int GetNextToken() { return _GetNextToken(); }

protected:
    // Handles one token.
    virtual void NextToken(int nToken) = 0;
    // Hands out tokens while the state is PARSER_WORKING.
    virtual void Continue(int nToken);
    // Lexes the next token; 0 at the end of input.
    virtual int _GetNextToken();

private:
    bool readInput();
    int lexText();
    int lexMarkup();
    int lexRawText();
    int lexStartTag(size_t nameStart);
    int lexEndTag(size_t nameStart);
    static bool decodeEntity(std::string_view d, size_t& i, String& out, bool& hardSpace);
    void parseOptions();
    [[nodiscard]] size_t findTagEnd(size_t from, bool bareQuotes) const;

    QkStream& m_in;
    CharSet m_sourceCharSet = CHARSET_ANSI;
    HtmlParserState m_state = PARSER_NEW;

    std::string m_data; // the whole input as UTF-8
    size_t m_pos = 0;
    int m_pendingToken = 0; // a break token that follows the text just returned
    unsigned m_preDepth = 0;
    bool m_skipNewline = false;     // drop a line end right after <pre>
    const char* m_rawEnd = nullptr; // "script"/"style" while inside one

    String m_tokenText;
    String m_tagName;
    std::string m_rawAttrs;
    HTMLOptions m_options;
    bool m_optionsParsed = true;
    bool m_bareQuotes = false; // the current start tag is unknown: bare quoted texts are runs
};

} // namespace qk
