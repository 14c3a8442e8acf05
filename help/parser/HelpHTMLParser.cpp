// HelpHTMLParser: the token handler and the handling of text, paragraphs,
// headings, lists, rules, fonts, tables, comments and conditional sections.
// Links, anchors, images, maps and embedding are in HelpHTMLParserLinks.cpp.
//
// Invariants:
//   1. Tokens are appended only with a list (hasList()); collecting mode
//      only fills aCollected, aTitle, the keyword list and the word sink.
//   2. bOutputOn is false exactly inside a Case/default that does not apply
//      or between a Switch and its first Case; nSkippedSwitches counts the
//      Switch elements opened while it was false. Conditional sections are
//      tracked before a requested anchor is reached as well.
//   3. List levels saturate at 255 instead of wrapping; ordered-list
//      counters are indexed by min(level, LIST_COUNTERS) - 1.
//   4. A row end ('>') is appended only while a row ('=') is open, so the
//      layout never meets a row end without its row.
//   5. A Case or default end tag with no Switch open is ignored (and named
//      in the debug window, which is the compiler's log when compiling):
//      it does not hide the rest of the topic.
#include "help/parser/HelpHTMLParser.h"

#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "help/parser/HelpParserHost.h"
#include "help/parser/HelpWordSink.h"
#include "platform/controls/SearchText.h"
#include "platform/tools/Assert.h"

