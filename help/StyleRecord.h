// StyleRecord: one named paragraph style of help pages, as the layout
// applies it. Sizes are twips; -1 (0 for the weight, "" for the font) means
// "leave as it is".
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Font.h"

namespace qk {

struct StyleRecord {
    String aName;                         // "HTML_HEADING_1", ... (compared with case)
    String aFontName;                     // "": keep the font
    FontWeight eWeight = WEIGHT_DONTKNOW; // WEIGHT_DONTKNOW: keep
    long nHeight = -1;                    // font height
    long nParaSpacing = -1;               // space after a paragraph; -1: none
    long nLeftIndent = -1;                // 0 sets the indent back to 0; -1: leave it
    long nRightIndent = -1;
};

} // namespace qk
