// LanguageTable: the constant table. Rows sharing a prefix use the same data
// files and differ by dialect value or engine code.
#include "lingu/LanguageTable.h"

namespace qk {
namespace {

// Pasting the prefix onto the three suffixes gives the file names: prefix "en" yields
// "en_spl.dat", "en_hyp.dat" and "en_the.dat". The values follow the field order of HMNames.
#define QK_LANG_ROW(id, prefix, code, dialect)                                                     \
    {                                                                                              \
        id, prefix "_spl.dat", prefix "_hyp.dat", prefix "_the.dat", code, dialect                 \
    }

// Row 0 is the no-language row with empty file names. The array is sized to exactly 15 rows, so
// one extra initialiser does not compile, and a row left out would be zero-filled.
const HMNames LANGUAGE_TABLE[LANGUAGE_TABLE_SIZE] = {
    {LANGUAGE_NONE, "", "", "", 0, 128}, QK_LANG_ROW(1031, "gr", 6, 128),
    QK_LANG_ROW(2055, "gr", 6, 64),      QK_LANG_ROW(1033, "en", 16, 128),
    QK_LANG_ROW(2057, "en", 16, 32),     QK_LANG_ROW(1036, "fr", 5, 64),
    QK_LANG_ROW(1040, "it", 9, 128),     QK_LANG_ROW(1034, "sp", 8, 128),
    QK_LANG_ROW(2070, "pg", 12, 128),    QK_LANG_ROW(1030, "dm", 10, 128),
    QK_LANG_ROW(1043, "du", 11, 128),    QK_LANG_ROW(1053, "sw", 7, 128),
    QK_LANG_ROW(1035, "fl", 14, 128),    QK_LANG_ROW(1044, "nw", 14, 128),
    QK_LANG_ROW(2068, "nw", 13, 128),
};

#undef QK_LANG_ROW

} // namespace

uint16_t GetLanguageCount()
{
    return LANGUAGE_TABLE_SIZE;
}

const HMNames* GetHMNames(uint16_t language)
{
    // This is a linear search, and the first match wins. Ids must therefore stay unique for the
    // position and engine-code lookups to agree.
    for (const HMNames& row : LANGUAGE_TABLE) {
        if (row.nLanguage == language)
            return &row;
    }
    return nullptr;
}

uint16_t GetLanguage(uint16_t position)
{
    return position < LANGUAGE_TABLE_SIZE ? LANGUAGE_TABLE[position].nLanguage : LANGUAGE_NONE;
}

uint16_t GetLanguagePos(uint16_t language)
{
    const HMNames* row = GetHMNames(language);
    // The pointer difference is the row index. An unknown id answers 0, the position of the
    // no-language row.
    return row ? static_cast<uint16_t>(row - LANGUAGE_TABLE) : 0;
}

uint16_t GetHMLanguage(uint16_t language)
{
    const HMNames* row = GetHMNames(language);
    // An unknown id falls back to the code of row 0.
    return row ? row->nHMLanguage : LANGUAGE_TABLE[0].nHMLanguage;
}

} // namespace qk
