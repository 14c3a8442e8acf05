// HelpToken: constructors, visible text and the visible-content test.
#include "help/parser/HelpToken.h"

namespace qk {

using namespace HelpTokenKind;

HelpToken::HelpToken(char kind) : cKind(kind), bControl(true) {}

HelpToken::HelpToken(char kind, const Graphic& graphic, uint32_t value1)
    : pGraphic(std::make_unique<HelpGraphic>(graphic)), cKind(kind), nValue1(value1), bControl(true)
{
}

HelpToken::HelpToken(char kind, uint32_t value1) : cKind(kind), nValue1(value1), bControl(true) {}

HelpToken::HelpToken(char kind, uint16_t value1, uint16_t value2, uint16_t value3)
    : cKind(kind), nValue1(value1), nValue2(value2), nValue3(value3), bControl(true)
{
}

HelpToken::HelpToken(const String& text) : aText(text) {}

HelpToken::HelpToken(char kind, const String& text, uint32_t value1)
    : aText(text), cKind(kind), nValue1(value1), bControl(true)
{
}

// The new graphic is separate from the original, so changing the copy's hot spots leaves the
// source alone; width, height and nPosX start at 0, so layout measures the copy again.
HelpToken::HelpToken(const HelpToken& other)
    : pGraphic(other.pGraphic ? std::make_unique<HelpGraphic>(*other.pGraphic) : nullptr),
      aText(other.aText), cKind(other.cKind), nValue1(other.nValue1), nValue2(other.nValue2),
      nValue3(other.nValue3), bControl(other.bControl), bSplitPiece(other.bSplitPiece)
{
}

HelpToken::~HelpToken() = default;

bool HelpToken::IsLinkKind(char kind)
{
    return kind == LINK_POPUP || kind == LINK || kind == LINK_ANCHOR || kind == LINK_EXECUTE_URL ||
           kind == LINK_EXECUTE_SCRIPT;
}

String HelpToken::GetVisText() const
{
    if (!bControl || cKind == LINK_POPUP || cKind == LINK)
        return aText;
    if (cKind == LINK_ANCHOR) {
        if (aText.empty())
            return String();
        // The first byte holds the word's length, so only that many bytes are visible and the
        // anchor name after them stays hidden; for example "\x03go top" shows "go ".
        const size_t n = static_cast<unsigned char>(aText[0]);
        return String(aText.substr(1, n));
    }
    return String();
}

String HelpToken::MakeAnchorLinkText(const String& word, const String& anchor)
{
    size_t n = std::min<size_t>(word.size(), 255);
    // Cut before a UTF-8 continuation byte so no character is split.
    while (n < word.size() && n > 0 && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80)
        --n;
    String text;
    // The length is stored as one char holding 0 to 255, which GetVisText reads back as unsigned.
    text += char(static_cast<unsigned char>(n));
    text.append(word, 0, n);
    text += anchor;
    return text;
}

bool HasVisibleContent(const HelpToken& t)
{
    if (!t.bControl)
        return true;
    // Link and image kinds, annotations and rules show something; other control tokens only change
    // formatting or structure.
    return HelpToken::IsLinkKind(t.cKind) || HelpToken::IsImageKind(t.cKind) ||
           t.cKind == ANNOTATION || t.cKind == RULE;
}

} // namespace qk
