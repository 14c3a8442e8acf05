// Hyphenator: the engine path asks the engine twice at most: first with the
// active user dictionaries, and again without them when the first answer was
// a user word without hyphen marks (found, no position), so that the
// patterns supply the positions. Positions count characters (see HMTools.h)
// and the minimum lengths count letters: the engine leaves leading and
// trailing non-letters out of the part it hyphenates.
#include "lingu/Hyphenator.h"

#include "lingu/HMTools.h"
#include "lingu/LanguageTable.h"
#include "lingu/LinguBaseImpl.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qk {

using namespace hm;

namespace {

constexpr size_t WORD_MAX = 63;

void maskAt(const void* block, size_t offset, uint32_t mask[2])
{
    mask[0] = Get<uint32_t>(block, offset);
    mask[1] = Get<uint32_t>(block, offset + 4);
}

// The engine hyphenates the word without its leading and trailing
// non-letters (the lead and trail fields), so that minimums count letters:
// the first letter's position, and the position after the last letter.
uint16_t fieldChars(const void* block, size_t offset, size_t size)
{
    if (*TextAt(block, offset) == '\0')
        return 0; // the common case: nothing before or after the letters
    return static_cast<uint16_t>(
        CharCount(std::string_view(TextAt(block, offset), TextLength(block, offset, size))));
}
uint16_t leadChars(const void* block)
{
    return fieldChars(block, CB_LEAD, CB_LEAD_SIZE);
}
uint16_t lettersEnd(const void* block, int length)
{
    return static_cast<uint16_t>(std::max(0, length - fieldChars(block, CB_TRAIL, CB_TRAIL_SIZE)));
}

String substrChars(const String& s, size_t from, size_t count)
{
    const size_t a = CharOffset(s, from);
    const std::string_view rest = std::string_view(s).substr(a);
    return String(rest.substr(0, CharOffset(rest, count)));
}

} // namespace

Hyphenator::Hyphenator(const DirEntry& dataDir, const DirEntry& dicDir)
    : LinguBase(dataDir, dicDir), m_pCurrent(std::make_unique<HyphData>())
{
}

Hyphenator::~Hyphenator() = default;

void* Hyphenator::currentBlock() const
{
    return GetImpl()->GetBlock(GetImpl()->GetCurrentPos());
}

uint16_t Hyphenator::HyphenateWord(const String& word, uint16_t trailing)
{
    HyphData& d = *m_pCurrent;
    // One pass cuts the word at 63 characters, counts them and tells whether
    // it needs converting (most words read the same in the engine set); the
    // common words, ASCII or with accented letters, need no decoding.
    const WordScan scan = ScanWordQuick(word, WORD_MAX);
    d.m_aWord.assign(word, 0, scan.bytes);
    if (!NewLanguage(GetActualLanguage()))
        return 0;
    // Positions count characters of the engine's normal form (NFC).
    std::array<char, HMImpl::CONVERT_BUFFER_SIZE> converted; // filled when needed
    const char* engineWord = d.m_aWord.c_str();
    size_t chars = scan.chars;
    if (!scan.engineForm) {
        const char* c = Convert(d.m_aWord.c_str(), HM_TO_ENGINE, GetImpl()->GetHM());
        const size_t n = strnlen(c, converted.size() - 1);
        std::memcpy(converted.data(), c, n);
        converted[n] = '\0';
        engineWord = converted.data();
        if (d.m_aWord != engineWord && GetImpl()->GetHM().IsLoaded())
            d.m_aWord = String(Convert(engineWord, HM_TO_PLATFORM, GetImpl()->GetHM()));
        chars = CharCount(d.m_aWord);
    }
    void* block = currentBlock();
    if (!block || HasError() || Get<uint32_t>(block, CB_ACTIVE) == 0)
        return 0;
    if (GetActualLanguage() == LANGUAGE_NONE)
        return 2;
    d.m_nLeadingMin = std::max<uint16_t>(d.m_nLeadingMin, 2);
    d.m_nTrailingRequired = std::max(trailing, d.m_nTrailingMin);
    const auto length = static_cast<int>(chars);
    if (length - d.m_nLeadingMin - d.m_nTrailingRequired < 0)
        return 0;
    if (GetImpl()->HasOtherHyph())
        return GetImpl()->HyphenateWord(&d) ? 1 : 0;

    Put<uint32_t>(block, CB_FUNCTION, HM_FN_HYPHENATE);
    Put<uint32_t>(block, CB_ACTIVE, 1);
    InitializeDics();
    const uint16_t none = (d.m_nFlags & HYPH_REPORT_NONE_AS_2) ? 2 : 0;
    uint16_t result = none;
    bool secondPass = false;
    for (int pass = 0; pass < 2; ++pass) {
        HMImpl& hm = GetImpl()->GetHM();
        // The size of a word handed over as it is (the engine clears it).
        Put<uint16_t>(block, CB_WORD_SIZE,
                      static_cast<uint16_t>(engineWord == d.m_aWord.c_str() ? scan.bytes : 0));
        const int16_t rc = hm.ICspl(engineWord, block);
        uint32_t mask[2];
        maskAt(block, CB_MASK, mask);
        const bool alternative = Get<int16_t>(block, CB_FLAGS) & HM_FLAG_ALTERNATIVE;
        if (rc == HM_OK) {
            const uint16_t start = leadChars(block);
            d.m_nHyphenPos = LastHyphen(ValidHyphens(mask, mask, start, lettersEnd(block, length),
                                                     d.m_nLeadingMin, d.m_nTrailingRequired),
                                        start);
            d.m_nFlags = static_cast<uint8_t>(alternative ? d.m_nFlags | HYPH_HAS_ALTERNATIVE
                                                          : d.m_nFlags & ~HYPH_HAS_ALTERNATIVE);
            if (alternative) {
                uint32_t alt[2];
                maskAt(block, CB_ALT_MASK, alt);
                const uint16_t altLength = fieldChars(block, CB_ALT, CB_ALT_SIZE);
                d.m_nAlternativePos = GetIdx(alt, alt, start, altLength, d.m_nLeadingMin,
                                             d.m_nTrailingRequired, nullptr);
            }
            result = 1;
        } else {
            result = none;
        }
        // Only a user word without marks answers HM_OK without a position;
        // any other answer came from the patterns (or from no part at all)
        // and would be the same without the user lists.
        if (pass > 0 || rc != HM_OK || mask[0] || mask[1] || alternative ||
            !GetImpl()->GetTable()[0])
            break;
        TurnDicOff(true);
        secondPass = true;
    }
    d.m_nFlags &= static_cast<uint8_t>(~HYPH_REPORT_NONE_AS_2);
    if (secondPass)
        TurnDicOff(false);
    return result;
}

