// HelpDoc export: the selection, or the whole topic, as plain text and RTF
// for the clipboard and for dragging.
//
// RTF written here is 7-bit clean: '\', '{' and '}' in topic text are
// escaped and every other character above 127 is a \uN? escape (N the
// signed 16-bit UTF-16 unit, '?' what a reader without Unicode shows), so
// text can neither break the RTF nor smuggle control words into it.
#include "help/view/HelpDoc.h"

#include "help/parser/TableRow.h"
#include "help/view/HelpSelection.h"
#include "platform/tools/CharSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"

namespace qk {

using namespace HelpTokenKind;

namespace {

// The code points of a UTF-8 text; malformed bytes come out as U+FFFD.
template <class Fn> void forEachCodePoint(const String& s, Fn fn)
{
    // The index advances by the length of each decoded sequence. A byte that cannot start a
    // sequence, such as a stray continuation byte or 0xF8 and above, keeps len 1 and cp U+FFFD, so
    // it yields one replacement character.
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the text falls back to one byte and U+FFFD. The
            // bytes after it are then read one by one, and each stray continuation byte gives
            // U+FFFD too.
            if (i + len > s.size()) {
                len = 1;
            } else {
                // 0x7F >> len keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4
                // bytes. Example: "é" is C3 A9; C3 & 0x1F = 3, then (3 << 6) | (A9 & 0x3F) = 0xE9.
                cp = b & (0x7F >> len);
                for (size_t k = 1; k < len; ++k) {
                    const auto c = static_cast<unsigned char>(s[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Only the k bytes read so far are consumed, so the byte that broke the
                        // sequence starts the next code point.
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
            }
        }
        fn(cp);
        i += len;
    }
}

void appendUnicodeEscape(String& out, uint32_t unit)
{
    out += "\\u" + std::to_string(int16_t(uint16_t(unit))) + "?";
}

// The visible text of `t` from character `from` to `to` (inclusive; 0xFFFF:
// to the end), counted in characters.
String cutVisText(const HelpToken& t, uint16_t from, uint16_t to)
{
    // Characters are counted by skipping UTF-8 continuation bytes. The loop also visits i == size,
    // so a cut ending after the last character is found. Example: "añb" is bytes 61 C3 B1 62; with
    // from = to = 1, start is 1 and end is 3 (character 2), which gives "ñ".
    const String text = t.GetVisText();
    size_t start = text.size(), end = text.size();
    size_t ch = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (ch == from)
            start = std::min(start, i);
        if (to != HelpSelectionPoint::BEYOND_LINE_END && ch == size_t(to) + 1)
            end = i;
        ++ch;
    }
    // A start beyond the text leaves start at size, so the result is empty.
    if (start >= end)
        return String();
    return String(text.substr(start, end - start));
}

bool isLinkOf(const HelpToken* t, std::initializer_list<char> kinds)
{
    // Only control tokens of one of the given kinds count.
    if (!t || !t->bControl)
        return false;
    for (char k : kinds)
        if (t->cKind == k)
            return true;
    return false;
}

} // namespace

String HelpDoc::EscapeRTF(const String& text)
{
    String out;
    out.reserve(text.size());
    forEachCodePoint(text, [&out](uint32_t cp) {
        // Escaping '\', '{' and '}' keeps topic text from opening groups or control words.
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += char(cp);
        } else if (cp == '\n') {
            // The trailing space ends the control word, so following letters are not read as part
            // of it.
            out += "\\line ";
        } else if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x10000) {
            appendUnicodeEscape(out, cp);
        } else {
            // Code points above U+FFFF become a surrogate pair. Example: U+1F600 gives v = 0xF600,
            // high 0xD83D and low 0xDE00.
            const uint32_t v = cp - 0x10000;
            appendUnicodeEscape(out, 0xD800 + (v >> 10));
            appendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
        }
    });
    return out;
}