namespace qk {

using namespace HelpTokenKind;

namespace {

// Adds one to a nesting level but leaves 0xFF as it is, so a 256th nested list stays at level 255
// instead of wrapping to 0.
uint8_t raise(uint8_t level)
{
    return level == 0xFF ? level : uint8_t(level + 1);
}

} // namespace

HelpHTMLParser::HelpHTMLParser(QkStream& in, int bNewDoc) : HTMLParser(in, bNewDoc) {}

HelpHTMLParser::~HelpHTMLParser() = default;

int HelpHTMLParser::CallParser()
{
    return HTMLParser::CallParser();
}

// Every token goes through here. The assertion reports a call made in collecting mode, where
// pTokenList is null.
void HelpHTMLParser::append(std::unique_ptr<HelpToken> t)
{
    QK_ASSERT(hasList(), "HelpHTMLParser::append", "tokens are appended only with a list (1)");
    pTokenList->Append(std::move(t));
}

// Builds a control token of the given kind. The row handlers in NextToken keep m_rowOpen set
// between ROW_START and ROW_END, which the assertion relies on.
void HelpHTMLParser::appendControl(char kind)
{
    QK_ASSERT(kind != ROW_END || m_rowOpen, "HelpHTMLParser::appendControl",
              "a row end only while a row is open (4)");
    append(std::make_unique<HelpToken>(kind));
}

// True only when a list exists, is not empty, and its last token is a control token of `kind`.
// Cell ends use it to drop a trailing line end.
bool HelpHTMLParser::lastIs(char kind) const
{
    const HelpToken* t = pTokenList ? pTokenList->Last() : nullptr;
    return t && t->bControl && t->cKind == kind;
}

void HelpHTMLParser::showDebug(const char* title, const String& text) const
{
    if (pDocInfo)
        pDocInfo->ShowDebugInfo(String(title), text);
}

// A URL that already has a scheme is returned unchanged; any other is resolved against the folder
// of aBaseURL. Returns nullopt when no folder can be taken from aBaseURL, and callers then keep
// the text they had.
std::optional<String> HelpHTMLParser::makeAbsolute(const String& url) const
{
    if (HelpURL::HasScheme(url))
        return url;
    const auto folder = HelpURL::GetFolder(aBaseURL);
    if (!folder)
        return std::nullopt;
    return HelpURL::Resolve(*folder, url);
}

// Returns the string of the first option of the current tag with that id, or an empty string when
// the tag has none. For example, with <p align=right> and HTML_O_ALIGN it yields "right".
String HelpHTMLParser::optionValue(HtmlOptionId id)
{
    for (const auto& o : GetOptions())
        if (o.GetToken() == id)
            return o.GetString();
    return String();
}

bool HelpHTMLParser::isPlugIn() const
{
    return pDocInfo && pDocInfo->IsPlugIn();
}

// Dispatches each tokenizer token. Most visible tokens take effect only while bOutputOn is true,
// and append only when a list is set; in collecting mode the text and separator paths fill
// aCollected and aTitle instead. Anchor, comment and Switch/Case tokens are handled whatever
// bOutputOn is.
void HelpHTMLParser::NextToken(int nToken)
{
    QK_ASSERT(nSkippedSwitches == 0 || !bOutputOn, "HelpHTMLParser::NextToken",
              "switches are skipped only while output is off (2)");
    if (!bAnchorReached) {
        // Before the requested anchor only anchors count, but conditional
        // sections are still followed: an anchor inside a Case must start
        // the extract with that section's state, and its Switch end must
        // pop the Switch that opened it.
        if (nToken == HTML_ANCHOR_ON) {
            AnchorStart();
        } else if (nToken == HTML_UNKNOWNCONTROL_ON || nToken == HTML_UNKNOWNCONTROL_OFF) {
            ProcessUnknownControl(nToken == HTML_UNKNOWNCONTROL_ON);
            bAfterSwitch = false; // a Switch closed before the extract does not shape it
        }
        return;
    }
    const bool list = hasList();
    switch (nToken) {
    // Text outside a paragraph is dropped, for example text in the body before any tag has called
    // StartPara.
    case HTML_TEXTTOKEN:
        if (bInPara && bOutputOn)
            handleText();
        break;
    // A new-paragraph token ends the line only when the paragraph already has visible text, so
    // blank runs do not stack line ends. Clearing bAfterSwitch records that content followed a
    // Switch end, which lets EndPara add its blank line again.
    case HTML_NEWPARA:
        if (list && (bInPara || bInTable) && bOutputOn && HasTextInCurrentPara()) {
            appendControl(LINE_END);
            bAfterSwitch = false;
        }
        collectSeparator();
        break;
    // Unlike NEWPARA, a line break ends the line even when it is empty, so two <br> in a row give
    // an empty line.
    case HTML_LINEBREAK:
        if (list && (bInPara || bInTable) && bOutputOn) {
            appendControl(LINE_END);
            bAfterSwitch = false;
        }
        collectSeparator();
        break;
    case HTML_NONBREAKSPACE:
        if (list && bInPara && bOutputOn)
            append(std::make_unique<HelpToken>(String(" ")));
        collectSeparator();
        break;
    case HTML_COMMENT: HandleComment(); break;
    // Rules are dropped when MODE_NO_RULES is set.
    case HTML_HORZRULE:
        if (bOutputOn && list && !(nMode & MODE_NO_RULES))
            HorizontalRule();
        break;
    // An open paragraph that has text is closed with a blank line first. An empty one is simply
    // reused: StartPara then appends only the new alignment.
    case HTML_PARABREAK_ON:
        if (bInPara && list && HasTextInCurrentPara())
            EndPara(true);
        StartPara(true);
        break;
    case HTML_PARABREAK_OFF:
        if (bInPara)
            EndPara(true);
        break;
    case HTML_HEAD1_ON:
    case HTML_HEAD2_ON:
    case HTML_HEAD3_ON:
    case HTML_HEAD4_ON:
    case HTML_HEAD5_ON:
    case HTML_HEAD6_ON:
        if (bOutputOn)
            HeadingStart(nToken);
        break;
    case HTML_HEAD1_OFF:
    case HTML_HEAD2_OFF:
    case HTML_HEAD3_OFF:
    case HTML_HEAD4_OFF:
    case HTML_HEAD5_OFF:
    case HTML_HEAD6_OFF:
        if (bOutputOn)
            HeadingEnd();
        break;
    case HTML_CENTER_ON:
        if (bOutputOn && list)
            appendControl(ALIGN_CENTER);
        break;
    case HTML_CENTER_OFF: break; // the next paragraph sets its own alignment
    case HTML_BOLD_ON:
    case HTML_BOLD_OFF:
        if (bOutputOn && list)
            appendControl(nToken == HTML_BOLD_ON ? BOLD_ON : BOLD_OFF);
        break;
    case HTML_ITALIC_ON:
    case HTML_ITALIC_OFF:
        if (bOutputOn && list)
            appendControl(nToken == HTML_ITALIC_ON ? ITALIC_ON : ITALIC_OFF);
        break;
    case HTML_UNDERLINE_ON:
    case HTML_UNDERLINE_OFF:
        if (bOutputOn && list)
            appendControl(nToken == HTML_UNDERLINE_ON ? UNDERLINE_ON : UNDERLINE_OFF);
        break;
    case HTML_STRIKE_ON:
    case HTML_STRIKETHROUGH_ON:
        if (bOutputOn && list)
            appendControl(STRIKE_ON);
        break;
    case HTML_STRIKE_OFF:
    case HTML_STRIKETHROUGH_OFF:
        if (bOutputOn && list)
            appendControl(STRIKE_OFF);
        break;
    case HTML_FONT_ON:
        if (bOutputOn)
            FontStart();
        break;
    case HTML_FONT_OFF:
        if (bOutputOn)
            FontEnd();
        break;
    case HTML_ANCHOR_ON: AnchorStart(); break;
    case HTML_ANCHOR_OFF: AnchorEnd(); break;
    case HTML_IMAGE:
        if (bOutputOn)
            InsertImage();
        break;
    case HTML_MAP_ON:
        if (bOutputOn)
            InsertMap();
        break;
    // Clears the current map so that it is no longer the one in use.
    case HTML_MAP_OFF:
        if (bOutputOn && list)
            pCurMap = nullptr;
        break;
    case HTML_AREA:
        if (bOutputOn)
            InsertArea();
        break;
    case HTML_PREFORMTXT_ON:
        if (bOutputOn) {
            StartPara(true);
            if (list)
                append(std::make_unique<HelpToken>(STYLE_START, String("HTML_PRE"), 0));
        }
        break;
    // Preformatted text and both list kinds end the same way: the paragraph closes with a blank
    // line and one style end follows. The list level then drops, never below 0.
    case HTML_PREFORMTXT_OFF:
    case HTML_UNORDERLIST_OFF:
    case HTML_ORDERLIST_OFF:
        if (bOutputOn) {
            EndPara(true);
            if (list) {
                appendControl(STYLE_END);
                if (nToken == HTML_UNORDERLIST_OFF && nULLevel > 0)
                    --nULLevel;
                if (nToken == HTML_ORDERLIST_OFF && nOLLevel > 0)
                    --nOLLevel;
            }
        }
        break;
    // Each definition list pushes one flag that records whether a term or definition style is open
    // in it. nDefListLevel supplies the number in the DD/DT style names.
    case HTML_DEFLIST_ON:
        if (bOutputOn) {
            nDefListLevel = raise(nDefListLevel);
            m_defItemOpen.push_back(false);
        }
        break;
    // An end with no open definition list (level 0) is ignored. Otherwise any open item style is
    // closed before the flag is popped.
    case HTML_DEFLIST_OFF:
        if (bOutputOn && nDefListLevel > 0) {
            EndDefItem(list);
            if (!m_defItemOpen.empty())
                m_defItemOpen.pop_back();
            --nDefListLevel;
        }
        break;
    case HTML_DD_ON:
    case HTML_DT_ON:
        if (bOutputOn) {
            // A term or definition ends the one before it, closed or not.
            EndDefItem(list);
            ListStart(nToken);
            // The flag is set in collecting mode too. EndDefItem then clears it without appending,
            // so the bookkeeping is the same with or without a list.
            if (!m_defItemOpen.empty())
                m_defItemOpen.back() = true;
        }
        break;
    case HTML_LISTITEM_ON:
    case HTML_ORDERLIST_ON:
    case HTML_UNORDERLIST_ON:
        if (bOutputOn)
            ListStart(nToken);
        break;
    // An explicit end closes the paragraph and then the item style. It clears the flag so that the
    // next item or the list end does not close the style a second time.
    case HTML_DD_OFF:
    case HTML_DT_OFF:
        if (bOutputOn) {
            EndPara(true);
            EndDefItem(list);
        }
        break;
    // Only the paragraph ends: a LIST_ITEM token has no matching end token.
    case HTML_LISTITEM_OFF:
        if (bOutputOn)
            EndPara(true);
        break;
    case HTML_TABLE_ON:
        if (bOutputOn) {
            bInTable = true;
            InsertTable();
        }
        break;
    // CheckTable runs only for a table whose start set bInTable. It also resets m_rowOpen.
    case HTML_TABLE_OFF:
        if (bOutputOn && bInTable) {
            CheckTable();
            bInTable = false;
        }
        break;
    case HTML_COL:
        if (bOutputOn)
            InsertColumn();
        break;
    // m_rowOpen is what lets appendControl accept a ROW_END.
    case HTML_TABLEROW_ON:
        if (bOutputOn && list) {
            if (m_rowOpen)
                appendControl(ROW_END); // a row left open ends before the next one
            appendControl(ROW_START);
            m_rowOpen = true;
        }
        break;
    case HTML_TABLEROW_OFF:
        if (bOutputOn && list && m_rowOpen) {
            appendControl(ROW_END);
            m_rowOpen = false;
        }
        break;
    // The cell's paragraph ends without a blank line. A trailing LINE_END is then removed so the
    // cell does not end in an empty line: <td>a</td> gives "a", CELL_END rather than "a",
    // LINE_END, CELL_END.
    case HTML_TABLEDATA_OFF:
    case HTML_TABLEHEADER_OFF:
        if (bOutputOn && bInTable)
            EndPara(false);
        if (bOutputOn && list) {
            if (lastIs(LINE_END))
                pTokenList->Remove(pTokenList->Count() - 1);
            appendControl(CELL_END);
        }
        break;
    case HTML_TABLEDATA_ON:
    case HTML_TABLEHEADER_ON:
        // A cell's text is shown without a paragraph of its own.
        if (bOutputOn && bInTable)
            StartPara(false);
        break;
    case HTML_BODY_ON:
    case HTML_BODY_OFF:
    case HTML_HEAD_ON:
    case HTML_HEAD_OFF:
    case HTML_HTML_ON:
    case HTML_HTML_OFF:
    case HTML_COLGROUP_ON:
    case HTML_COLGROUP_OFF:
    case HTML_DIVISION_ON:
    case HTML_DIVISION_OFF:
    case HTML_SPAN_ON:
    case HTML_SPAN_OFF: break; // passed over; the content stays
    case HTML_UNKNOWNCONTROL_ON: ProcessUnknownControl(true); break;
    case HTML_UNKNOWNCONTROL_OFF: ProcessUnknownControl(false); break;
    // Any other paired start tag is skipped together with everything up to its end token, taken as
    // the start id plus one. HeadingStart relies on the same alternation of start and end ids.
    default:
        if (IsPairedStart(nToken))
            SkipGroup(nToken + 1);
        break;
    }
}

// Reads tokens straight from the tokenizer and bypasses NextToken, so nothing inside is shown,
// collected or counted, nested Switch tags and anchors included. It also stops at the end of
// input. A nested group of the same kind ends at the first end token.
void HelpHTMLParser::SkipGroup(int nEndToken)
{
    for (;;) {
        const int t = GetNextToken();
        if (t == HTML_TOKEN_NONE || t == nEndToken)
            return;
    }
}

// With bAlign and a list, exactly one alignment control is appended from the current tag's ALIGN
// option: right stays right, center or middle becomes center, and anything else, absence included,
// becomes left. Headings and table cells pass false and append none.
void HelpHTMLParser::StartPara(bool bAlign)
{
    if (bAlign && hasList()) {
        const String align = optionValue(HTML_O_ALIGN);
        char kind = ALIGN_LEFT;
        if (align.EqualsIgnoreCase(HTML_AL_RIGHT))
            kind = ALIGN_RIGHT;
        else if (align.EqualsIgnoreCase(HTML_AL_CENTER) || align.EqualsIgnoreCase(HTML_AL_MIDDLE))
            kind = ALIGN_CENTER;
        appendControl(kind);
    }
    bInPara = true;
}

// Does nothing outside a paragraph. In text mode the paragraph's collected text is passed on
// lower-cased and then cleared, so each paragraph is searched or indexed on its own.
void HelpHTMLParser::EndPara(bool bEmptyLine)
{
    if (!bInPara)
        return;
    if ((nMode & MODE_TEXT) && !aCollected.empty()) {
        const String text = aCollected.Lower();
        aCollected.clear();
        handleCollectedText(text);
    }
    if (hasList()) {
        const bool hadText = HasTextInCurrentPara();
        // One LINE_END ends the text line. A second gives the blank line between paragraphs, but
        // it is left out inside tables, inside nested lists (level 2 or more), and after a Switch
        // end when the paragraph had no text. <p>x</p> at top level gives x, LINE_END, LINE_END;
        // inside a second-level <ul> it gives only one.
        if (hadText)
            appendControl(LINE_END);
        if (bEmptyLine && !bInTable && nULLevel < 2 && nOLLevel < 2 && (!bAfterSwitch || hadText))
            appendControl(LINE_END);
    }
    bInPara = false;
    bAfterSwitch = false;
}

// Text mode: a paragraph's lower-cased text goes to the word index or the
// searcher; a hit ends the parse.
void HelpHTMLParser::handleCollectedText(const String& lowerText)
{
    // The word index takes precedence: with MODE_WORD_INDEX the searcher is never consulted.
    if (nMode & MODE_WORD_INDEX) {
        if (m_wordSink)
            m_wordSink->AddWords(lowerText, nTopicId);
        return;
    }
    if (pSearcher && pSearcher->Matches(lowerText)) {
        // The first hit stops the parse; the caller reads bFound.
        bFound = true;
        SetState(PARSER_FINISHED);
    }
}

// Walks back from the last token. Visible content met before any LINE_END, CELL_END or TITLE_END
// means yes; meeting one of those first, or reaching the start of the list, means no. All other
// tokens are passed over.
bool HelpHTMLParser::HasTextInCurrentPara() const
{
    if (!pTokenList)
        return false;
    for (size_t i = pTokenList->Count(); i-- > 0;) {
        const HelpToken& t = *pTokenList->GetObject(i);
        if (HasVisibleContent(t))
            return true;
        if (t.cKind == LINE_END || t.cKind == CELL_END || t.cKind == TITLE_END)
            return false;
    }
    return false;
}

// Needs a list; it is called only in list mode. Decides whether a leading blank of new text is
// redundant. It is redundant after a line or cell end, at the start of the list, or after text
// that ends in a blank; it is kept after text ending otherwise or after other visible content.
// Tokens "foo " then text " bar" give "foo ", "bar".
bool HelpHTMLParser::ThrowAwayBlank() const
{
    for (size_t i = pTokenList->Count(); i-- > 0;) {
        const HelpToken& t = *pTokenList->GetObject(i);
        if (t.bControl && (t.cKind == LINE_END || t.cKind == CELL_END))
            return true;
        if (!t.bControl && !t.aText.empty())
            return t.aText.back() == ' ';
        if (HasVisibleContent(t))
            return false;
    }
    return true;
}

// In list mode a redundant leading blank is dropped unless the text is preformatted, and at the
// start of a paragraph all leading blanks go. While a link is pending, its text receives the words
// instead of the list or the collection.
void HelpHTMLParser::handleText()
{
    String text = GetTokenText(); // the tokenizer delivers UTF-8 already
    if (hasList()) {
        if (!text.empty() && text[0] == ' ' && ThrowAwayBlank() && !IsReadPRE())
            text.erase(0, 1);
        if (!text.empty() && text[0] == ' ' && !HasTextInCurrentPara())
            text.EraseLeadingChars(' ');
    }
    if (pPendingLink) {
        pPendingLink->aText += text;
        return;
    }
    if (hasList()) {
        appendWords(text, IsReadPRE());
        return;
    }
    if (bCollectKeyword || (nMode & MODE_TEXT))
        aCollected += text;
    if (bCollectTitle)
        aTitle += text;
}

// A line break, a hard space or a preformatted line end separates words in
// collected text (search, word index, titles, keywords) as it does on screen.
void HelpHTMLParser::collectSeparator()
{
    // List mode does not need separators, and outside a paragraph or in hidden output nothing is
    // collected anyway.
    if (hasList() || !bInPara || !bOutputOn)
        return;
    if (bCollectKeyword || (nMode & MODE_TEXT))
        aCollected += ' ';
    if (bCollectTitle)
        aTitle += ' ';
}

// Splits the text into one token per word, each keeping its trailing blank: "a b  c" gives "a ",
// "b ", " ", "c". In preformatted text each tab becomes eight blanks.
void HelpHTMLParser::appendWords(const String& text, bool pre)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t blank = text.find(' ', start);
        const size_t end = blank == String::npos ? text.size() : blank + 1;
        String word(text.substr(start, end - start));
        if (pre)
            word.SearchAndReplaceAll("\t", "        ");
        append(std::make_unique<HelpToken>(word));
        start = end;
    }
}