String Hyphenator::GetAlternativeWord()
{
    if (GetImpl()->HasOtherHyph())
        return m_pCurrent->m_aAlternative;
    const void* block = currentBlock();
    if (!block)
        return String();
    return String(Convert(TextAt(block, CB_ALT), HM_TO_PLATFORM, GetImpl()->GetHM()));
}

String Hyphenator::GetExpAlternativeWord()
{
    if (GetImpl()->HasOtherHyph())
        return GetImpl()->AllHyphen(m_pCurrent.get());
    const void* block = currentBlock();
    if (!block)
        return String();
    const HyphData& d = *m_pCurrent;
    const uint16_t altLength = fieldChars(block, CB_ALT, CB_ALT_SIZE);
    String text(Convert(TextAt(block, CB_ALT), HM_TO_PLATFORM, GetImpl()->GetHM()));
    uint32_t alt[2];
    maskAt(block, CB_ALT_MASK, alt);
    const uint16_t start = leadChars(block);
    // The engine's alternative mask holds every break of the alternative
    // spelling; the word's own mask counts positions of the other spelling.
    GetIdx(alt, alt, start, altLength, d.m_nLeadingMin, d.m_nTrailingRequired, &text);
    return text;
}

String Hyphenator::GetExpHyphenatedWord()
{
    if (GetImpl()->HasOtherHyph())
        return GetImpl()->AllHyphen(m_pCurrent.get());
    const void* block = currentBlock();
    const HyphData& d = *m_pCurrent;
    String text = d.m_aWord;
    if (!block)
        return text;
    uint32_t mask[2];
    maskAt(block, CB_MASK, mask);
    GetIdx(mask, mask, leadChars(block), lettersEnd(block, static_cast<int>(CharCount(text))),
           d.m_nLeadingMin, d.m_nTrailingRequired, &text);
    return text;
}

bool Hyphenator::IsAlternativeSpellingAtIndex()
{
    const HyphData& d = *m_pCurrent;
    if (GetImpl()->HasOtherHyph())
        return d.m_nFlags & HYPH_ALT_AT_HYPHEN;
    if (!(d.m_nFlags & HYPH_HAS_ALTERNATIVE) || !(d.m_nFlags & HYPH_ALT_AT_HYPHEN))
        return false;
    if (d.m_nHyphenPos == HYPH_NONE)
        return true;
    if (d.m_nAlternativePos == HYPH_NONE || d.m_nAlternativePos < d.m_nHyphenPos)
        return false;
    const String alternative = GetAlternativeWord();
    return substrChars(d.m_aWord, d.m_nHyphenPos - 1u, 3) !=
           substrChars(alternative, d.m_nAlternativePos - 1u, 3);
}

void Hyphenator::PushHyphData()
{
    if (m_nDepth == 1)
        return;
    m_pSaved = std::move(m_pCurrent);
    m_pCurrent = std::make_unique<HyphData>();
    m_nDepth = 1;
}

void Hyphenator::PopHyphData()
{
    if (m_nDepth == 0)
        return;
    m_pCurrent = std::move(m_pSaved);
    m_nDepth = 0;
    // The engine's results belong to the restored request again.
    const String word = m_pCurrent->m_aWord;
    HyphenateWord(word, m_pCurrent->m_nTrailingRequired);
}

bool Hyphenator::IsHyphAvailable(uint16_t language) const
{
    if (language == LANGUAGE_NONE)
        return true;
    const HMNames* row = GetHMNames(language);
    return row && (GetDataDir() + DirEntry(row->pHypFile)).Exists(FSYS_KIND_FILE);
}

} // namespace qk
