// ClipboardFormats: the numbers of the clipboard and drag formats, as the
// components number them.
#pragma once

#include <cstdint>

namespace qk {

inline constexpr uint32_t FORMAT_STRING = 1;
inline constexpr uint32_t FORMAT_BITMAP = 2;
// A vector picture: SVG bytes.
inline constexpr uint32_t FORMAT_METAFILE = 3;
// A list of local files (text/uri-list).
inline constexpr uint32_t FORMAT_FILE = 5;
inline constexpr uint32_t FORMAT_RTF = 10;

} // namespace qk
