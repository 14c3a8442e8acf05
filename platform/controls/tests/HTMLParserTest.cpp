// The HTML tokenizer: token streams of small inputs, entities, options,
// unknown tags, early finish, read errors and the fuzz corpus.
#include "platform/controls/HTMLParser.h"
#include "platform/controls/HTMLEntities.h"
#include "platform/controls/fuzz/HTMLFuzzTarget.h"
#include "platform/tools/QkMemoryStream.h"

#include <gtest/gtest.h>

#include <map>

namespace qk {
namespace {

// Maps a token number back to text by looking up each listed tag name: a match on the id gives the
// bare name, and for a tag that IsPairedStart reports as paired, id + 1 is taken as its end token
// and gives the name with a leading slash, so "p" prints as "p" and "/p". Any other token prints
// as "?" followed by its number.
String tagName(int token)
{
    // Tokens of tags missing from this list print as "?" plus a number, so a case that expects a
    // tag by name needs that tag listed here.
    static const char* NAMES[] = {
        "a",    "b",     "i",     "p",     "s",      "u",      "br",     "dd",      "dl",
        "dt",   "h1",    "h2",    "h3",    "h4",     "h5",     "h6",     "hr",      "li",
        "ol",   "td",    "th",    "tr",    "ul",     "col",    "div",    "img",     "map",
        "pre",  "area",  "base",  "body",  "font",   "head",   "html",   "link",    "meta",
        "span", "table", "title", "style", "center", "script", "strike", "colgroup"};
    for (const char* n : NAMES) {
        const int id = LookupHtmlTag(n);
        if (id == token)
            return String(std::string(n));
        if (IsPairedStart(id) && id + 1 == token)
            return String(std::string("/") + n);
    }
    return String(std::string("?") + std::to_string(token));
}

// Writes each token as one line: text "t:...", break tokens, comments,
// unknown tags and named tags with their options.
class DumpParser : public HTMLParser {
public:
    using HTMLParser::HTMLParser;
    // One entry per token, each closed by "|", in the order NextToken receives them.
    std::string dump;
    // Tokens still allowed after the next one; -1 never stops. With 1, the first token drops it to
    // 0 and the second to -1, which finishes the parse after both are written.
    int finishAfter = -1;

protected:
    void NextToken(int token) override
    {
        switch (token) {
        case HTML_TEXTTOKEN:
            // Text read inside pre is marked, which the pre case below relies on to tell it from
            // ordinary text.
            dump += "t:" + GetTokenText() + (IsReadPRE() ? " (pre)" : "") + "|";
            break;
        case HTML_NEWPARA: dump += "NL|"; break;
        case HTML_NONBREAKSPACE: dump += "NBSP|"; break;
        case HTML_COMMENT: dump += "c:" + GetTokenText() + "|"; break;
        // Unknown start tags keep their name and the raw rest of the tag, quotes and all, e.g.
        // "u+:Case:\"a>b\"".
        case HTML_UNKNOWNCONTROL_ON:
            dump += "u+:" + GetTagName() + ":" + GetTokenText() + "|";
            break;
        case HTML_UNKNOWNCONTROL_OFF: dump += "u-:" + GetTagName() + "|"; break;
        // Option values appear decoded: quotes stripped and entities resolved, so
        // href="q?a=1&amp;b=2" dumps as href=q?a=1&b=2.
        default:
            dump += tagName(token);
            for (const auto& o : GetOptions())
                dump += " " + o.GetTokenString() + "=" + o.GetString();
            dump += "|";
        }
        // Setting PARSER_FINISHED from inside NextToken lets the current token be written before
        // the parse stops.
        if (finishAfter >= 0 && --finishAfter < 0)
            SetState(PARSER_FINISHED);
    }
};

// Runs a DumpParser over the whole string and expects it to be accepted. With the default
// CHARSET_ANSI, bytes read as windows-1252, as the SourceCharSets test shows.
std::string tokenize(const std::string& html, CharSet cs = CHARSET_ANSI)
{
    QkMemoryStream in(html.data(), html.size());
    DumpParser p(in, 1);
    p.SetSourceCharSet(cs);
    EXPECT_EQ(p.CallParser(), PARSER_ACCEPTED);
    return p.dump;
}

TEST(HTMLParser, TokenStreams)
{
    // Each pair holds the input and its expected dump. Outside pre, runs of whitespace shrink to
    // one space; a '<' that starts no tag stays text; doctype and processing instructions give no
    // token; an unclosed quoted value runs to the end of the tag.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<P ALIGN=Right>Hello   <B>big</B>\n world</p>",
         "p align=Right|t:Hello |b|t:big|/b|t: world|/p|"},
        {"<pre>\nline 1\n\tx</pre>", "pre|t:line 1 (pre)|NL|t:\tx (pre)|/pre|"},
        {"a&nbsp;b", "t:a|NBSP|t:b|"},
        {"&lt;&amp;&gt;&quot;&#65;&#x42;&euro;&#150;", "t:<&>\"AB\xE2\x82\xAC\xE2\x80\x93|"},
        {"&bogus; & &amp &#;", "t:&bogus; & & &#;|"},
        {"<!-- HelpTreeEntry: x=y -->", "c:!-- HelpTreeEntry: x=y --|"},
        {"<!---->", "c:!----|"},
        {"<!DOCTYPE html><?xml x?>t", "t:t|"},
        {"<Switch \"UNIX\">x</Switch><Case \"a>b\"><default></default>",
         "u+:Switch:\"UNIX\"|t:x|u-:Switch|u+:Case:\"a>b\"|u+:default:|u-:default|"},
        {"a < b </ c <3", "t:a < b |t:</|t: c <3|"},
        {"<img src='x y.png' alt=\"a\" usemap=#m/>", "img src=x y.png alt=a usemap=#m|"},
        {"<a href=\"q?a=1&amp;b=2\" target=Popup_x>L</a>",
         "a href=q?a=1&b=2 target=Popup_x|t:L|/a|"},
        {"<script>if (a<b) x='</p>';</script>z", "script|t:if (a<b) x='</p>';|/script|t:z|"},
        {"</br><br/></unknown>", "br|u-:unknown|"},
        {"<p", "p|"},
        {"<a href=\"never closed>text", "a href=never closed|t:text|"},
        // A quote where no value starts is an ordinary character, as in
        // browsers: nothing after it is swallowed.
        {"<a href=\"#m\"\">the \"m=N\" command</a><h2>Next</h2>",
         "a href=#m \"=|t:the \"m=N\" command|/a|h2|t:Next|/h2|"},
        {"<img alt=it's src=x.gif><p>rest</p><p>more</p>",
         "img alt=it's src=x.gif|p|t:rest|/p|p|t:more|/p|"},
        {"<p class=a\"b title='x'>t</p>", "p class=a\"b title=x|t:t|/p|"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(tokenize(html), expected) << html;
}

TEST(HTMLParser, SourceCharSets)
{
    // windows-1252 by default; a UTF-8 signature overrides it; invalid
    // UTF-8 in a UTF-8 source becomes '?'.
    EXPECT_EQ(tokenize("Gr\xFC\xDF\x65 \x80"), "t:Gr\xC3\xBC\xC3\x9F"
                                               "e \xE2\x82\xAC|");
    // A leading EF BB BF signature makes the source UTF-8, so the bytes pass through unchanged.
    EXPECT_EQ(tokenize("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                       "e"),
              "t:Gr\xC3\xBC\xC3\x9F"
              "e|");
    // Under CHARSET_SYSTEM the byte 0xFF is not valid UTF-8 and reads as '?'.
    EXPECT_EQ(tokenize("a\xFF"
                       "b",
                       CHARSET_SYSTEM),
              "t:a?b|");
    // A page that declares UTF-8 in its head is read as UTF-8; other
    // declarations leave the source set alone.
    const std::vector<std::pair<std::string, std::string>> declared = {
        {"<meta charset=\"UTF-8\">", "t:Gr\xC3\xBC|"},
        {"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
         "t:Gr\xC3\xBC|"},
        {"<meta charset=iso-8859-1>", "t:Gr\xC3\x83\xC2\xBC|"},
    };
    // find rather than equality, since the meta tag adds its own token ahead of the text. With
    // iso-8859-1 the two UTF-8 bytes of ü read as two Latin-1 characters, giving "Ã¼".
    for (const auto& [meta, text] : declared)
        EXPECT_NE(tokenize(meta + "Gr\xC3\xBC").find(text), std::string::npos) << meta;
}

TEST(HTMLParser, OptionReaders)
{
    // Six comma-separated parts give five numbers: spaces around parts are ignored, "x" yields
    // none and 99999999999, too big for 32 bits, comes back as 0xFFFFFFFF.
    const HTMLOption coords(HTML_O_COORDS, String("coords"), String("10, 20,30 ,40,x,99999999999"));
    EXPECT_EQ(coords.GetNumbers(), (std::vector<uint32_t>{10, 20, 30, 40, 0xFFFFFFFFu}));
    // A leading space and a trailing unit are tolerated; a value with no digits gives 0.
    EXPECT_EQ(HTMLOption(HTML_O_WIDTH, String("width"), String(" 64px")).GetNumber(), 64u);
    EXPECT_EQ(HTMLOption(HTML_O_WIDTH, String("width"), String("x")).GetNumber(), 0u);
    // "#" is optional, a three-digit form doubles each digit (f0a gives FF00AA), names such as
    // Navy are known, and five digits or non-hex text give 0.
    const std::vector<std::pair<std::string, uint32_t>> colors = {
        {"#FF8000", 0xFF8000}, {"00ff00", 0x00FF00}, {"#f0a", 0xFF00AA},
        {"Navy", 0x000080},    {"#12345", 0},        {"zz", 0}};
    for (const auto& [text, rgb] : colors)
        EXPECT_EQ(HTMLOption(HTML_O_COLOR, String("color"), String(text)).GetColor().GetRGB(), rgb)
            << text;
    // Names outside the option table, such as alt, are HTML_O_UNKNOWN, yet the dump still prints
    // them under their own text.
    EXPECT_EQ(HTMLOption::LookupName("HREF"), HTML_O_HREF);
    EXPECT_EQ(HTMLOption::LookupName("alt"), HTML_O_UNKNOWN);
}

TEST(HTMLParser, FinishedStopsAfterCurrentTokenAndReadsAsAccepted)
{
    const std::string html = "<p>one</p><p>two</p>";
    QkMemoryStream in(html.data(), html.size());
    DumpParser p(in, 1);
    // With 1, the parse stops after two tokens, "p" and the text "one".
    p.finishAfter = 1;
    EXPECT_EQ(p.CallParser(), PARSER_ACCEPTED);
    EXPECT_EQ(p.dump, "p|t:one|");
    EXPECT_EQ(p.CallParser(), PARSER_ACCEPTED); // a second call only answers
}

TEST(HTMLParser, ReadErrorFailsTheParse)
{
    QkMemoryStream in("<p>x", 4);
    // The stream already carries an error, so the parse fails before producing any token.
    in.SetError(ERRCODE_IO_GENERAL);
    DumpParser p(in, 1);
    EXPECT_EQ(p.CallParser(), PARSER_ERROR);
    EXPECT_TRUE(p.dump.empty());
}

// Entity names are case-sensitive. NormalizeCharRef turns 0, surrogates, values above 0x10FFFF and
// 0x81 into U+FFFD.
TEST(HTMLParser, EntityTableLookups)
{
    EXPECT_EQ(LookupHtmlEntity("auml"), 0xE4u);
    EXPECT_EQ(LookupHtmlEntity("Auml"), 0xC4u);
    EXPECT_FALSE(LookupHtmlEntity("AUML"));
    EXPECT_EQ(NormalizeCharRef(0), 0xFFFDu);
    EXPECT_EQ(NormalizeCharRef(0xD800), 0xFFFDu);
    EXPECT_EQ(NormalizeCharRef(0x110000), 0xFFFDu);
    EXPECT_EQ(NormalizeCharRef(0x81), 0xFFFDu);
}

// Holds no expectations: it passes as long as the fuzz target returns for every input.
TEST(HTMLParser, SurvivesEveryByte)
{
    // Each byte value alone and after a '<' and an '&'.
    for (int b = 0; b < 256; ++b) {
        // The prefixes put each byte in text, at a tag start, in an entity, in an end tag, in a
        // comment and in an unquoted option value.
        for (const std::string prefix : {"", "<", "&", "</", "<!--", "<a x="}) {
            std::string s = prefix + char(b) + "<p>";
            HTMLFuzzOne(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        }
    }
}

} // namespace
} // namespace qk
