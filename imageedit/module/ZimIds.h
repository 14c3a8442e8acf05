// The image editor module's numbers: its app-data slot, interfaces, command
// slots, resources, pool ids and document class ids.
#pragma once

#include <cstdint>

namespace zim {

// App-data slot of the module object (a placeholder put there by the host).
inline constexpr uint16_t ZIM_APPDATA_SLOT = 33;

// Command interfaces.
inline constexpr uint16_t ZIM_INTERFACE_MODULE = 460;
// Interfaces are consecutive: module 460, doc shell 461, view shell 462.
inline constexpr uint16_t ZIM_INTERFACE_DOCSHELL = 461;
inline constexpr uint16_t ZIM_INTERFACE_VIEWSHELL = 462;

// Document file format versions and their class ids.
inline constexpr uint16_t ZIM_FORMAT_3450 = 3450;
// Each format number has a class id, a stream name and a full type text; they are paired by the
// number in their names.
inline constexpr uint16_t ZIM_FORMAT_3580 = 3580;
inline constexpr const char* ZIM_CLASSID_3580 = "{447BB8A0-41FB-11D0-89CA-008029E4B0B1}";
inline constexpr const char* ZIM_CLASSID_3450 = "{EA60C941-2C6C-101C-8E2C-00001B4CC711}";
// The module, shell and type-library ids are written without braces, unlike the two format ids
// above, so comparisons must use the same form.
inline constexpr const char* ZIM_MODULE_CLASSID = "404FF120-3BD8-11D0-89ca-008029e4b0b1";
inline constexpr const char* ZIM_DOCSHELL_CLASSID = "A6FB71E0-6D67-11D0-89ce-008029e4b0b1";
inline constexpr const char* ZIM_VIEWSHELL_CLASSID = "5DEC46A1-2BE1-101C-a2e4-00001b4c5ce7";
inline constexpr const char* ZIM_TYPELIB_CLASSID = "5DEC46A0-2BE1-101C-a2e4-00001b4c5ce7";
// The file name of the type library whose class id is given above.
inline constexpr const char* ZIM_TYPELIB_FILE = "zimslots.tlb";

// The document streams, by format.
inline constexpr const char* ZIM_STREAM_3580 = "RavexDocument 4.0";
// The stream name of the older format; the newer one adds a version suffix.
inline constexpr const char* ZIM_STREAM_3450 = "RavexDocument";
// The kind of document the module asks the host for (".NewDocDirect").
inline constexpr const char* ZIM_DOC_KIND = "zimage4";

// Slots the module handles or names.
inline constexpr uint16_t SID_ZIM_PASTE = 5712;
inline constexpr uint16_t SID_ZIM_5820 = 5820;
inline constexpr uint16_t SID_ZIM_5501 = 5501;
// The open-file and file-name slots are adjacent.
inline constexpr uint16_t SID_ZIM_OPENFILE = 5926;
inline constexpr uint16_t SID_ZIM_FILENAME = 5927;
// The TWAIN source selection and transfer slots are adjacent.
inline constexpr uint16_t SID_ZIM_TWAIN_SELECT = 10331;
inline constexpr uint16_t SID_ZIM_TWAIN_TRANSFER = 10332;
inline constexpr uint16_t SID_ZIM_EDIT_OPTIONS = 10438;
// This has the same number as STR_ZIM_FULL_TYPE_3580; one is a slot and the other a string
// resource, so each must be looked up in its own table.
inline constexpr uint16_t SID_ZIM_FILE_INFO = 30095;
inline constexpr uint16_t SID_ZIM_PAINT_SELECT = 10128;
inline constexpr uint16_t SID_ZIM_COLORTABLE = 10179;
inline constexpr uint16_t SID_ZIM_PRINTER = 5320;

// Controls registered per slot.
inline constexpr uint16_t SID_ZIM_ZOOM = 10000;
inline constexpr uint16_t SID_ZIM_MODIFIED = 27089;
inline constexpr uint16_t SID_ZIM_COLOR_STATUS = 30130;
inline constexpr uint16_t SID_ZIM_LINE_WIDTH = 30132;
inline constexpr uint16_t SID_ZIM_LINE_ROUND = 30133;
inline constexpr uint16_t SID_ZIM_AIR_INTENSITY = 30134;
inline constexpr uint16_t SID_ZIM_FORE_COLOR = 30127;
inline constexpr uint16_t SID_ZIM_BACK_COLOR = 30128;
inline constexpr uint16_t SID_ZIM_TOOLBAR_ZOOM = 10096;
inline constexpr uint16_t SID_ZIM_TOOLBAR_EFFECT = 30068;
inline constexpr uint16_t SID_ZIM_TOOLBAR_COLOR = 30069;
inline constexpr uint16_t SID_ZIM_TOOLBAR_PICTURE = 30070;
inline constexpr uint16_t SID_ZIM_TOOLBAR_PIXEL = 30110;
// Child windows.
inline constexpr uint16_t SID_ZIM_BMPMASK = 10350;
// Child window slots, the mask window first.
inline constexpr uint16_t SID_ZIM_COLOR_CONTROL = 10417;

// Status-bar fields.
inline constexpr uint16_t ZIM_FIELD_5330 = 5330;
// The four fields from 30082 share their numbers with SID_ZIM_PICTURE_SIZE through
// SID_ZIM_SELECTION_SIZE, the slots that refresh them; ZimFuSelection invalidates the last of
// these while a mark is drawn.
inline constexpr uint16_t ZIM_FIELD_PICTURE_SIZE = 30082;
inline constexpr uint16_t ZIM_FIELD_DEPTH = 30083;
inline constexpr uint16_t ZIM_FIELD_MEMORY = 30084;
inline constexpr uint16_t ZIM_FIELD_SELECTION = 30085;

// View commands.
inline constexpr uint16_t SID_ZIM_COPY = 5711;
inline constexpr uint16_t SID_ZIM_TOOL_ZOOM = 30002;
inline constexpr uint16_t SID_ZIM_ROTATE_RIGHT = 30005;
inline constexpr uint16_t SID_ZIM_ROTATE_LEFT = 30006;
inline constexpr uint16_t SID_ZIM_ROTATE_BY_USER = 30007;
inline constexpr uint16_t SID_ZIM_CHANGE_SIZE = 30008;
// ZimFuSelection checks this slot to choose a cross pointer and to skip the selection-size
// refresh.
inline constexpr uint16_t SID_ZIM_CROP = 30009;
inline constexpr uint16_t SID_ZIM_BLACKWHITE_DIRECT = 30021;
inline constexpr uint16_t SID_ZIM_GRAYSCALES = 30076;
inline constexpr uint16_t SID_ZIM_BLACK_ITEM = 30051;
// The depth commands run consecutively from 30052 to 30056.
inline constexpr uint16_t SID_ZIM_SET16_COLORS = 30052;
inline constexpr uint16_t SID_ZIM_SET16_GRAYS = 30053;
inline constexpr uint16_t SID_ZIM_SET256_COLORS = 30054;
inline constexpr uint16_t SID_ZIM_SET256_GRAYS = 30055;
inline constexpr uint16_t SID_ZIM_SET16M_COLORS = 30056;
inline constexpr uint16_t SID_ZIM_ROTATE_FREE = 30078;
// This has the same number as STR_ZIM_ERR_OPEN, and SID_ZIM_RELIEF the same as
// STR_ZIM_WARN_INCOMPLETE; they belong to different tables.
inline constexpr uint16_t SID_ZIM_CHANGE_SIZE_FREE = 30079;
inline constexpr uint16_t SID_ZIM_RELIEF = 30080;
// These share their numbers with the ZIM_FIELD_ status fields above.
inline constexpr uint16_t SID_ZIM_PICTURE_SIZE = 30082;
inline constexpr uint16_t SID_ZIM_DEPTH = 30083;
inline constexpr uint16_t SID_ZIM_MEMORY_SIZE = 30084;
inline constexpr uint16_t SID_ZIM_SELECTION_SIZE = 30085;
inline constexpr uint16_t SID_ZIM_WINDOW_ZOOM = 30086;
inline constexpr uint16_t SID_ZIM_PRINT_OPTIONS = 30087;
// ZimFuZoom invalidates zoom out and zoom in after each zoom; ZimFuScale dispatches zoom objects
// for its optimal choice.
inline constexpr uint16_t SID_ZIM_ZOOM_OUT = 10097;
inline constexpr uint16_t SID_ZIM_ZOOM_IN = 10098;
inline constexpr uint16_t SID_ZIM_ZOOM_OBJECTS = 10101;
inline constexpr uint16_t SID_ZIM_GALLERY = 10280;
inline constexpr uint16_t SID_ZIM_BMPMASK_PIPETTE = 10351;
inline constexpr uint16_t SID_ZIM_BMPMASK_EXEC = 10353;
// The paint tools run from 30102 to 30107; rectangle and circle each have a _NULL variant next to
// them.
inline constexpr uint16_t SID_ZIM_PAINT_LINE = 30102;
inline constexpr uint16_t SID_ZIM_PAINT_AIR = 30103;
inline constexpr uint16_t SID_ZIM_PAINT_RECT = 30104;
inline constexpr uint16_t SID_ZIM_PAINT_RECT_NULL = 30105;
inline constexpr uint16_t SID_ZIM_PAINT_CIRCLE = 30106;
inline constexpr uint16_t SID_ZIM_PAINT_CIRCLE_NULL = 30107;
// The pixel shapes run from 30111 to 30116.
inline constexpr uint16_t SID_ZIM_PIXEL_ROUND = 30111;
inline constexpr uint16_t SID_ZIM_PIXEL_SQUARE = 30112;
inline constexpr uint16_t SID_ZIM_PIXEL_VERT = 30113;
inline constexpr uint16_t SID_ZIM_PIXEL_HORZ = 30114;
inline constexpr uint16_t SID_ZIM_PIXEL_LEFT = 30115;
inline constexpr uint16_t SID_ZIM_PIXEL_RIGHT = 30116;
// The last command the paint tools' attributes belong to.
inline constexpr uint16_t SID_ZIM_PAINT_LAST = 30122;
inline constexpr uint16_t SID_ZIM_VALUESET_COLOR = 30126;
inline constexpr uint16_t SID_ZIM_BAR_FORE_COLOR = 30136;
inline constexpr uint16_t SID_ZIM_BAR_BACK_COLOR = 30137;
// The colour argument of .ForeColor and .BackColor.
inline constexpr uint16_t ZIM_ARG_COLOR = 1003;

// Texts of the view.
inline constexpr uint16_t STR_ZIM_AIR_LOW = 30088;
// The air intensity texts low, medium and high are consecutive.
inline constexpr uint16_t STR_ZIM_AIR_MEDIUM = 30089;
inline constexpr uint16_t STR_ZIM_AIR_HIGH = 30090;
// The undo texts for paint, mask and paste, with the palette query between them.
inline constexpr uint16_t STR_ZIM_UNDO_PAINT = 30091;
inline constexpr uint16_t STR_ZIM_PALETTE_QUERY = 30092;
inline constexpr uint16_t STR_ZIM_UNDO_MASK = 30100;
inline constexpr uint16_t STR_ZIM_UNDO_PASTE = 30101;
// The print-options resource sits next to RID_ZIM_NEW_DLG at 421.
inline constexpr uint16_t RID_ZIM_PRINT_OPT = 420;

// Resources of "zim364<lang>.json".
inline constexpr uint16_t RID_ZIM_MENUBAR = 261;
// The menu bar and the accelerators are consecutive.
inline constexpr uint16_t RID_ZIM_ACCEL = 262;
inline constexpr uint16_t STR_ZIM_SAVE_TITLE = 366;
// The options dialog at 400 is followed by its two pages at 401 and 402.
inline constexpr uint16_t RID_ZIM_OPTIONS_DLG = 400;
inline constexpr uint16_t RID_ZIM_OPTIONS_PAGE1 = 401;
inline constexpr uint16_t RID_ZIM_OPTIONS_PAGE2 = 402;
inline constexpr uint16_t RID_ZIM_NEW_DLG = 421;
inline constexpr uint16_t STR_ZIM_SHORT_TYPE = 30074;
// The error texts 30079 to 30084 reuse numbers of slots and status fields above, in a different
// table.
inline constexpr uint16_t STR_ZIM_ERR_OPEN = 30079;
inline constexpr uint16_t STR_ZIM_WARN_INCOMPLETE = 30080;
inline constexpr uint16_t STR_ZIM_ERR_TOOBIG = 30081;
inline constexpr uint16_t STR_ZIM_ERR_IO = 30082;
inline constexpr uint16_t STR_ZIM_ERR_OTHER = 30083;
inline constexpr uint16_t STR_ZIM_ERR_FILTER = 30084;
// The interface resources of the module and the view are consecutive.
inline constexpr uint16_t RID_ZIM_MODULE_IFACE = 30093;
inline constexpr uint16_t RID_ZIM_VIEW_IFACE = 30094;
// The full type texts pair with ZIM_FORMAT_3580 and ZIM_FORMAT_3450.
inline constexpr uint16_t STR_ZIM_FULL_TYPE_3580 = 30095;
inline constexpr uint16_t STR_ZIM_FULL_TYPE_3450 = 30096;
inline constexpr uint16_t STR_ZIM_FILTER_PROGRESS = 30097;
inline constexpr uint16_t STR_ZIM_DIR_GROUP = 30098;
inline constexpr uint16_t STR_ZIM_DIR_KEY = 30099;
inline constexpr uint16_t RID_ZIM_STATUSBAR = 30155;
inline constexpr uint16_t RID_ZIM_OBJECTBAR_B002 = 30160;
inline constexpr uint16_t RID_ZIM_OBJECTBAR_9001 = 30169;

// Item pool "ZimItemPool".
inline constexpr uint16_t ZIM_POOL_FIRST = 30150;
// Pool ids run from 30150 to 30216 inclusive; every ZIM_ITEM_ below must stay inside this range,
// and ZIM_ITEM_PIXEL_SIZE is the last.
inline constexpr uint16_t ZIM_POOL_LAST = 30216;
inline constexpr uint16_t ZIM_POOL_COUNT = ZIM_POOL_LAST - ZIM_POOL_FIRST + 1; // 67
// The line width and line roundness items adjoin, as do the air items at 30214 and 30215.
inline constexpr uint16_t ZIM_ITEM_LINE_WIDTH = 30209;
inline constexpr uint16_t ZIM_ITEM_LINE_ROUND = 30210;
inline constexpr uint16_t ZIM_ITEM_COLORS = 30212; // fore colour; 30213 back colour
// The back colour item directly follows the fore colour item.
inline constexpr uint16_t ZIM_ITEM_BACK_COLOR = 30213;
inline constexpr uint16_t ZIM_ITEM_AIR_INTENSITY = 30214;
inline constexpr uint16_t ZIM_ITEM_AIR_SIZE = 30215;
inline constexpr uint16_t ZIM_ITEM_PIXEL_SIZE = 30216;
// The drawing-attribute pool below it.
inline constexpr uint16_t ZIM_DRAWPOOL_FIRST = 1000;
// The drawing pool from 1000 to 1066 holds the same count of ids, 67, as the item pool.
inline constexpr uint16_t ZIM_DRAWPOOL_LAST = 1066;

// Configuration item of the effect defaults.
inline constexpr uint16_t ZIM_CONFIG_DEFAULTS = 30000;

// Errors the shell reports.
inline constexpr uint32_t ZIM_ERR_WRONGFORMAT = 2321;
// The error codes are uint32_t, unlike the 16-bit ids above.
inline constexpr uint32_t ZIM_ERR_ABORT = 283;
inline constexpr uint32_t ZIM_ERR_FILTER_FORMAT = 525;
inline constexpr uint32_t ZIM_ERR_STREAM_FORMAT = 0xF15;

} // namespace zim