void HelpHTMLParser::HeadingStart(int nToken)
{
    // Start and end ids alternate, so HEAD3_ON - HEAD1_ON is 4 and the level is 4/2+1 = 3.
    int level = (nToken - HTML_HEAD1_ON) / 2 + 1;
    // Remembers an open paragraph so that HeadingEnd can reopen it after the heading.
    bParaBeforeHeading = bInPara;
    StartPara(false);
    if (hasList()) {
        if (bParaBeforeHeading && HasTextInCurrentPara())
            appendControl(LINE_END);
        if ((nMode & MODE_H1_AS_H2) && level == 1)
            level = 2;
        append(std::make_unique<HelpToken>(STYLE_START,
                                           String("HTML_HEADING_" + std::to_string(level)), 0));
        return;
    }
    // In collecting mode the first h1 gives the title if none is set yet. Headings h2 to h4 become
    // keywords unless MODE_NO_HEADING_KEYWORDS is set.
    if (nMode & (MODE_KEYWORDS | MODE_TEXT)) {
        if (level == 1 && aTitle.empty())
            bCollectTitle = true;
        if ((nMode & MODE_KEYWORDS) && !(nMode & MODE_NO_HEADING_KEYWORDS) && level >= 2 &&
            level <= 4) {
            aCollected.clear();
            bCollectKeyword = true;
        }
    }
}

