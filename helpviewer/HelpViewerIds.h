// Resource and item ids of the help viewer, in the help library's resource
// file (the viewer's texts, menus and pictures live there).
#pragma once

#include <cstdint>

namespace qk::viewer {

// Texts.
inline constexpr uint16_t STR_FILE_NOT_HELP = 14601; // "XX": the name
inline constexpr uint16_t STR_FILE_UNREADABLE = 14602;
inline constexpr uint16_t STR_OPEN_TITLE = 14604;
inline constexpr uint16_t STR_CLOSE_PLUGIN = 14613;
inline constexpr uint16_t STR_FRAME_TITLE = 14629; // also the print job's name
inline constexpr uint16_t STR_FILTER_NAME = 14631;
inline constexpr uint16_t STR_VERSION = 14734;
inline constexpr uint16_t STR_CLOSE_PRINTING = 14738;
inline constexpr uint16_t STR_NO_SELECTION = 14752;
// The bug report: its dialog, the status notice and the error texts.
inline constexpr uint16_t DLG_BUG_REPORT = 14767;
inline constexpr uint16_t STR_MAIL_SENDING = 14751;
inline constexpr uint16_t STR_MAIL_NO_SESSION = 14759;
inline constexpr uint16_t STR_MAIL_NO_MAILER = 14760;
inline constexpr uint16_t STR_MAIL_FAILED = 14761;
inline constexpr uint16_t STR_MAIL_CANCELLED = 14762;

// Menus.
inline constexpr uint16_t MENU_BAR = 14633;
inline constexpr uint16_t MENU_FILE = 14640, MENU_WINDOW = 14658, MENU_VIEW = 14639,
                          MENU_EDIT = 14649, MENU_BOOKMARKS = 14652, MENU_HELP = 14654;
inline constexpr uint16_t BAR_FILE = 14634, BAR_EDIT = 14635, BAR_BOOKMARKS = 14636,
                          BAR_HELP = 14637, BAR_VIEW = 14638, BAR_WINDOW = 14657;
inline constexpr uint16_t MI_OPEN = 14641, MI_CLOSE = 14642, MI_PRINT = 14643, MI_EXIT = 14644,
                          MI_PRINT_TOPIC = 14646, MI_PRINT_GROUP = 14647, MI_PRINT_DOC = 14648;
inline constexpr uint16_t MI_COPY = 14650, MI_ANNOTATE = 14651, MI_BOOKMARK_DIALOG = 14653;
inline constexpr uint16_t MI_ABOUT = 14655, MI_HELP_ON_HELP = 14656;
inline constexpr uint16_t MI_CASCADE = 14659, MI_TILE_HORIZONTAL = 14660, MI_TILE_VERTICAL = 14661;
inline constexpr uint16_t MI_ZOOM_75 = 14662, MI_ZOOM_100 = 14663, MI_ZOOM_112 = 14664,
                          MI_ZOOM_125 = 14665, MI_ZOOM_150 = 14666;

// Toolbox buttons the viewer adds to each document's toolbox.
inline constexpr uint16_t TB_UPDATE = 14687, TB_BUG_REPORT = 14688, TB_COPY_ID = 14689;
inline constexpr uint16_t IMG_UPDATE = 14703, IMG_BUG_REPORT = 14704, IMG_COPY_ID = 14705;
inline constexpr uint16_t STR_UPDATE = 14713, STR_BUG_REPORT = 14714, STR_COPY_ID = 14715;
inline constexpr uint32_t HID_UPDATE = 35777, HID_BUG_REPORT = 35778, HID_COPY_ID = 35779;

// The topic id that asks for help on the viewer itself.
inline constexpr uint32_t HELP_ON_HELP_ID = 0xFFFFFFFE;

} // namespace qk::viewer
