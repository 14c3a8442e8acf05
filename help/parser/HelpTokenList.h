// HelpTokenList: the owning, ordered token list of one parsed topic, with
// the searches and clean-ups the parser, the loader and the layout share.
#pragma once

#include "help/parser/HelpToken.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class QK_EXPORT HelpTokenList {
public:
    HelpTokenList() = default;
    HelpTokenList(const HelpTokenList&) = delete;
    HelpTokenList& operator=(const HelpTokenList&) = delete;

    [[nodiscard]] size_t Count() const { return m_tokens.size(); }
    [[nodiscard]] bool IsEmpty() const { return m_tokens.empty(); }
    [[nodiscard]] HelpToken* GetObject(size_t pos) const
    {
        return pos < m_tokens.size() ? m_tokens[pos].get() : nullptr;
    }
    [[nodiscard]] HelpToken* Last() const
    {
        return m_tokens.empty() ? nullptr : m_tokens.back().get();
    }

    HelpToken* Append(std::unique_ptr<HelpToken> token);
    HelpToken* Insert(size_t pos, std::unique_ptr<HelpToken> token);
    // Inserts the tokens in their order before `pos`, in one move of the rest.
    void Insert(size_t pos, std::vector<std::unique_ptr<HelpToken>> tokens);
    // Joins every split piece (bSplitPiece) back onto the token before it,
    // which is then unmeasured; `index` (a token index) is moved with its
    // token, to the joined one for a piece. True when something was joined.
    bool JoinSplitPieces(uint32_t& index);
    // Takes the token out and hands it back.
    std::unique_ptr<HelpToken> Remove(size_t pos);
    // Removes and deletes the tokens from `pos` to the end.
    void Truncate(size_t pos);
    void Clear()
    {
        m_tokens.clear();
        bStylesResolved = false;
    }
    // Appends copies of the tokens of `other` from `first` on.
    void AppendCopies(const HelpTokenList& other, size_t first = 0);

    // Removes, from the end, every token up to one with visible content or
    // a row end ('>'), which stays.
    void EraseTrailingEmptyLines();
    // Marks every token as not measured (width 0).
    void ResetTokenSizes();
    // Appends a copy of `token` per word of its visible text; a word runs up
    // to and including a blank, so n blanks in a row give n-1 words of one
    // blank. Nothing for an empty text.
    void InsertWordSeparated(const HelpToken& token);
    // The visible text of the textual tokens before the first 'Y', joined
    // and trimmed; empty without a 'Y'.
    [[nodiscard]] String ParseTitle() const;
    // Walks from `pos` towards the front over control tokens: for kind 25
    // the low 16 bits of the first link colour (sign-extended), for kind 30
    // the kind of the first alignment token. -1 (25) or 0 (otherwise) when
    // nothing matches.
    [[nodiscard]] int16_t SearchPrevValue(size_t pos, char kind) const;
    // Searches `text` (a user's search text) in the textual tokens. With
    // `mark`, old '^'/'_' marks go and every hit is enclosed in a new pair
    // (a trailing blank moved outside). `first` receives the index of the
    // first hit. True when something matched.
    bool SearchText(const String& text, bool mark, uint32_t* first);

    // The layout has resolved the enclosing style of every style end
    // ('0': nValue1 1, nValue2 the style's index in the document's style
    // table or 65535 for the standard style). Cleared by every change of
    // the list.
    bool bStylesResolved = false;

private:
    std::vector<std::unique_ptr<HelpToken>> m_tokens;
};

} // namespace qk