void HelpHTMLParser::HeadingEnd()
{
    // A heading ends without a blank line.
    EndPara(false);
    if (hasList()) {
        appendControl(STYLE_END);
    } else {
        if (bCollectKeyword && pKeywordList) {
            // While a link is pending, handleText put the heading's words into the link, so its
            // text is the keyword.
            const String keyword = pPendingLink ? pPendingLink->aText : aCollected;
            pKeywordList->AddKeyword(keyword, nKeywordTopicId);
        }
        if (bCollectTitle)
            aTitle = String(Trim(aTitle));
        bCollectKeyword = false;
        bCollectTitle = false;
    }
    // A paragraph that was open before the heading continues after it.
    if (bParaBeforeHeading) {
        bInPara = true;
        bParaBeforeHeading = false;
    }
}

void HelpHTMLParser::EndDefItem(bool list)
{
    // Every term and definition style started inside a definition list gets
    // exactly one style end, so styles never stay open after the list.
    if (m_defItemOpen.empty() || !m_defItemOpen.back())
        return;
    if (list)
        appendControl(STYLE_END);
    m_defItemOpen.back() = false;
}

// Allocates the counters on first use; make_unique value-initialises the array, so every counter
// starts at 0.
void HelpHTMLParser::ImpCreateNumbers()
{
    if (!pListNumbers)
        pListNumbers = std::make_unique<std::array<uint16_t, LIST_COUNTERS>>();
}

