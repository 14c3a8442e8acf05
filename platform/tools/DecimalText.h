// DecimalText: the quick reading of short decimal numbers in C form, for
// readers of many number fields (table drivers).
#pragma once

#include <string_view>

namespace qk {

// Reads "[-]digits[.digits]" of at most 15 digits exactly as from_chars
// would: mantissa and power of ten are exact doubles, so their quotient is
// the correctly rounded value. False for any other form (from_chars reads
// those).
bool ReadShortDecimal(std::string_view s, double& out);

} // namespace qk
