// HelpHTMLParser: links, anchors and anchor extracts, images, image maps
// and embedded documents.
//
// Links never carry URLs: every target is entered into the document's topic
// table and the token carries the topic id. Embedding is guarded: a page
// that is already being embedded around the current parse, or a nesting
// deeper than MAX_EMBED_DEPTH, is refused, so self- and mutual embedding
// cannot recurse without end. Copies from a cache record read a fixed
// number of tokens, so a record can never feed on its own growth.
#include "help/parser/HelpHTMLParser.h"

#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "help/parser/HTMLDocCache.h"
#include "help/parser/HelpParserHost.h"
#include "platform/controls/GraphicFilter.h"
#include "platform/controls/SearchText.h"

namespace qk {

using namespace HelpTokenKind;

namespace {

// "file#anchor" with exactly two parts and a non-empty anchor.
bool splitAnchor(const String& href, String& file, String& anchor)
{
    // Only a href with exactly one '#' qualifies: "a.htm#b#c" has three parts and "a.htm#" has an
    // empty second part, so both are left for the caller to treat as a plain link.
    if (href.GetTokenCount('#') != 2)
        return false;
    const String second = href.GetToken(1, '#');
    if (second.empty())
        return false;
    file = href.GetToken(0, '#');
    anchor = second;
    return true;
}

char imageKind(char placement, int variant)
{
    // placement: 'l' in the line, 'L' floating left, 'R' floating right;
    // variant: 0 plain, 1 linked, 2 with a map.
    const char base = placement == 'L' ? IMAGE_LEFT : placement == 'R' ? IMAGE_RIGHT : IMAGE;
    // The kinds are laid out in threes (plain, linked, map) for each placement, so adding the
    // variant picks within the group; for example 'R' with variant 2 gives IMAGE_RIGHT + 2, which
    // is IMAGE_RIGHT_MAP.
    return char(base + variant);
}

} // namespace

bool HelpHTMLParser::lcl_HasNormalText(const HelpTokenList* list)
{
    if (!list)
        return false;
    // A list of more than 20 tokens counts as having normal text without being scanned.
    if (list->Count() > 20)
        return true;
    // The first scan sets depth to 1 when a style end comes before any style start, meaning the
    // list begins inside a style section (such as a heading under an anchor), so the text before
    // that end is not counted as outside a style.
    int depth = 0;
    for (size_t i = 0; i < list->Count(); ++i) {
        const HelpToken& t = *list->GetObject(i);
        if (t.bControl && t.cKind == STYLE_START)
            break;
        if (t.bControl && t.cKind == STYLE_END) {
            depth = 1;
            break;
        }
    }
    for (size_t i = 0; i < list->Count(); ++i) {
        const HelpToken& t = *list->GetObject(i);
        if (t.bControl && t.cKind == STYLE_START)
            ++depth;
        else if (t.bControl && t.cKind == STYLE_END)
            depth = std::max(depth - 1, 0);
        else if (t.IsTextual() && depth == 0)
            return true;
    }
    return false;
}

void HelpHTMLParser::AnchorStart()
{
    const String name = optionValue(HTML_O_NAME);
    String href = optionValue(HTML_O_HREF);
    const String target = optionValue(HTML_O_TARGET);

    if (!href.empty()) {
        // Links are taken only while output is on and, on an anchored page, only after the wanted
        // anchor has been reached; links outside that part are ignored.
        if (!bOutputOn || !bAnchorReached)
            return;
        char kind = LINK;
        bool suffix = false;
        bool embed = false;
        // A link inside the same page such as "#top" is prefixed with this page's base URL so that
        // it gets its own topic id like any other target.
        if (href[0] == '#')
            href = String(aBaseURL + href);
        if (!target.empty()) {
            if (AsciiStartsWithIgnoreCase(target, "Popup"))
                kind = LINK_POPUP;
            else if (AsciiStartsWithIgnoreCase(target, "ExecuteURL"))
                kind = LINK_EXECUTE_URL;
            else if (AsciiStartsWithIgnoreCase(target, "ExecuteScript"))
                kind = LINK_EXECUTE_SCRIPT;
            else if (AsciiStartsWithIgnoreCase(target, "Embedded"))
                embed = true;
            // An underscore in a popup or embedded target sets the suffix flag, which means "only
            // up to the END anchor": popup links carry it in nValue2, and embedding passes it as
            // MODE_TO_END_ANCHOR.
            if ((kind == LINK_POPUP || embed) && target.find('_') != String::npos)
                suffix = true;
        } else {
            String file, anchor;
            if (splitAnchor(href, file, anchor)) {
                aLinkAnchor = anchor;
                href = file;
                kind = LINK_ANCHOR;
            }
        }
        // Without a token list the parse only collects (keywords or search text), so URLs are made
        // absolute only for embedding, which has to open the page.
        const bool collecting = !hasList();
        if (kind != LINK_EXECUTE_URL && (!collecting || embed))
            if (auto abs = makeAbsolute(href))
                href = *abs;

        if (embed) {
            // With no open link, or nothing to append to, the embedded page's tokens stay where
            // they are.
            if (!pPendingLink || !hasList()) {
                LoadEmbedded(href, suffix ? MODE_TO_END_ANCHOR : 0);
                pPendingLink.reset();
                return;
            }
            // Inside an open link, the embedded page's words are moved into the link's text and
            // its tokens are cut back to the count taken before loading, so the link ends up
            // showing that text.
            const size_t n = pTokenList->Count();
            LoadEmbedded(href, suffix ? MODE_TO_END_ANCHOR : 0);
            for (size_t i = n; i < pTokenList->Count(); ++i)
                if (pTokenList->GetObject(i)->IsText())
                    pPendingLink->aText += pTokenList->GetObject(i)->GetVisText();
            pTokenList->Truncate(n);
            return;
        }
        if (nMode & (MODE_KEYWORDS | MODE_TEXT) || collecting)
            return;
        uint32_t id = 0;
        if (pDocInfo)
            id = pDocInfo->FindURLTopic(href);
        pPendingLink.reset();
        // nTopicId is the topic being parsed; an anchor link to it is still kept because it jumps
        // within the page.
        if (id == nTopicId && kind != LINK_ANCHOR)
            return; // a link to the topic shown: its text stays plain text
        pPendingLink = std::make_unique<HelpToken>(kind, String(), id);
        // The token is held open until AnchorEnd or an image takes it over; its text is collected
        // from the words in between.
        pPendingLink->nValue2 = suffix ? 1 : 0;
        return;
    }

    if (name.empty())
        return;
    if (aAnchor.empty()) {
        // With no anchor wanted, each named anchor is kept in the list as an ANCHOR token, so that
        // a later cached copy can cut out the part under any name (see copyFromCache).
        if (hasList())
            append(std::make_unique<HelpToken>(ANCHOR, name, 0));
    } else if (name.EqualsIgnoreCase(aAnchor)) {
        bAnchorReached = true;
        if (!bInPara)
            StartPara(true);
    } else if (bAnchorReached) {
        // The next anchor after the wanted one ends the section, but only once it holds some text
        // outside style sections, so an anchor that comes right after the wanted one does not end
        // an empty extract.
        if (hasList() && !lcl_HasNormalText(pTokenList))
            return;
        // In to-end mode, only an anchor named "END" stops the extract; any other anchor is read
        // through.
        if ((nMode & MODE_TO_END_ANCHOR) && !name.EqualsIgnoreCase("END"))
            return;
        bAnchorReached = false;
        // Finishing the parser stops reading the page, which leaves the extract as the tokens
        // collected so far.
        SetState(PARSER_FINISHED);
    }
}

void HelpHTMLParser::AnchorEnd()
{
    if (!pPendingLink || !bOutputOn)
        return;
    // The open link is taken over here, so a second end tag finds nothing and does nothing.
    std::unique_ptr<HelpToken> link = std::move(pPendingLink);
    // An image link has already had its picture set by InsertImage and is appended as one token,
    // whatever text it gathered.
    if (HelpToken::IsImageKind(link->cKind)) {
        if (hasList())
            append(std::move(link));
        return;
    }
    if (!hasList())
        return;
    // Outside the plug-in, an execute-URL link turns into plain words, and only when the current
    // paragraph already has text.
    if (link->cKind == LINK_EXECUTE_URL && !isPlugIn()) {
        if (HasTextInCurrentPara())
            pTokenList->InsertWordSeparated(HelpToken(link->aText));
        return;
    }
    if (link->cKind == LINK_EXECUTE_URL || link->cKind == LINK_EXECUTE_SCRIPT) {
        // Command links get the document's icon as a linked image in front of the words; nValue2
        // records which command kind it is, and a blank separates the icon from the text.
        const Graphic icon = pDocInfo ? pDocInfo->GetCommandIcon() : Graphic();
        auto t = std::make_unique<HelpToken>(IMAGE_LINK, icon, link->nValue1);
        t->nValue2 = uint32_t(static_cast<unsigned char>(link->cKind));
        append(std::move(t));
        append(std::make_unique<HelpToken>(String(" ")));
    }
    const String text = link->aText;
    size_t start = 0;
    // Each word becomes its own copy of the link, keeping its trailing blank, so layout can break
    // the line between words; for example "see the index" gives "see ", "the " and "index".
    while (start < text.size()) {
        const size_t blank = text.find(' ', start);
        const size_t end = blank == String::npos ? text.size() : blank + 1;
        const String word(text.substr(start, end - start));
        auto copy = std::make_unique<HelpToken>(*link);
        copy->aText =
            link->cKind == LINK_ANCHOR ? HelpToken::MakeAnchorLinkText(word, aLinkAnchor) : word;
        append(std::move(copy));
        start = end;
    }
}

void HelpHTMLParser::InsertImage()
{
    // With no list or no filter to import pictures, images are ignored, and so is any link that
    // would have become an image.
    if (!hasList() || !pGraphicFilter)
        return;
    String src = optionValue(HTML_O_SRC);
    const String usemap = optionValue(HTML_O_USEMAP);
    const String align = optionValue(HTML_O_ALIGN);
    if (src.empty())
        return;
    const char placement = align.EqualsIgnoreCase("right")  ? 'R'
                           : align.EqualsIgnoreCase("left") ? 'L'
                                                            : 'l';

    // The search runs on a lowercase copy but the replacement is made in src: at + 8 skips
    // "picture/", and the three letters "win" are replaced by the lowercased "System" switch, so
    // "Picture/win/a.png" with System "MAC" becomes "Picture/mac/a.png".
    const size_t at = AsciiLower(src).find("picture/win");
    if (at != String::npos && pDocInfo) {
        const String system = AsciiLower(pDocInfo->FindSwitchValue(String("System")));
        src.replace(at + 8, 3, system);
    }
    if (auto abs = makeAbsolute(src))
        src = *abs;
    Graphic graphic;
    // When the picture cannot be opened, the token still gets an empty graphic, and the problem is
    // only logged.
    std::unique_ptr<QkStream> stream = pDocInfo ? pDocInfo->CreateRemoteStream(src) : nullptr;
    if (stream)
        pGraphicFilter->ImportGraphic(graphic, *stream);
    else
        showDebug("Graphic not found", src);

    if (pPendingLink) {
        // The last image of a link is its picture; an earlier one is dropped.
        if (!HelpToken::IsImageKind(pPendingLink->cKind))
            pPendingLink->nValue2 = uint32_t(static_cast<unsigned char>(pPendingLink->cKind));
        pPendingLink->cKind = imageKind(placement, 1);
        pPendingLink->pGraphic = std::make_unique<HelpGraphic>(graphic);
        return;
    }
    auto token = std::make_unique<HelpToken>(imageKind(placement, 0), graphic, 0);
    if (!usemap.empty()) {
        // Maps are looked up among those already inserted, so only a map declared before the image
        // applies; the name matches without regard to case, and only the first match is used.
        const String mapName = usemap[0] == '#' ? String(usemap.substr(1)) : usemap;
        for (const auto& map : aImageMaps) {
            if (!map->aName.EqualsIgnoreCase(mapName))
                continue;
            token->cKind = imageKind(placement, 2);
            // Each hot spot is copied, so the map's own list stays whole for other images that use
            // the same map.
            for (size_t i = 0; i < map->aHotSpots.Count(); ++i)
                token->pGraphic->aHotSpots.Insert(
                    std::make_unique<HelpLink>(*map->aHotSpots.GetObject(i)));
            break;
        }
    }
    append(std::move(token));
}

void HelpHTMLParser::InsertMap()
{
    if (!hasList())
        return;
    aImageMaps.push_back(std::make_unique<HTMLImageMap>(optionValue(HTML_O_NAME)));
    // AREA tags that follow are added to this map until another MAP becomes current.
    pCurMap = aImageMaps.back().get();
}

void HelpHTMLParser::InsertArea()
{
    if (!pCurMap || !hasList())
        return;
    String href = optionValue(HTML_O_HREF);
    if (href.empty())
        return;
    std::vector<uint32_t> coords;
    // If COORDS appears more than once, the last one wins.
    for (const auto& o : GetOptions())
        if (o.GetToken() == HTML_O_COORDS)
            coords = o.GetNumbers();
    long left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    // Fewer than four numbers leave a hot spot of size 0 at 0,0.
    if (coords.size() >= 4) {
        left = long(coords[0]);
        top = long(coords[1]);
        right = long(coords[2]);
        bottom = long(coords[3]);
        empty = false;
    }
    href.EraseLeadingAndTrailingChars(' ');
    char kind = LINK;
    String anchor;
    // A "rel=" part cuts off everything from it to the end of the href, and the link becomes a
    // popup if that part mentions "popup" in any case.
    const size_t rel = AsciiLower(href).find("rel=");
    if (rel != String::npos) {
        const String rest(href.substr(rel));
        href.erase(rel);
        href.EraseTrailingChars(' ');
        kind = AsciiLower(rest).find("popup") != String::npos ? LINK_POPUP : LINK;
    } else {
        String file;
        if (splitAnchor(href, file, anchor)) {
            href = file;
            kind = LINK_ANCHOR;
        }
    }
    if (auto abs = makeAbsolute(href))
        href = *abs;
    const uint32_t id = pDocInfo ? pDocInfo->FindURLTopic(href) : 0;
    // Both edges count as inside the area, so coords 10,20,59,39 give 50 by 20; a reversed
    // rectangle is clamped to 0.
    const Size size =
        empty ? Size(0, 0) : Size(std::max(right - left + 1, 0L), std::max(bottom - top + 1, 0L));
    auto link = std::make_unique<HelpLink>(kind, id, size, left, top, uint8_t(0));
    link->aTarget = anchor;
    pCurMap->aHotSpots.Insert(std::move(link));
}

void HelpHTMLParser::copyFromCache(const HelpTokenList& cached, const String& anchor, bool toEnd)
{
    const size_t count = cached.Count(); // fixed: the record may be the list being filled
    // With no anchor, everything is copied; otherwise copying starts at the matching ANCHOR token,
    // and that token is copied too.
    bool copying = anchor.empty();
    String keyword;
    bool inKeyword = false;
    for (size_t i = 0; i < count && GetState() == PARSER_WORKING; ++i) {
        const HelpToken& t = *cached.GetObject(i);
        const bool isAnchor = t.bControl && t.cKind == ANCHOR;
        if (!copying) {
            if (isAnchor && t.aText.EqualsIgnoreCase(anchor))
                copying = true;
            else
                continue;
        } else if (!anchor.empty() && isAnchor && (!toEnd || t.aText.EqualsIgnoreCase("END"))) {
            break;
        }
        if (hasList()) {
            pTokenList->Append(std::make_unique<HelpToken>(t));
            continue;
        }
        // In text mode the words are handed on in lowercase for the search, and copying stops as
        // soon as a hit is found.
        if (nMode & MODE_TEXT) {
            if (t.IsTextual())
                handleCollectedText(t.GetVisText().Lower());
            if (bFound)
                return;
        } else if (nMode & MODE_KEYWORDS) {
            // In keyword mode, the text of level 2 to 4 headings becomes keywords of
            // nKeywordTopicId; each keyword is added when its style section ends.
            if (t.bControl && t.cKind == STYLE_START &&
                (t.aText == "HTML_HEADING_2" || t.aText == "HTML_HEADING_3" ||
                 t.aText == "HTML_HEADING_4")) {
                inKeyword = true;
                keyword.clear();
            } else if (inKeyword && t.IsTextual()) {
                keyword += t.GetVisText();
            } else if (inKeyword && t.bControl && t.cKind == STYLE_END) {
                if (pKeywordList)
                    pKeywordList->AddKeyword(keyword, nKeywordTopicId);
                inKeyword = false;
            }
        }
    }
}

void HelpHTMLParser::LoadEmbedded(const String& url, uint16_t flags)
{
    const String file(HelpURL::WithoutFragment(url));
    const String anchor(HelpURL::Fragment(url));
    // MODE_TO_END_ANCHOR counts whether it comes from the link or from this parser's own mode.
    const bool toEnd = ((flags | nMode) & MODE_TO_END_ANCHOR) != 0;
    // n is where the embedded tokens start, and is used after loading to tell whether anything
    // arrived.
    const size_t n = hasList() ? pTokenList->Count() : 0;

    // Refuse cycles and runaway nesting before anything is read.
    const bool cyclic = file == aBaseURL || std::find(m_embedChain.begin(), m_embedChain.end(),
                                                      file) != m_embedChain.end();
    if (cyclic || m_embedChain.size() >= MAX_EMBED_DEPTH) {
        showDebug("Embedded document has errors", url);
        return;
    }
    // The inner parse gets the pages being embedded so far plus this page, so that it can refuse
    // them in turn.
    std::vector<String> chain = m_embedChain;
    chain.push_back(aBaseURL);

    HTMLCacheInfo* info = nullptr;
    // The cache is used only when its tokens can serve a purpose: a list to copy into, or keyword
    // or text collection.
    if (pDocInfo && (hasList() || (nMode & (MODE_KEYWORDS | MODE_TEXT))))
        info = pDocInfo->GetDocumentCache().FindCacheInfo(file);
    bool ok = true;
    if (info) {
        // When filling fails, FillCacheRecord has already logged it and destroyed the record, so
        // the code returns before touching info again.
        if (!info->pTokens && !FillCacheRecord(pDocInfo, info, &chain))
            return;
        copyFromCache(*info->pTokens, anchor, toEnd);
    } else {
        std::unique_ptr<QkStream> stream = pDocInfo ? pDocInfo->CreateRemoteStream(file) : nullptr;
        if (!stream) {
            showDebug("Embedded document not found", file);
            return;
        }
        // The inner parser writes straight into the same list and lists as this one; pages it
        // embeds get H1 shown as H2 and no rules, and keep this parser's mode and flags.
        HelpHTMLParser inner(*stream, 1);
        inner.pTokenList = pTokenList;
        inner.pKeywordList = pKeywordList;
        inner.nKeywordTopicId = nKeywordTopicId;
        inner.nTopicId = nTopicId;
        inner.pDocInfo = pDocInfo;
        inner.m_wordSink = m_wordSink;
        inner.pGraphicFilter = pGraphicFilter;
        inner.pSearcher = pSearcher;
        inner.aBaseURL = file;
        inner.aAnchor = anchor;
        inner.bAnchorReached = anchor.empty();
        inner.nMode = uint16_t(nMode | MODE_H1_AS_H2 | MODE_NO_RULES | flags);
        inner.m_embedChain = std::move(chain);
        ok = inner.CallParser() == PARSER_ACCEPTED;
        // A search hit inside the embedded page also ends the outer parse.
        if (inner.bFound) {
            bFound = true;
            SetState(PARSER_FINISHED);
        }
    }
    if (!ok) {
        showDebug("Embedded document has errors", url);
        return;
    }
    if (!hasList())
        return;
    if (pTokenList->Count() == n) {
        showDebug("Embedded anchor not found", url);
        return;
    }
    // Leading line ends of the embedded part become NOOP up to its first visible token or table,
    // so the embedded text does not open with empty lines.
    pTokenList->EraseTrailingEmptyLines();
    for (size_t i = n; i < pTokenList->Count(); ++i) {
        HelpToken& t = *pTokenList->GetObject(i);
        if (HasVisibleContent(t) || (t.bControl && t.cKind == TABLE_START))
            break;
        if (t.bControl && t.cKind == LINE_END)
            t.cKind = NOOP;
    }
}

bool HelpHTMLParser::FillCacheRecord(HelpParserHost* doc, HTMLCacheInfo* info,
                                     const std::vector<String>* chain)
{
    // A record that is already filled is not parsed again.
    if (info->pTokens)
        return true;
    const String url = info->aURL;
    std::unique_ptr<QkStream> stream = doc->CreateRemoteStream(url);
    if (!stream) {
        doc->ShowDebugInfo(String("Cache document not found"), url);
        return false;
    }
    // Parse into a list of our own and hand it over only on success: a
    // record that failed keeps no tokens, so it never passes for parsed.
    auto tokens = std::make_unique<HelpTokenList>();
    HelpHTMLParser parser(*stream, 1);
    parser.pTokenList = tokens.get();
    parser.pDocInfo = doc;
    parser.aBaseURL = url;
    parser.pGraphicFilter = doc->GetGraphicFilter();
    // The chain is passed on so that pages the cached page embeds are also checked for cycles.
    if (chain)
        parser.m_embedChain = *chain;
    const bool ok = parser.CallParser() == PARSER_ACCEPTED;
    if (!ok) {
        doc->GetDocumentCache().DestroyCacheInfo(url); // deletes `info`
        return false;
    }
    // Tokens reach the record only after a parse that succeeded.
    info->pTokens = std::move(tokens);
    return true;
}

} // namespace qk