// StartPara(true) first appends the item's alignment. Then exactly one token follows: a LIST_ITEM
// (numbered inside an ordered list), a DD/DT style start, or a list style start that raises the
// level. A line end goes before it when the line already has text.
void HelpHTMLParser::ListStart(int nToken)
{
    StartPara(true);
    if (!hasList())
        return;
    std::unique_ptr<HelpToken> token;
    // Levels above LIST_COUNTERS share the last counter: level 12 maps to index 9.
    const auto counterIndex = [](uint8_t level) {
        QK_ASSERT(level > 0, "HelpHTMLParser::ListStart", "counters only inside a list (3)");
        return size_t(std::min<uint8_t>(level, LIST_COUNTERS)) - 1;
    };
    const auto styleLevel = [](uint8_t level) {
        return std::to_string(std::min<uint8_t>(level, LIST_COUNTERS));
    };
    switch (nToken) {
    case HTML_LISTITEM_ON:
        token = std::make_unique<HelpToken>(LIST_ITEM);
        // Only inside an ordered list. The innermost ordered level's counter goes up before use,
        // so after OL resets it to 0 the first item gets 1.
        if (nOLLevel > 0) {
            ImpCreateNumbers();
            uint16_t& counter = (*pListNumbers)[counterIndex(nOLLevel)];
            ++counter;
            token->nValue2 = counter;
        }
        break;
    case HTML_DD_ON:
        token = std::make_unique<HelpToken>(STYLE_START,
                                            String("HTML_DD" + std::to_string(nDefListLevel)), 0);
        break;
    case HTML_DT_ON:
        token = std::make_unique<HelpToken>(STYLE_START,
                                            String("HTML_DT" + std::to_string(nDefListLevel)), 0);
        break;
    // Opening an ordered list resets its counter. The token's value carries the level, capped at
    // LIST_COUNTERS.
    case HTML_ORDERLIST_ON:
        nOLLevel = raise(nOLLevel);
        ImpCreateNumbers();
        (*pListNumbers)[counterIndex(nOLLevel)] = 0;
        token = std::make_unique<HelpToken>(STYLE_START, String("HTML_OL" + styleLevel(nOLLevel)),
                                            uint32_t(std::min<uint8_t>(nOLLevel, LIST_COUNTERS)));
        break;
    // Unordered levels keep no counter.
    default: // UL
        nULLevel = raise(nULLevel);
        token = std::make_unique<HelpToken>(STYLE_START, String("HTML_UL" + styleLevel(nULLevel)),
                                            uint32_t(std::min<uint8_t>(nULLevel, LIST_COUNTERS)));
        break;
    }
    if (HasTextInCurrentPara())
        appendControl(LINE_END);
    append(std::move(token));
}

