// HelpToken: one token of a parsed help topic: a word of running text or a
// one-character control token (fonts, line ends, tables, links, images,
// anchors). The kinds below are the only ones a token list holds.
#pragma once

#include "help/parser/HelpGraphic.h"
#include "platform/controls/Graphic.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

// Token kinds (HelpToken::cKind). Values not named in a comment are 0.
namespace HelpTokenKind {
inline constexpr char TEXT = 0;   // running text (bControl false)
inline constexpr char NOOP = 1;   // takes the place of a line end that must not count
inline constexpr char COLOR = 11; // nValue1..3 = red, green, blue (0..255)
inline constexpr char ITALIC_ON = 12, ITALIC_OFF = 13;
inline constexpr char BOLD_ON = 14, BOLD_OFF = 15;
inline constexpr char UNDERLINE_ON = 16, UNDERLINE_OFF = 17;
inline constexpr char STRIKE_ON = 20, STRIKE_OFF = 21;
inline constexpr char LINK_COLOR = 25; // nValue1 = 0x00RRGGBB
inline constexpr char ALIGN_LEFT = 30, ALIGN_RIGHT = 31, ALIGN_CENTER = 33;
inline constexpr char LINE_END = ')';
inline constexpr char LIST_ITEM =
    '.'; // nValue2 = running number in an ordered list; nValue1 = level (layout)
inline constexpr char STYLE_START = '/'; // aText = style name; nValue1 = list level
inline constexpr char STYLE_END = '0';
inline constexpr char IMAGE = '2', IMAGE_LINK = '3', IMAGE_MAP = '4'; // in the line
inline constexpr char IMAGE_LEFT = '5', IMAGE_LEFT_LINK = '6',
                      IMAGE_LEFT_MAP = '7'; // floating left
inline constexpr char IMAGE_RIGHT = '8', IMAGE_RIGHT_LINK = '9', IMAGE_RIGHT_MAP = ':';
inline constexpr char TABLE_START = '<', ROW_START = '=', ROW_END = '>', CELL_END = '?';
inline constexpr char COLUMN_ABS = 'A'; // nValue1 = width in twips
inline constexpr char COLUMN_REL = 'B'; // nValue1 = share of the table width in 1/256
inline constexpr char TABLE_GRID = 'G';
inline constexpr char LINK_POPUP =
    'P';                          // nValue1 = target id; nValue2 = 1: only up to the end marker
inline constexpr char LINK = 'R'; // nValue1 = target id
inline constexpr char LINK_ANCHOR = 'T'; // aText = length char, word, anchor; nValue1 = target id
inline constexpr char ANNOTATION = 'W';  // pGraphic = icon; nValue1 = topic id
inline constexpr char TITLE_START = 'X', TITLE_END = 'Y';
inline constexpr char ANCHOR = 'Z'; // aText = anchor name
inline constexpr char RULE = ']';
inline constexpr char HIT_START = '^', HIT_END = '_';
inline constexpr char TREE_ENTRY = '`';    // aText = key "=" value
inline constexpr char EXTRA_KEYWORD = 'a'; // aText = keyword
inline constexpr char LINK_EXECUTE_URL = 'b';
inline constexpr char LINK_EXECUTE_SCRIPT = 'c';
} // namespace HelpTokenKind

class QK_EXPORT HelpToken {
public:
    // A control token without payload.
    explicit HelpToken(char kind);
    // A control token with a new graphic (no hot spots).
    HelpToken(char kind, const Graphic& graphic, uint32_t value1);
    HelpToken(char kind, uint32_t value1);
    // Three values (colours).
    HelpToken(char kind, uint16_t value1, uint16_t value2, uint16_t value3);
    // A text token.
    explicit HelpToken(const String& text);
    HelpToken(char kind, const String& text, uint32_t value1);
    // Copies text, kind, values, control and split-piece flags, and the
    // graphic as a new one; the copy is not measured yet (width and height 0).
    HelpToken(const HelpToken& other);
    HelpToken& operator=(const HelpToken&) = delete;
    ~HelpToken();

    // The text a reader sees: the word of text, 'P' and 'R' tokens; for 'T'
    // the word after its length character; empty for every other kind.
    [[nodiscard]] String GetVisText() const;
    [[nodiscard]] bool IsText() const { return !bControl; }
    // 'P', 'R', 'T', 'b' or 'c'.
    [[nodiscard]] bool IsLink() const { return bControl && IsLinkKind(cKind); }
    // A text token or a link token.
    [[nodiscard]] bool IsTextual() const { return !bControl || IsLinkKind(cKind); }
    [[nodiscard]] static bool IsLinkKind(char kind);
    [[nodiscard]] static bool IsImageKind(char kind) { return kind >= '2' && kind <= ':'; }

    // The 'T' text for a word and an anchor: the word's length as one
    // character, the word, the anchor. A word longer than 255 bytes is cut
    // at a character boundary so the length fits.
    [[nodiscard]] static String MakeAnchorLinkText(const String& word, const String& anchor);

    std::unique_ptr<HelpGraphic> pGraphic; // images and icons
    long nWidth = 0;                       // found by the layout; 0 = not measured yet
    long nHeight = 0;
    long nPosX = 0; // floating images: x where the last layout put them (line-relative in a cell)
    String aText;
    char cKind = HelpTokenKind::TEXT;
    uint32_t nValue1 = 0;
    uint32_t nValue2 = 0;
    uint32_t nValue3 = 0;
    bool bControl = false;
    // A piece the layout cut off the end of the token before it (a word
    // wider than the line); the next layout joins it back first.
    bool bSplitPiece = false;
};

// Whether a token shows something: text, links, images, 'W' and ']'.
[[nodiscard]] QK_EXPORT bool HasVisibleContent(const HelpToken& token);

} // namespace qk
