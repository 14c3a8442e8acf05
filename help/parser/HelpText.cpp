// CollectHelpText: paragraphs of a token list as plain text.
#include "help/parser/HelpText.h"

namespace qk {

using namespace HelpTokenKind;

String CollectHelpText(const HelpTokenList& tokens, uint16_t first, uint16_t count, uint16_t flags,
                       bool anchored)
{
    // 0xFFFF means all paragraphs; end is then never reached through counting, because blank
    // paragraphs do not move it.
    const bool all = count == 0xFFFF;
    uint32_t end = all ? 0xFFFF : uint32_t(first) + count;
    const bool skipStyles = (flags & 1) != 0;
    int depth = 0;
    // This is the same rule as lcl_HasNormalText: an extract that opens with a style end starts
    // inside a style section.
    if (skipStyles && anchored) {
        for (size_t i = 0; i < tokens.Count(); ++i) {
            const HelpToken& t = *tokens.GetObject(i);
            if (t.bControl && t.cKind == STYLE_START)
                break;
            if (t.bControl && t.cKind == STYLE_END) {
                depth = 1;
                break;
            }
        }
    }
    String result;
    uint32_t para = 0;
    size_t lengthAtBoundary = 0;
    for (size_t i = 0; i < tokens.Count(); ++i) {
        const HelpToken& t = *tokens.GetObject(i);
        if (t.bControl && t.cKind == STYLE_START) {
            ++depth;
        } else if (t.bControl && t.cKind == STYLE_END) {
            depth = std::max(depth - 1, 0);
        } else if (t.IsTextual()) {
            if (para >= first && !(skipStyles && depth > 0))
                result += t.GetVisText();
        } else if (t.bControl && (t.cKind == LINE_END || t.cKind == TITLE_END)) {
            ++para;
            if (para > first) {
                // A paragraph that added nothing pushes end one further, so it does not use up the
                // count. For example, first 1 and count 2 with paragraph 2 empty returns
                // paragraphs 1 and 3 joined by a newline; in all mode the empty paragraph gives an
                // empty line.
                if (result.size() == lengthAtBoundary && !all && para - 1 >= first)
                    ++end;
                else if (para >= end)
                    break;
                else
                    result += '\n';
            }
            lengthAtBoundary = result.size();
        }
    }
    return result;
}

} // namespace qk
