// LanguageTable: the fifteen languages of the linguistics wrapper, their
// engine data files and engine codes; five functions give access to it.
#pragma once

#include "platform/tools/Export.h"

#include <cstdint>

namespace qk {

// One row of the language table. File names are empty in row 0.
struct HMNames {
    uint16_t nLanguage;   // language id (Windows numbering); 255 = no language
    const char* pSplFile; // spelling data, prefix + "_spl.dat"
    const char* pHypFile; // hyphenation data, prefix + "_hyp.dat"
    const char* pTheFile; // thesaurus data, prefix + "_the.dat"
    uint16_t nHMLanguage; // engine language code
    uint16_t nDialect;    // dialect value
};

inline constexpr uint16_t LANGUAGE_NONE = 255;
inline constexpr uint16_t LANGUAGE_TABLE_SIZE = 15;

// 15.
QK_EXPORT uint16_t GetLanguageCount();
// The row with that language id (first match), or null.
QK_EXPORT const HMNames* GetHMNames(uint16_t language);
// The language id at a position; 255 for a position of 15 or more.
QK_EXPORT uint16_t GetLanguage(uint16_t position);
// The position of the row with that id; 0 when there is none.
QK_EXPORT uint16_t GetLanguagePos(uint16_t language);
// The engine code of the row with that id; row 0's code (0) when there is none.
QK_EXPORT uint16_t GetHMLanguage(uint16_t language);

} // namespace qk
