// The numbers of the effect commands: their slots, the undo texts they
// record, the request items their dialogs fill and the dialog resources.
#pragma once

#include <cstdint>

namespace zim {

// Commands served by FuTemporary that ZimIds.h does not name.
inline constexpr uint16_t SID_ZIM_SCALE = 10000;
// These two zoom commands and the scale command above are the only slots here below 30000.
inline constexpr uint16_t SID_ZIM_ZOOM_100 = 10099;
inline constexpr uint16_t SID_ZIM_ZOOM_PAGE = 10100;
// The horizontal and vertical mirror slots sit together at 30003/30004; SID_ZIM_MIRROR at 30044 is
// a separate slot.
inline constexpr uint16_t SID_ZIM_MIRROR_HORZ = 30003;
inline constexpr uint16_t SID_ZIM_MIRROR_VERT = 30004;
// The colour and tone adjustments come in pairs, MORE on the even number and LESS on the next odd
// one, from 30010 through 30019.
inline constexpr uint16_t SID_ZIM_MORE_RED = 30010;
inline constexpr uint16_t SID_ZIM_LESS_RED = 30011;
inline constexpr uint16_t SID_ZIM_MORE_BLUE = 30012;
inline constexpr uint16_t SID_ZIM_LESS_BLUE = 30013;
inline constexpr uint16_t SID_ZIM_MORE_GREEN = 30014;
inline constexpr uint16_t SID_ZIM_LESS_GREEN = 30015;
inline constexpr uint16_t SID_ZIM_MORE_BRIGHTNESS = 30016;
inline constexpr uint16_t SID_ZIM_LESS_BRIGHTNESS = 30017;
inline constexpr uint16_t SID_ZIM_MORE_CONTRAST = 30018;
inline constexpr uint16_t SID_ZIM_LESS_CONTRAST = 30019;
// 30021 has no name here, between invert and the direct grey scale.
inline constexpr uint16_t SID_ZIM_INVERT = 30020;
inline constexpr uint16_t SID_ZIM_GRAYSCALES_DIRECT = 30022;
inline constexpr uint16_t SID_ZIM_RGB_COLORS = 30023;
inline constexpr uint16_t SID_ZIM_CHARCOAL = 30024;
// From here most effects have a plain slot followed by a _DIRECT slot one higher: mosaic
// 30025/30026, poster 30028/30029, age 30031/30032, and likewise solarization, tile, definition
// and smooth.
inline constexpr uint16_t SID_ZIM_MOSAIC = 30025;
inline constexpr uint16_t SID_ZIM_MOSAIC_DIRECT = 30026;
inline constexpr uint16_t SID_ZIM_RELIEF_DIALOG = 30027; // ".ReliefDirect" opens the dialog
inline constexpr uint16_t SID_ZIM_POSTER = 30028;
inline constexpr uint16_t SID_ZIM_POSTER_DIRECT = 30029;
inline constexpr uint16_t SID_ZIM_POPART = 30030;
inline constexpr uint16_t SID_ZIM_AGE = 30031;
inline constexpr uint16_t SID_ZIM_AGE_DIRECT = 30032;
inline constexpr uint16_t SID_ZIM_SOLARIZATION = 30033;
inline constexpr uint16_t SID_ZIM_SOLARIZATION_DIRECT = 30034;
inline constexpr uint16_t SID_ZIM_TILE = 30035;
inline constexpr uint16_t SID_ZIM_TILE_DIRECT = 30036;
inline constexpr uint16_t SID_ZIM_DEFINITION = 30037;
inline constexpr uint16_t SID_ZIM_DEFINITION_DIRECT = 30038;
inline constexpr uint16_t SID_ZIM_SMOOTH = 30039;
inline constexpr uint16_t SID_ZIM_SMOOTH_DIRECT = 30040;
inline constexpr uint16_t SID_ZIM_REMOVE_NOISE = 30041;
// 30042, 30043 and 30045 are skipped; the mirror, brightness and gamma slots stand alone without a
// _DIRECT partner.
inline constexpr uint16_t SID_ZIM_MIRROR = 30044;
inline constexpr uint16_t SID_ZIM_BRIGHTNESS = 30046;
inline constexpr uint16_t SID_ZIM_GAMMA = 30047;
inline constexpr uint16_t SID_ZIM_COLOR_DEPTH = 30050;

// Undo texts (string resources).
inline constexpr uint16_t STR_UNDO_MIRROR_HORZ = 30001;
// Undo texts are numbered from 30001 in a space of their own. 30003 is the rotate-left text here
// but the horizontal mirror as a slot, so a value has meaning only in the table it comes from.
inline constexpr uint16_t STR_UNDO_MIRROR_VERT = 30002;
inline constexpr uint16_t STR_UNDO_ROTATE_LEFT = 30003;
inline constexpr uint16_t STR_UNDO_ROTATE_RIGHT = 30004;
inline constexpr uint16_t STR_UNDO_ROTATE = 30005;
inline constexpr uint16_t STR_UNDO_SIZE = 30006;
inline constexpr uint16_t STR_UNDO_CROP = 30007;
// The colour texts run LESS before MORE (30008 less red, 30009 more red), the reverse of their
// slot pairs; the brightness and contrast texts below keep MORE first.
inline constexpr uint16_t STR_UNDO_LESS_RED = 30008;
inline constexpr uint16_t STR_UNDO_MORE_RED = 30009;
inline constexpr uint16_t STR_UNDO_LESS_GREEN = 30010;
inline constexpr uint16_t STR_UNDO_MORE_GREEN = 30011;
inline constexpr uint16_t STR_UNDO_LESS_BLUE = 30012;
inline constexpr uint16_t STR_UNDO_MORE_BLUE = 30013;
inline constexpr uint16_t STR_UNDO_MORE_BRIGHTNESS = 30014;
inline constexpr uint16_t STR_UNDO_LESS_BRIGHTNESS = 30015;
inline constexpr uint16_t STR_UNDO_MORE_CONTRAST = 30016;
inline constexpr uint16_t STR_UNDO_LESS_CONTRAST = 30017;
inline constexpr uint16_t STR_UNDO_INVERT = 30018;
inline constexpr uint16_t STR_UNDO_BLACKWHITE = 30019;
inline constexpr uint16_t STR_UNDO_GRAYSCALES = 30020;
inline constexpr uint16_t STR_UNDO_CHARCOAL = 30021;
inline constexpr uint16_t STR_UNDO_MOSAIC = 30022;
inline constexpr uint16_t STR_UNDO_RELIEF = 30023;
inline constexpr uint16_t STR_UNDO_POSTER = 30024;
inline constexpr uint16_t STR_UNDO_POPART = 30025;
inline constexpr uint16_t STR_UNDO_AGE = 30026;
inline constexpr uint16_t STR_UNDO_SOLARIZE = 30027;
inline constexpr uint16_t STR_UNDO_TILE = 30028;
inline constexpr uint16_t STR_UNDO_SHARPEN = 30029;
inline constexpr uint16_t STR_UNDO_SMOOTH = 30030;
inline constexpr uint16_t STR_UNDO_REMOVE_NOISE = 30031;
inline constexpr uint16_t STR_UNDO_GAMMA = 30032;
// 30033 and 30035 are skipped; the depth-change texts follow as one run from 30036 to 30040.
inline constexpr uint16_t STR_UNDO_RGB = 30034;
inline constexpr uint16_t STR_UNDO_16_COLORS = 30036;
inline constexpr uint16_t STR_UNDO_16_GRAYS = 30037;
inline constexpr uint16_t STR_UNDO_256_COLORS = 30038;
inline constexpr uint16_t STR_UNDO_256_GRAYS = 30039;
inline constexpr uint16_t STR_UNDO_16M_COLORS = 30040;
// The contrast text sits after the depth texts, apart from the MORE/LESS contrast pair at
// 30016/30017.
inline constexpr uint16_t STR_UNDO_CONTRAST = 30041;
// Titles of the single-page dialogs.
inline constexpr uint16_t STR_ROTATE_TITLE = 30042;
// The dialog titles continue the string numbering right after the last undo text.
inline constexpr uint16_t STR_RELIEF_TITLE = 30043;

// Request items of the effect dialogs.
inline constexpr uint16_t ZIM_ITEM_ROTATE_ANGLE = 30152;
// The request items span 30152 to 30181, the range ZimEffectItems gives defaults for; 30154 to
// 30156 have no name here.
inline constexpr uint16_t ZIM_ITEM_ROTATE_DIRECTION = 30153;
inline constexpr uint16_t ZIM_ITEM_RED = 30157;
inline constexpr uint16_t ZIM_ITEM_GREEN = 30158;
inline constexpr uint16_t ZIM_ITEM_BLUE = 30159;
inline constexpr uint16_t ZIM_ITEM_BRIGHTNESS = 30160;
inline constexpr uint16_t ZIM_ITEM_CONTRAST = 30161;
inline constexpr uint16_t ZIM_ITEM_GRAY_KIND = 30162;
inline constexpr uint16_t ZIM_ITEM_GRAY_THRESHOLD = 30163;
inline constexpr uint16_t ZIM_ITEM_GAMMA = 30164;
inline constexpr uint16_t ZIM_ITEM_CELL_WIDTH = 30165;
inline constexpr uint16_t ZIM_ITEM_CELL_HEIGHT = 30166;
inline constexpr uint16_t ZIM_ITEM_MOSAIC_OPTION = 30167;
inline constexpr uint16_t ZIM_ITEM_SOLAR_THRESHOLD = 30168;
inline constexpr uint16_t ZIM_ITEM_SOLAR_DARK = 30169;
inline constexpr uint16_t ZIM_ITEM_SHARPNESS = 30170;
inline constexpr uint16_t ZIM_ITEM_LIGHT = 30171;
// LIGHT and LIGHT_LAST bound the span 30171 to 30173; 30172 has no name of its own and no default.
inline constexpr uint16_t ZIM_ITEM_LIGHT_LAST = 30173;
// The size items give width and height first in pixels, then in millimetres, followed by bits and
// smoothing.
inline constexpr uint16_t ZIM_ITEM_SIZE_WIDTH = 30174;
inline constexpr uint16_t ZIM_ITEM_SIZE_HEIGHT = 30175;
inline constexpr uint16_t ZIM_ITEM_SIZE_MM_WIDTH = 30176;
inline constexpr uint16_t ZIM_ITEM_SIZE_MM_HEIGHT = 30177;
inline constexpr uint16_t ZIM_ITEM_SIZE_BITS = 30178;
inline constexpr uint16_t ZIM_ITEM_SIZE_SMOOTH = 30179;
inline constexpr uint16_t ZIM_ITEM_AGE = 30180;
// The poster colour count is the last item of the range.
inline constexpr uint16_t ZIM_ITEM_POSTER_COLORS = 30181;

// Dialog resources.
inline constexpr uint16_t RID_ZIM_ROTATE = 300;
// Most resource ids step by 10 from 300; tile at 355 and sharpness at 365 take the midpoints.
inline constexpr uint16_t RID_ZIM_RGB = 320;
inline constexpr uint16_t RID_ZIM_CONTRAST = 330;
inline constexpr uint16_t RID_ZIM_GRAY = 340;
inline constexpr uint16_t RID_ZIM_GAMMA = 350;
inline constexpr uint16_t RID_ZIM_TILE = 355;
inline constexpr uint16_t RID_ZIM_MOSAIC = 360;
inline constexpr uint16_t RID_ZIM_SHARPNESS = 365;
inline constexpr uint16_t RID_ZIM_SOLAR = 370;
inline constexpr uint16_t RID_ZIM_RELIEF = 380;
inline constexpr uint16_t RID_ZIM_SIZE = 390;
inline constexpr uint16_t RID_ZIM_POSTER = 400; // a dialog; the options are tab dialog 400
inline constexpr uint16_t RID_ZIM_AGE = 410;

} // namespace zim
