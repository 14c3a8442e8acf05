// HelpTokenList: list operations on parsed topics.
//
// The list owns its tokens; every removal either deletes the token or hands
// it back as a unique_ptr. SearchText inserts while it walks, so it reads
// the count anew on every step.
#include "help/parser/HelpTokenList.h"

#include "help/base/HelpTextTools.h"
#include "platform/controls/SearchText.h"

#include <algorithm>
#include <iterator>

namespace qk {

using namespace HelpTokenKind;

namespace {
// Whether adding or removing `t` changes which style encloses a style end.
bool isStyleToken(const HelpToken* t)
{
    return t && t->bControl && (t->cKind == STYLE_START || t->cKind == STYLE_END);
}
} // namespace

HelpToken* HelpTokenList::Append(std::unique_ptr<HelpToken> token)
{
    // A style start or end added anywhere marks the resolved style nesting as out of date.
    if (isStyleToken(token.get()))
        bStylesResolved = false;
    m_tokens.push_back(std::move(token));
    return m_tokens.back().get();
}

HelpToken* HelpTokenList::Insert(size_t pos, std::unique_ptr<HelpToken> token)
{
    // A position past the end appends instead of failing.
    pos = std::min(pos, m_tokens.size());
    if (isStyleToken(token.get()))
        bStylesResolved = false;
    return m_tokens.insert(m_tokens.begin() + std::ptrdiff_t(pos), std::move(token))->get();
}

void HelpTokenList::Insert(size_t pos, std::vector<std::unique_ptr<HelpToken>> tokens)
{
    pos = std::min(pos, m_tokens.size());
    for (const auto& t : tokens)
        if (isStyleToken(t.get()))
            bStylesResolved = false;
    m_tokens.insert(m_tokens.begin() + std::ptrdiff_t(pos), std::make_move_iterator(tokens.begin()),
                    std::make_move_iterator(tokens.end()));
}

bool HelpTokenList::JoinSplitPieces(uint32_t& index)
{
    // One pass: every kept token moves down to `out`; a piece's text goes
    // onto the kept token before it.
    size_t out = 0;
    // newIndex follows the token at index to its new place; a piece maps to the head it was joined
    // onto.
    uint32_t newIndex = index;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        // Only onto a token of its own kind: marks a search put between
        // the pieces keep them apart.
        const bool piece = m_tokens[i]->bSplitPiece && out > 0 && !m_tokens[out - 1]->bControl &&
                           !m_tokens[i]->bControl;
        if (piece) {
            HelpToken& head = *m_tokens[out - 1];
            head.aText += m_tokens[i]->aText;
            // The joined head has changed text, so its measured size is reset for layout.
            head.nWidth = 0;
            head.nHeight = 0;
        } else {
            m_tokens[i]->bSplitPiece = false;
            if (out != i)
                m_tokens[out] = std::move(m_tokens[i]);
            ++out;
        }
        if (i == index)
            newIndex = uint32_t(out - 1);
    }
    // When nothing was joined, index is left unchanged and false tells the caller there is nothing
    // to lay out again. For example, [A, B piece, C] with index 2 becomes [A+B, C] and sets index
    // to 1.
    if (out == m_tokens.size())
        return false;
    m_tokens.resize(out);
    index = newIndex;
    return true;
}

std::unique_ptr<HelpToken> HelpTokenList::Remove(size_t pos)
{
    // A position past the end yields null and changes nothing.
    if (pos >= m_tokens.size())
        return nullptr;
    auto token = std::move(m_tokens[pos]);
    if (isStyleToken(token.get()))
        bStylesResolved = false;
    m_tokens.erase(m_tokens.begin() + std::ptrdiff_t(pos));
    return token;
}

void HelpTokenList::Truncate(size_t pos)
{
    if (pos < m_tokens.size()) {
        m_tokens.resize(pos);
        // The nesting flag is reset for any cut, without checking whether the removed tokens
        // included style tokens.
        bStylesResolved = false;
    }
}

void HelpTokenList::AppendCopies(const HelpTokenList& other, size_t first)
{
    bStylesResolved = false;
    const size_t count = other.Count(); // fixed before appending: `other` may be this list
    for (size_t i = first; i < count; ++i)
        m_tokens.push_back(std::make_unique<HelpToken>(*other.m_tokens[i]));
}

