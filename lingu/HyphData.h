// HyphData: the request and the result of one hyphenation.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

inline constexpr uint8_t HYPH_REPORT_NONE_AS_2 = 0x80; // input: answer 2, not 0, when nothing found
inline constexpr uint8_t HYPH_HAS_ALTERNATIVE = 0x40;  // the word has an alternative spelling
inline constexpr uint8_t HYPH_ALT_AT_HYPHEN = 0x10;    // the alternative applies at the hyphen

struct HyphData {
    String m_aWord;                   // at most 63 characters
    String m_aAlternative;            // filled by an add-on module
    uint16_t m_nTrailingRequired = 0; // characters that must follow the hyphen
    uint16_t m_nTrailingMin = 2;
    uint16_t m_nLeadingMin = 2;     // raised to 2 when smaller
    uint16_t m_nHyphenPos = 0;      // hyphen after this character; 0xFFFF none
    uint16_t m_nAlternativePos = 0; // the same within the alternative
    uint16_t m_nReserved = 0;
    uint8_t m_nFlags = HYPH_ALT_AT_HYPHEN;
};

} // namespace qk