// Needs a list. In a topic that is not a plug-in, the first rule turns everything before it into
// the title. TITLE_START is inserted at the front, trailing line ends after the last visible
// content become NOOP, and TITLE_END follows. Once the list starts with TITLE_START, or in a
// plug-in, or with an empty list, a rule is drawn instead.
void HelpHTMLParser::HorizontalRule()
{
    if (!isPlugIn() && !pTokenList->IsEmpty() && pTokenList->GetObject(0)->cKind != TITLE_START) {
        pTokenList->Insert(0, std::make_unique<HelpToken>(TITLE_START));
        for (size_t i = pTokenList->Count(); i-- > 0;) {
            HelpToken& t = *pTokenList->GetObject(i);
            if (HasVisibleContent(t))
                break;
            if (t.cKind == LINE_END)
                t.cKind = NOOP;
        }
        appendControl(TITLE_END);
        return;
    }
    if (HasTextInCurrentPara())
        appendControl(LINE_END);
    appendControl(RULE);
    appendControl(LINE_END);
}

// Each COLOR option of the tag appends one COLOR token with its red, green and blue.
void HelpHTMLParser::FontStart()
{
    if (!hasList())
        return;
    for (const auto& o : GetOptions()) {
        if (o.GetToken() != HTML_O_COLOR)
            continue;
        const Color c = o.GetColor();
        append(std::make_unique<HelpToken>(COLOR, uint16_t(c.GetRed()), uint16_t(c.GetGreen()),
                                           uint16_t(c.GetBlue())));
    }
}