void HelpDoc::InitRTFString(String& rtf, Font font, uint32_t from, uint32_t to)
{
    const CharSet system = GetSystemCharSet();
    // Colour 0 is black and colour 1 is green; the links below select colour 1 with \cf1.
    rtf = "{\\rtf1";
    rtf += system == CHARSET_ANSI ? "\\ansi" : system == CHARSET_MAC ? "\\mac" : "\\pc";
    rtf +=
        "\\deff0\\deflang1024{\\fonttbl}{\\colortbl\\red0\\green0\\blue0;\\red0\\green128\\blue0;}"
        "\\margl100\\margr100\\margt100\\margb100\\endnhere\\pard\\plain ";
    // With to == 0 only the header is written and the default plain attributes stay.
    if (to == 0)
        return;
    // The style tokens from..to are replayed onto font, so the selection starts with the
    // attributes in force at its first token.
    SearchPrevStyle(font, from, to);
    rtf += "\\fs" + std::to_string(font.GetSize().height / 10);
    if (font.GetItalic() != ITALIC_NONE)
        rtf += "\\i";
    if (font.GetWeight() == WEIGHT_BOLD)
        rtf += "\\b";
    if (font.GetUnderline() == UNDERLINE_SINGLE)
        rtf += "\\ul";
    if (font.GetStrikeout() == STRIKEOUT_SINGLE)
        rtf += "\\strike";
    rtf += " ";
}

