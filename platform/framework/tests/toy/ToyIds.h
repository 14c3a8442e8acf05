// The toy module's ids: slots, items, interfaces, resources.
#pragma once

#include <cstdint>

namespace toy {

inline constexpr uint16_t TOY_APPDATA_SLOT = 40;

inline constexpr uint16_t TOY_INTERFACE_MODULE = 900;
inline constexpr uint16_t TOY_INTERFACE_DOCSHELL = 901;
inline constexpr uint16_t TOY_INTERFACE_VIEWSHELL = 902;

// Module slots.
inline constexpr uint16_t SID_TOY_HELLO = 6001;  // ".ToyHello": counts calls
inline constexpr uint16_t SID_TOY_TOGGLE = 6002; // ".ToyToggle": a bool state
inline constexpr uint16_t SID_TOY_ASYNC = 6003;  // ".ToyAsync": posts .ToyHello
inline constexpr uint16_t SID_TOY_LEVEL = 6004;  // ".ToyLevel": the config level (int32)
inline constexpr uint16_t SID_TOY_LABEL = 6005;  // ".ToyLabel": the config label (string)
inline constexpr uint16_t SID_TOY_LOCKED = 6006; // ".ToyLocked": always disabled
// Document slots.
inline constexpr uint16_t SID_TOY_SETTEXT = 6010;    // ".SetText" Text=...
inline constexpr uint16_t SID_TOY_APPENDTEXT = 6011; // ".AppendText" Text=...
inline constexpr uint16_t SID_TOY_CLEARTEXT = 6012;  // ".ClearText", disabled when empty
inline constexpr uint16_t SID_TOY_TEXTLENGTH = 6013; // state only: the text length (int32)
// View slots (visual part).
inline constexpr uint16_t SID_TOY_COLOR = 6020;     // ".ToyColor": status colour field
inline constexpr uint16_t SID_TOY_TOOLBAR = 6021;   // ".ToyToolbar": popup sub-toolbox
inline constexpr uint16_t SID_TOY_PANEL = 6022;     // ".ToyPanel": the child window
inline constexpr uint16_t SID_TOY_RED = 6023;       // ".ToyRed" and ".ToyBlue": colour of
inline constexpr uint16_t SID_TOY_BLUE = 6024;      //   the status field
inline constexpr uint16_t SID_TOY_OPTIONS = 6025;   // ".ToyOptions": the tab dialog
inline constexpr uint16_t SID_TOY_FORECOLOR = 6026; // ".ToyForeColor": colour item
inline constexpr uint16_t SID_TOY_BACKCOLOR = 6027; // ".ToyBackColor": colour item
inline constexpr uint16_t SID_TOY_ZOOM = 10000;     // the view's zoom (status field)

// Pool: ids 6100..6107, secondary 1000..1005.
inline constexpr uint16_t TOY_POOL_FIRST = 6100;
inline constexpr uint16_t TOY_POOL_LAST = 6107;
inline constexpr uint16_t TOY_DRAW_FIRST = 1000;
inline constexpr uint16_t TOY_DRAW_LAST = 1005;
inline constexpr uint16_t TOY_ITEM_LEVEL = 6100; // ZfxInt32Item, default 5
inline constexpr uint16_t TOY_ITEM_LABEL = 6101; // ZfxStringItem, default "toy"
inline constexpr uint16_t TOY_ITEM_FLAG = 6102;  // ZfxBoolItem, default false
inline constexpr uint16_t TOY_ITEM_COLOR = 6107; // QkxColorItem, default red
inline constexpr uint16_t TOY_ITEM_WIDTH = 6105; // ZfxUInt32Item, a width in 1/100 mm

inline constexpr uint16_t TOY_CONFIG_ID = 7000;

// Resources (toy364en.json).
inline constexpr uint16_t RID_TOY_MENUBAR = 100;
inline constexpr uint16_t RID_TOY_ACCEL = 101;
inline constexpr uint16_t RID_TOY_OBJECTBAR = 102;
inline constexpr uint16_t RID_TOY_SUBTOOLBOX = 103;
inline constexpr uint16_t RID_TOY_TABDIALOG = 110;
inline constexpr uint16_t RID_TOY_PAGE_GENERAL = 111;
inline constexpr uint16_t RID_TOY_PAGE_LABEL = 112;
inline constexpr uint16_t STR_TOY_SETTEXT = 200;
inline constexpr uint16_t STR_TOY_APPENDTEXT = 201;

} // namespace toy