void HelpHTMLParser::FontEnd()
{
    // A font end appends COLOR 0,0,0.
    if (hasList())
        append(std::make_unique<HelpToken>(COLOR, uint16_t(0), uint16_t(0), uint16_t(0)));
}

// "\"abc\"" gives "abc", a lone "\"" gives an empty string, and text not starting with a quote is
// returned unchanged.
String HelpHTMLParser::lcl_ExtractString(const String& text)
{
    if (!text.empty() && text[0] == '"') {
        if (text.size() < 2)
            return String();
        return String(text.substr(1, text.size() - 2));
    }
    return text;
}

// A Switch start met while output is off is only counted, and its end uncounted, so Switches
// inside hidden parts neither push nor pop. A shown Switch pushes the outer name, takes its own
// from the tag text and hides output until a Case matches. Its end shows output again and restores
// the outer name. Example: Switch "os" with value "unix": Case "win" hides, Case "unix" shows,
// /Case hides, default hides, /Switch shows.
void HelpHTMLParser::ProcessUnknownControl(bool bStart)
{
    const String& name = GetTagName();
    if (name.EqualsIgnoreCase("switch")) {
        if (bStart) {
            if (!bOutputOn) {
                if (nSkippedSwitches < 0xFFFF)
                    ++nSkippedSwitches;
                return;
            }
            aSwitchStack.push_back(aSwitchName);
            aSwitchName = lcl_ExtractString(GetTokenText());
            bCaseMatched = false;
            bOutputOn = false;
        } else {
            if (nSkippedSwitches > 0) {
                --nSkippedSwitches;
                return;
            }
            bAfterSwitch = true;
            bOutputOn = true;
            bCaseMatched = true;
            if (aSwitchStack.empty()) {
                aSwitchName.clear();
            } else {
                aSwitchName = aSwitchStack.back();
                aSwitchStack.pop_back();
            }
        }
        return;
    }
    // Case and default tags inside a counted, hidden Switch are ignored.
    if (nSkippedSwitches > 0)
        return;
    const bool isCase = name.EqualsIgnoreCase("case");
    if (!bStart && aSwitchStack.empty() && (isCase || name.EqualsIgnoreCase("default"))) {
        // Invariant 5: an end tag with no Switch open ends nothing.
        showDebug("Case or default end without Switch", String("</" + name + ">"));
        return;
    }
    // A Case start tests its value. A Case end hides output until the next Case or default. A
    // default shows output only if no Case in this Switch matched, and its end hides output again.
    if (isCase) {
        if (bStart)
            CheckCondition(lcl_ExtractString(GetTokenText()));
        else
            bOutputOn = false;
    } else if (name.EqualsIgnoreCase("default")) {
        bOutputOn = bStart ? !bCaseMatched : false;
    }
}

// Matching is case-insensitive. A mismatch hides output but leaves bCaseMatched set from any
// earlier match, which keeps a later default hidden.
void HelpHTMLParser::CheckCondition(const String& value)
{
    const String switchValue = pDocInfo ? pDocInfo->FindSwitchValue(aSwitchName) : String();
    if (switchValue.EqualsIgnoreCase(value)) {
        bOutputOn = true;
        bCaseMatched = true;
    } else {
        bOutputOn = false;
    }
}

// Drops the first three and last two characters of the token text and turns every line end into
// "\n". It then reads each line with leading blanks and then tabs removed. HelpTreeEntry lines
// become TREE_ENTRY tokens followed by a NOOP, with the value made absolute when possible.
// ExtraKeyword lines become EXTRA_KEYWORD tokens in list mode, or keywords in keyword mode.
void HelpHTMLParser::HandleComment()
{
    String text = GetTokenText();
    if (text.size() >= 5)
        text = String(text.substr(3, text.size() - 5));
    text.SearchAndReplaceAll("\r\n", "\n");
    text.SearchAndReplaceAll("\r", "\n");
    size_t start = 0;
    // The condition is <= so that text after the last "\n" is still read as a line; the loop ends
    // through the npos break.
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        const size_t end = nl == String::npos ? text.size() : nl;
        String line(text.substr(start, end - start));
        line.EraseLeadingChars(' ');
        line.EraseLeadingChars('\t');
        if (hasList() && AsciiStartsWithIgnoreCase(line, "HelpTreeEntry:")) {
            // 14 is the length of "HelpTreeEntry:".
            const String rest(line.substr(14));
            const String key(Trim(rest.GetToken(0, '=')));
            String value(Trim(rest.GetToken(1, '=')));
            if (auto abs = makeAbsolute(value))
                value = *abs;
            append(std::make_unique<HelpToken>(TREE_ENTRY, String(key + "=" + value), 0));
            appendControl(NOOP);
        } else if (AsciiStartsWithIgnoreCase(line, "ExtraKeyword=") &&
                   (hasList() || (nMode & MODE_KEYWORDS))) {
            const String keyword(Trim(line.GetToken(1, '=')));
            if (hasList())
                append(std::make_unique<HelpToken>(EXTRA_KEYWORD, keyword, 0));
            else if (pKeywordList)
                pKeywordList->AddKeyword(keyword, nKeywordTopicId);
        }
        if (nl == String::npos)
            break;
        start = nl + 1;
    }
}

