// The framework's own command slots and the ids it answers for (modules
// use these numbers too).
#pragma once

#include <cstdint>

namespace qk {

inline constexpr uint16_t ZFX_SID_CLOSEDOC = 5503;      // ".CloseDoc" (document)
inline constexpr uint16_t ZFX_SID_NEWDOCDIRECT = 5537;  // ".NewDocDirect": string item = kind
inline constexpr uint16_t ZFX_SID_REDO = 5700;          // ".Redo" (document)
inline constexpr uint16_t ZFX_SID_UNDO = 5701;          // ".Undo" (document)
inline constexpr uint16_t ZFX_SID_REPEAT = 5702;        // ".Repeat" (document)
inline constexpr uint16_t ZFX_SID_DOC_MODIFIED = 27089; // a document's modified state (bool)
inline constexpr uint16_t ZFX_SID_ATTR_ZOOM = 10000;    // the zoom of the view (QkxZoomItem)
inline constexpr uint16_t ZFX_SID_ATTR_METRIC = 12008;  // a module's unit of measurement (u16)

// Status-bar fields the framework fills itself.
inline constexpr uint16_t ZFX_STATUSBAR_TIME = 5311;
inline constexpr uint16_t ZFX_STATUSBAR_DATE = 5312;

} // namespace qk
