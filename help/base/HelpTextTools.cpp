// Search patterns, trimming and the rectangle text form.
//
// CreateSearchTextString escapes every pattern character of the user's words
// except the leading and trailing "*" it interprets, so a search for "c++"
// looks for those characters instead of failing as a pattern.
#include "help/base/HelpTextTools.h"

#include <algorithm>

#include <cstring>

namespace qk {

namespace {

String escapePattern(std::string_view word)
{
    String out;
    for (char c : word) {
        // The '\0' test is needed because strchr also finds the terminating null, which would put
        // a backslash before a null character.
        if (c != '\0' && std::strchr("\\.^$|()[]{}*+?", c))
            out += '\\';
        out += c;
    }
    return out;
}

bool isTrimmed(unsigned char c)
{
    // Trims control characters, space and the six bracket characters from both ends.
    return c <= 32 || std::strchr("<>[]()", c) != nullptr;
}

} // namespace

String CreateSearchTextString(const String& text, bool forIndex)
{
    // The words are split at single spaces; runs of spaces give empty tokens, which are skipped.
    const size_t n = text.GetTokenCount(' ');
    String result;
    for (size_t i = 0; i < n; ++i) {
        const String tokenText = text.GetToken(i, ' ');
        std::string_view word = tokenText;
        String token;
        if (word.empty())
            continue;
        bool startMark = true;
        bool endMark = true;
        // A leading or trailing "*" drops the word-boundary mark on that side: "*net" becomes
        // "net\>" and "c++*" becomes "\<c\+\+".
        if (word.front() == '*') {
            word.remove_prefix(1);
            startMark = false;
        }
        if (!word.empty() && word.back() == '*') {
            word.remove_suffix(1);
            endMark = false;
        }
        // A word that was only "*" (or "**") has nothing left to look for.
        if (word.empty())
            continue;
        String body = escapePattern(String(word).Lower());
        token = String(startMark ? "\\<" : "") + body + String(endMark ? "\\>" : "");
        if (forIndex) {
            if (i != 0)
                result += ' ';
            result += token;
        } else {
            // In search form each word is grouped when there are several and the groups are joined
            // by '|': "a b" gives "(\<a\>)|(\<b\>)". In index form they are joined by spaces.
            if (n > 1)
                token = "(" + token + ")";
            if (!result.empty())
                result += '|';
            result += token;
        }
    }
    return result;
}

void TrimmString(String& s)
{
    s = String(TrimIf(s, isTrimmed));
}

Rectangle CreateRectFromValStr(const String& s)
{
    const long left = s.GetToken(0, ',').ToInt32();
    const long top = s.GetToken(1, ',').ToInt32();
    const long width = s.GetToken(2, ',').ToInt32();
    const long height = s.GetToken(3, ',').ToInt32();
    // The text is "left,top,width,height". A width or height of 0 leaves that edge as RECT_EMPTY;
    // "10,20,5,3" gives right 14 and bottom 22, and a width of -5 gives right 6.
    Rectangle r(left, top, RECT_EMPTY, RECT_EMPTY);
    if (width != 0)
        r.right = left + width - (width > 0 ? 1 : -1);
    if (height != 0)
        r.bottom = top + height - (height > 0 ? 1 : -1);
    return r;
}

String CreateValStrFromRect(const Rectangle& r)
{
    // This is the inverse of CreateRectFromValStr: right 14 from left 10 gives 5, right 6 gives
    // -5, and RECT_EMPTY gives 0.
    auto extent = [](long from, long to) -> long {
        if (to == RECT_EMPTY)
            return 0;
        const long d = to - from;
        return d >= 0 ? d + 1 : d - 1;
    };
    return String(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                  std::to_string(extent(r.left, r.right)) + "," +
                  std::to_string(extent(r.top, r.bottom)));
}

bool lcl_IsBadWord(const String& word, uint16_t language)
{
    static constexpr uint16_t GERMAN[] = {1031, 2055, 3079, 4103, 5127};
    static constexpr const char* STOP_WORDS[] = {"WAS", "WIE", "WO",   "KANN",  "MAN",
                                                 "ICH", "EIN", "EINE", "MACHEN"};
    // Answers false for any language outside the GERMAN list; otherwise the upper-case word must
    // equal a STOP_WORDS entry exactly.
    if (std::find(std::begin(GERMAN), std::end(GERMAN), language) == std::end(GERMAN))
        return false;
    const String upper = word.Upper();
    return std::any_of(std::begin(STOP_WORDS), std::end(STOP_WORDS),
                       [&upper](const char* w) { return upper == w; });
}

} // namespace qk