void HelpTokenList::EraseTrailingEmptyLines()
{
    while (!m_tokens.empty()) {
        const HelpToken& t = *m_tokens.back();
        // Trailing tokens are dropped until one that shows something, or the end of a table row,
        // which must stay so the table stays closed.
        if (HasVisibleContent(t) || (t.bControl && t.cKind == ROW_END))
            break;
        if (isStyleToken(m_tokens.back().get()))
            bStylesResolved = false;
        m_tokens.pop_back();
    }
}

void HelpTokenList::ResetTokenSizes()
{
    // Only widths are reset; heights and positions stay as they were.
    for (auto& t : m_tokens)
        t->nWidth = 0;
}

void HelpTokenList::InsertWordSeparated(const HelpToken& token)
{
    const String text = token.GetVisText();
    size_t start = 0;
    while (start < text.size()) {
        const size_t blank = text.find(' ', start);
        const size_t end = blank == String::npos ? text.size() : blank + 1;
        // Each word is a copy of the token with its own text, so its kind and values stay the
        // same; an empty visible text adds nothing.
        auto copy = std::make_unique<HelpToken>(token);
        copy->aText = String(text.substr(start, end - start));
        m_tokens.push_back(std::move(copy));
        start = end;
    }
}

String HelpTokenList::ParseTitle() const
{
    size_t y = 0;
    while (y < m_tokens.size() && !(m_tokens[y]->bControl && m_tokens[y]->cKind == TITLE_END))
        ++y;
    // Without a title end the topic has no title, and the result is empty rather than the whole
    // text.
    if (y == m_tokens.size())
        return String();
    String title;
    for (size_t i = 0; i < y; ++i)
        if (m_tokens[i]->IsTextual())
            title += m_tokens[i]->GetVisText();
    title.EraseLeadingAndTrailingChars(' ');
    return title;
}

int16_t HelpTokenList::SearchPrevValue(size_t pos, char kind) const
{
    // No LINK_COLOR found gives -1, which is distinct from a colour value; no alignment found
    // gives 0.
    const int16_t none = kind == LINK_COLOR ? -1 : 0;
    if (pos >= m_tokens.size())
        return none;
    // The loop counts down from pos to 0 inclusive without wrapping the unsigned index.
    for (size_t i = pos + 1; i-- > 0;) {
        const HelpToken& t = *m_tokens[i];
        if (!t.bControl)
            continue;
        if (kind == LINK_COLOR && t.cKind == LINK_COLOR)
            return int16_t(uint16_t(t.nValue1 & 0xFFFF));
        if (kind == ALIGN_LEFT && t.cKind >= ALIGN_LEFT && t.cKind <= ALIGN_CENTER)
            return t.cKind;
    }
    return none;
}

bool HelpTokenList::SearchText(const String& text, bool mark, uint32_t* first)
{
    if (first)
        *first = 0;
    bool found = false;
    bool firstSeen = false;
    const qk::SearchText searcher(SearchParam(CreateSearchTextString(text, false), SEARCH_REGEXP));
    for (size_t i = 0; i < m_tokens.size();) {
        HelpToken& t = *m_tokens[i];
        if (!t.IsTextual()) {
            // When marking, marks from an earlier search are removed as the walk reaches them, so
            // that hits never stack.
            if (mark && (t.cKind == HIT_START || t.cKind == HIT_END)) {
                m_tokens.erase(m_tokens.begin() + std::ptrdiff_t(i));
                continue;
            }
            ++i;
            continue;
        }
        const String visible = t.GetVisText();
        if (visible.empty() || !searcher.Matches(visible.Lower())) {
            ++i;
            continue;
        }
        found = true;
        // first gets the index the first hit had when it was found, and after marking, that index
        // holds its HIT_START.
        if (first && !firstSeen)
            *first = uint32_t(i);
        firstSeen = true;
        if (!mark) {
            ++i;
            continue;
        }
        // The trailing blank is moved out of the marked word so that the highlight covers only the
        // word. For example, "word " at i becomes HIT_START, "word", HIT_END, " ", and i moves
        // past all four.
        const bool movesBlank = t.IsText() && !t.aText.empty() && t.aText.back() == ' ';
        if (movesBlank)
            t.aText.pop_back();
        Insert(i, std::make_unique<HelpToken>(HIT_START));
        Insert(i + 2, std::make_unique<HelpToken>(HIT_END));
        i += 3;
        if (movesBlank) {
            Insert(i, std::make_unique<HelpToken>(String(" ")));
            ++i;
        }
    }
    return found;
}

} // namespace qk
