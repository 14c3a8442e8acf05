// Small text functions of the help library: search patterns, trimming, and
// the ini text form of a window rectangle.
#pragma once

#include "platform/graphics/Rectangle.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

namespace qk {

// The regular expression for a user's search text: one term per blank-
// separated word, "\<" / "\>" word marks unless the word starts / ends with
// "*". For the word index (`forIndex`) the terms are separated by blanks;
// otherwise they are joined by "|", each in parentheses when the text had
// more than one token. Characters with a meaning in a pattern are escaped.
QK_EXPORT String CreateSearchTextString(const String& text, bool forIndex);

// Removes leading and trailing characters with code 32 or less and the
// characters "<>[]()".
QK_EXPORT void TrimmString(String& s);

// "left,top,width,height" -> rectangle; a width or height of 0 leaves that
// side empty.
QK_EXPORT Rectangle CreateRectFromValStr(const String& s);
// The inverse of CreateRectFromValStr.
QK_EXPORT String CreateValStrFromRect(const Rectangle& r);

// Whether `word` is a question word a free-text question leaves out: the
// German ones, for German languages (1031, 2055, 3079, 4103, 5127) only.
QK_EXPORT bool lcl_IsBadWord(const String& word, uint16_t language);

} // namespace qk