void HelpDoc::CreateClipboardStrings(String& text, String& rtf, bool /*forClipboard*/)
{
    text.clear();
    rtf.clear();
    const HelpTokenList* list = pTokenList.get();
    if (!list)
        return;
    // end is the last token's index, and 0 for an empty list; the loop's Count() check then visits
    // nothing.
    uint32_t begin = 0, end = list->Count() == 0 ? 0 : uint32_t(list->Count() - 1);
    uint32_t loopFrom = 0, loopTo = end;
    uint16_t endChar = HelpSelectionPoint::BEYOND_LINE_END;
    const bool selected = pSelection != nullptr;
    if (!selected) {
        InitRTFString(rtf, StartFont(nullptr), 0, 0);
    } else {
        // The two selection points may be in either order; the one with the lower token index is
        // treated as the start.
        const HelpSelectionPoint& first = pSelection->aEnd.nToken < pSelection->aStart.nToken
                                              ? pSelection->aEnd
                                              : pSelection->aStart;
        const HelpSelectionPoint& last = pSelection->aEnd.nToken < pSelection->aStart.nToken
                                             ? pSelection->aStart
                                             : pSelection->aEnd;
        begin = first.nToken;
        end = last.nToken;
        endChar = last.nChar;
        Font font = StartFont(nullptr);
        uint32_t lineFirst = 0;
        // A row line's own font is not used; the first line of its first cell supplies it.
        // lineFirst is where the style replay begins.
        if (const TextLine* line = pLineList->GetObject(size_t(first.nLine))) {
            lineFirst = line->nFirstToken;
            if (line->pRow) {
                const Cell* cell = line->pRow->GetObject(0);
                const TextLine* cl = cell ? cell->aLines.GetObject(0) : nullptr;
                if (cl)
                    font = cl->aFont;
            } else {
                font = line->aFont;
            }
        }
        InitRTFString(rtf, font, lineFirst, begin);
        if (const HelpToken* b = list->GetObject(begin)) {
            const String cut = cutVisText(
                *b, first.nChar, begin == end ? last.nChar : HelpSelectionPoint::BEYOND_LINE_END);
            text += cut;
            rtf += EscapeRTF(cut);
        }
        loopFrom = begin + 1;
        // The loop covers only tokens strictly between begin and end. Example: begin 5 and end 6
        // set loopTo = 5 < loopFrom = 6, so loopTo + 1 > loopFrom stops the loop at once.
        loopTo = end == 0 ? 0 : end - 1;
        if (end <= begin + 1)
            loopTo = loopFrom - 1; // nothing between
    }
    for (uint32_t i = loopFrom; i <= loopTo && i < list->Count() && loopTo + 1 > loopFrom; ++i) {
        const HelpToken& t = *list->GetObject(i);
        const HelpToken* prev = i > 0 ? list->GetObject(i - 1) : nullptr;
        const bool prevControl = prev && prev->bControl;
        if (!t.bControl) {
            text += t.aText;
            // A space after a non-link control word ends it, so "\b" then "word" is not read as
            // "\bword". A link ends in '}', which needs no space.
            if (prevControl && !prev->IsLink())
                rtf += " ";
            rtf += EscapeRTF(t.aText);
            continue;
        }
        switch (t.cKind) {
        case ITALIC_ON: rtf += "\\i"; break;
        case ITALIC_OFF: rtf += "\\i0"; break;
        case BOLD_ON: rtf += "\\b"; break;
        case BOLD_OFF: rtf += "\\b0"; break;
        case UNDERLINE_ON: rtf += "\\ul"; break;
        case UNDERLINE_OFF: rtf += "\\ul0"; break;
        case ALIGN_LEFT: rtf += "\\ql"; break;
        case ALIGN_RIGHT: rtf += "\\qr"; break;
        case ALIGN_CENTER: rtf += "\\qc"; break;
        case LINE_END:
            rtf += "\\par";
            text += '\n';
            break;
        // The title region ends its last line (its own line ends are gone).
        case TITLE_END:
            if (!text.empty() && text.back() != '\n') {
                rtf += "\\par";
                text += '\n';
            }
            break;
        // Cells apart by a tab, rows by a line end.
        case CELL_END:
            rtf += "\\tab";
            text += '\t';
            break;
        case ROW_END:
            rtf += "\\par";
            text += '\n';
            break;
        case LINK_POPUP:
        case LINK:
        case LINK_EXECUTE_URL:
        case LINK_EXECUTE_SCRIPT:
            text += t.aText;
            if (prevControl &&
                !isLinkOf(prev, {LINK_POPUP, LINK, LINK_EXECUTE_URL, LINK_EXECUTE_SCRIPT}))
                rtf += " ";
            // Each link is its own group, so its colour and underline end at the closing brace.
            // Popup links are coloured but not underlined.
            rtf += t.cKind == LINK_POPUP ? "{\\cf1 " : "{\\cf1\\ul ";
            rtf += EscapeRTF(t.aText) + "}";
            break;
        case LINK_ANCHOR: {
            // Anchors export their visible text, not the raw aText.
            const String vis = t.GetVisText();
            text += vis;
            if (prevControl && !isLinkOf(prev, {LINK_ANCHOR}))
                rtf += " ";
            rtf += "{\\cf1\\ul " + EscapeRTF(vis) + "}";
            break;
        }
        default: break;
        }
    }
    // The last token is cut from its start to endChar, and the same space rule as in the loop
    // applies before it.
    if (selected && end != begin) {
        if (const HelpToken* e = list->GetObject(end)) {
            const String cut = cutVisText(*e, 0, endChar);
            const HelpToken* prev = list->GetObject(end - 1);
            if (prev && prev->bControl && !prev->IsLink() && !cut.empty())
                rtf += " "; // ends the control word before it
            text += cut;
            rtf += EscapeRTF(cut);
        }
    }
    // The space ends any control word still open before the group closes.
    rtf += " }";
}

void HelpDoc::CopyToClipboard()
{
    Application::EnterWait();
    String text, rtf;
    // The strings are built first and the clipboard is cleared after that, so both formats come
    // from one build and are placed together.
    CreateClipboardStrings(text, rtf, true);
    Clipboard::Clear();
    Clipboard::CopyString(text);
    Clipboard::CopyData(FORMAT_RTF, rtf);
    Application::LeaveWait();
}

} // namespace qk
