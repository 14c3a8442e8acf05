// Hyphenator: where a word at the end of a line may be broken in the actual
// language: the last permitted position that leaves enough characters for
// the next line, the word with soft hyphens at every permitted position, and
// the alternative spelling some words take when broken.
#pragma once

#include "lingu/HyphData.h"
#include "lingu/LinguBase.h"
#include "platform/tools/Export.h"

#include <cstdint>
#include <memory>

namespace qk {

class QK_EXPORT Hyphenator : public LinguBase {
public:
    Hyphenator(const DirEntry& dataDir, const DirEntry& dicDir);
    ~Hyphenator();

    // 1 hyphenated (positions set; the hyphen position may still be 0xFFFF
    // when none fits the limits), 0 not, 2 for language 255 or, with
    // HYPH_REPORT_NONE_AS_2 set, when nothing was found.
    uint16_t HyphenateWord(const String& word, uint16_t trailing);
    [[nodiscard]] String GetAlternativeWord();
    [[nodiscard]] String GetExpAlternativeWord();
    [[nodiscard]] String GetExpHyphenatedWord();
    [[nodiscard]] bool IsAlternativeSpellingAtIndex();
    // One level of saving the current request around another one.
    void PushHyphData();
    void PopHyphData();
    [[nodiscard]] bool IsHyphAvailable(uint16_t language) const;

    // The current request and result (minimums and flags are set here).
    [[nodiscard]] HyphData& GetHyphData() { return *m_pCurrent; }

private:
    [[nodiscard]] void* currentBlock() const;

    std::unique_ptr<HyphData> m_pSaved; // the request put aside by PushHyphData
    std::unique_ptr<HyphData> m_pCurrent;
    uint16_t m_nDepth = 0; // 0 or 1
    uint16_t m_nReserved = 0;
};

} // namespace qk
