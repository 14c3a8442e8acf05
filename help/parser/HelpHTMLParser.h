// HelpHTMLParser: turns one HTML topic into a token list, or, run without
// a list, collects paragraph text (search, word index), keywords and the
// title (help compiler).
//
// The caller makes the parser on a stream, sets the public fields it needs
// (see the modes) and the word sink, runs CallParser once and reads aTitle
// and bFound. Fields not set keep their neutral values: no document, no
// list, no filter, no sink, whole file, mode 0. The document is reached
// only through HelpParserHost.
#pragma once

#include "help/parser/HTMLImageMap.h"
#include "help/parser/HelpTokenList.h"
#include "platform/controls/HTMLParser.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qk {

class GraphicFilter;
class HelpKeywordList;
class HelpParserHost;
class HelpWordSink;
class SearchText;
struct HTMLCacheInfo;

class QK_EXPORT HelpHTMLParser : public HTMLParser {
public:
    // Mode bits (nMode).
    static constexpr uint16_t MODE_KEYWORDS = 1; // headings 2-4 and extra keywords become keywords
    static constexpr uint16_t MODE_NO_HEADING_KEYWORDS = 2; // with 1: headings give none
    static constexpr uint16_t MODE_TEXT = 4;      // paragraph text to the searcher or word index
    static constexpr uint16_t MODE_H1_AS_H2 = 8;  // embedded documents
    static constexpr uint16_t MODE_NO_RULES = 16; // embedded documents
    static constexpr uint16_t MODE_TO_END_ANCHOR = 32; // an extract runs to the anchor "END"
    static constexpr uint16_t MODE_WORD_INDEX = 64;    // with 4: text to the word index

    // Ordered-list counters, one per nesting level; deeper levels share the last.
    static constexpr size_t LIST_COUNTERS = 10;
    // Documents embedded inside one another at most; deeper ones are refused.
    static constexpr size_t MAX_EMBED_DEPTH = 8;
    // Twips per pixel of a COL width (a 96 dpi application window).
    static constexpr uint32_t TWIPS_PER_PIXEL = 15;

    HelpHTMLParser(QkStream& in, int bNewDoc);
    ~HelpHTMLParser() override;

    int CallParser() override;

    // Inserts the document `url` (or its part under "#anchor") here; flag 32
    // makes the part run to the anchor "END".
    void LoadEmbedded(const String& url, uint16_t flags);

    // Parses a document-cache record's page into its token list (made
    // here); true when it parsed. `chain` lists the pages being embedded
    // around this call (null at the top). A failed record is removed from
    // the document's cache list.
    static bool FillCacheRecord(HelpParserHost* doc, HTMLCacheInfo* info,
                                const std::vector<String>* chain);

    // Whether the list holds text outside named styles (more than 20
    // tokens count as yes).
    [[nodiscard]] static bool lcl_HasNormalText(const HelpTokenList* list);
    // The value of a Switch/Case tag: one pair of enclosing quotes removed.
    [[nodiscard]] static String lcl_ExtractString(const String& text);

    // --- set by the caller --------------------------------------------------
    GraphicFilter* pGraphicFilter = nullptr;   // images are ignored without one
    HelpParserHost* pDocInfo = nullptr;        // the document: switches, topic ids, streams, cache
    HelpTokenList* pTokenList = nullptr;       // null: collecting mode
    HelpKeywordList* pKeywordList = nullptr;   // keyword mode's output
    String aBaseURL;                           // URL of the parsed file
    const qk::SearchText* pSearcher = nullptr; // text mode without word index
    String aAnchor;                            // requested anchor; empty: whole file
    uint32_t nKeywordTopicId = 0;
    uint32_t nTopicId = 0;
    uint16_t nMode = 0;
    bool bAnchorReached = true; // set false with a requested anchor

    // Text mode with MODE_WORD_INDEX hands each paragraph to `sink` (not
    // owned; null drops the text).
    void SetWordSink(HelpWordSink* sink) { m_wordSink = sink; }

    // --- read by the caller ---------------------------------------------------
    String aTitle;
    bool bFound = false;

protected:
    void NextToken(int nToken) override;

private:
    bool hasList() const { return pTokenList != nullptr; }
    void append(std::unique_ptr<HelpToken> t);
    void appendControl(char kind);
    [[nodiscard]] bool lastIs(char kind) const;
    void showDebug(const char* title, const String& text) const;
    [[nodiscard]] std::optional<String> makeAbsolute(const String& url) const;
    [[nodiscard]] String optionValue(HtmlOptionId id);
    [[nodiscard]] bool isPlugIn() const;

    void SkipGroup(int nEndToken);
    void StartPara(bool bAlign);
    void EndPara(bool bEmptyLine);
    [[nodiscard]] bool ThrowAwayBlank() const;
    [[nodiscard]] bool HasTextInCurrentPara() const;
    void handleText();
    void appendWords(const String& text, bool pre);
    void collectSeparator();
    void handleCollectedText(const String& lowerText);
    void HeadingStart(int nToken);
    void HeadingEnd();
    void ListStart(int nToken);
    void HorizontalRule();
    void FontStart();
    void FontEnd();
    void ProcessUnknownControl(bool bStart);
    void CheckCondition(const String& value);
    void HandleComment();
    void InsertTable();
    void CheckTable();
    void CheckRelTable(size_t firstRel);
    void InsertColumn();
    void ImpCreateNumbers();
    void EndDefItem(bool list);

    // Links, anchors, images, maps and embedded documents.
    void AnchorStart();
    void AnchorEnd();
    void InsertImage();
    void InsertMap();
    void InsertArea();
    void copyFromCache(const HelpTokenList& cached, const String& anchor, bool toEnd);

    HelpWordSink* m_wordSink = nullptr;
    std::unique_ptr<HelpToken> pPendingLink;
    String aSwitchName;
    uint16_t nSkippedSwitches = 0;
    std::vector<String> aSwitchStack;
    String aLinkAnchor;
    String aCollected;
    std::vector<std::unique_ptr<HTMLImageMap>> aImageMaps;
    HTMLImageMap* pCurMap = nullptr;
    std::unique_ptr<std::array<uint16_t, LIST_COUNTERS>> pListNumbers;
    std::vector<String> m_embedChain; // pages being embedded around this parse, outermost first
    bool bCaseMatched = false;
    bool bOutputOn = true;
    bool bInPara = false;
    bool bParaBeforeHeading = false;
    bool bInTable = false;
    bool m_rowOpen = false;
    bool bCollectKeyword = false;
    bool bCollectTitle = false;
    bool bAfterSwitch = false;
    uint8_t nDefListLevel = 0;
    std::vector<bool> m_defItemOpen; // per open definition list: a term or definition style is open
    uint8_t nULLevel = 0;
    uint8_t nOLLevel = 0;
};

} // namespace qk