void HelpHTMLParser::InsertTable()
{
    if (!hasList())
        return;
    appendControl(TABLE_START);
    // At most one grid token is appended, for the first BORDER option that is not 0.
    for (const auto& o : GetOptions())
        if (o.GetToken() == HTML_O_BORDER && o.GetNumber() != 0) {
            appendControl(TABLE_GRID);
            break;
        }
}

// The first WIDTH option decides the column. A value containing '*' gives a relative weight; any
// other is taken as pixels times TWIPS_PER_PIXEL, so 100 gives 1500. With no WIDTH option the
// column is COLUMN_ABS 0.
void HelpHTMLParser::InsertColumn()
{
    if (!hasList())
        return;
    for (const auto& o : GetOptions()) {
        if (o.GetToken() != HTML_O_WIDTH)
            continue;
        if (o.GetString().find('*') != String::npos) {
            append(std::make_unique<HelpToken>(COLUMN_REL, o.GetNumber() & 0xFFFF));
        } else {
            const uint64_t twips = uint64_t(o.GetNumber()) * TWIPS_PER_PIXEL;
            append(std::make_unique<HelpToken>(COLUMN_ABS, uint32_t(twips & 0xFFFF)));
        }
        return;
    }
    append(std::make_unique<HelpToken>(COLUMN_ABS, 0u));
}

// Runs at a table's end on the latest TABLE_START. The first column token after it decides:
// relative columns go to CheckRelTable, absolute ones are left as they are. With no COL at all, as
// many equal relative columns are inserted as the widest row has cells: 3 cells give three
// COLUMN_REL of 256/3 = 85.
void HelpHTMLParser::CheckTable()
{
    if (!hasList())
        return;
    m_rowOpen = false;
    size_t start = pTokenList->Count();
    while (start-- > 0)
        if (pTokenList->GetObject(start)->cKind == TABLE_START &&
            pTokenList->GetObject(start)->bControl)
            break;
    // When no TABLE_START was found, the loop has decremented start past 0 to size_t(-1).
    if (start == size_t(-1))
        return;
    uint32_t cells = 0, maxCells = 0;
    for (size_t i = start + 1; i < pTokenList->Count(); ++i) {
        const HelpToken& t = *pTokenList->GetObject(i);
        if (!t.bControl)
            continue;
        if (t.cKind == COLUMN_REL) {
            CheckRelTable(i);
            return;
        }
        if (t.cKind == COLUMN_ABS)
            return;
        if (t.cKind == CELL_END)
            ++cells;
        else if (t.cKind == ROW_END) {
            maxCells = std::max(maxCells, cells);
            cells = 0;
        }
    }
    // A table with no counted cells still gets one column of 256.
    const uint32_t n = std::max<uint32_t>(maxCells, 1);
    for (uint32_t k = 0; k < n; ++k)
        pTokenList->Insert(start + 1, std::make_unique<HelpToken>(COLUMN_REL, 256 / n));
}

// Sums the relative widths from the first one; any absolute column among them leaves every width
// unchanged. A sum of 255 or 256 counts as full. Otherwise each width is scaled to a share of 256:
// weights 1, 2, 1 (sum 4) become 64, 128, 64.
void HelpHTMLParser::CheckRelTable(size_t firstRel)
{
    uint64_t sum = 0;
    for (size_t i = firstRel; i < pTokenList->Count(); ++i) {
        const HelpToken& t = *pTokenList->GetObject(i);
        if (!t.bControl)
            continue;
        if (t.cKind == COLUMN_ABS) {
            sum = 0;
            break;
        }
        if (t.cKind == COLUMN_REL)
            sum += t.nValue1;
    }
    if (sum == 0 || sum == 255 || sum == 256)
        return;
    for (size_t i = firstRel; i < pTokenList->Count(); ++i) {
        HelpToken& t = *pTokenList->GetObject(i);
        if (t.bControl && t.cKind == COLUMN_REL)
            t.nValue1 = uint32_t(uint64_t(t.nValue1) * 256 / sum);
    }
}

} // namespace qk
