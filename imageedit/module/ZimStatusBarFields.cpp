// The image editor's status-bar fields: widths from sample texts measured
// on the bar.
#include "imageedit/module/ZimStatusBarFields.h"

#include "imageedit/module/ZimIds.h"

#include "platform/framework/ZfxSlotIds.h"
#include "platform/tools/International.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"

namespace zim {

namespace {

// Fields drawn by their controls, and plain text fields.
constexpr qk::StatusBarItemBits BITS_USERDRAW = 0x88;
// The bits passed to each plain text field; BITS_USERDRAW marks fields drawn by their controls.
constexpr qk::StatusBarItemBits BITS_TEXT = 0x0A;
// The same offset is given to every field.
constexpr long FIELD_OFFSET = 5;
constexpr long FIELD_5330_WIDTH = 19;

} // namespace

// Each width is measured in the bar's own font from a sample text, so fields fit whatever font the
// bar uses. Fields are inserted one by one with their ids, widths, bits and offset.
void ZimFillStatusBar(qk::StatusBar& bar)
{
    // Time and date use the application locale's separators, so their widths match the text that
    // will really be shown.
    const qk::International intl = qk::Application::GetAppInternational();
    const qk::String& ts = intl.GetTimeSep();
    const qk::String& ds = intl.GetDateSep();
    // Digits stand for the current time and date: every digit is as wide.
    const qk::String time = qk::String("00") + ts + "00" + ts + "00";
    const qk::String date = qk::String("00") + ds + "00" + ds + "0000";
    // One width serves both the picture size and the selection, sized for five-digit sides.
    const long sizeWidth = bar.GetTextWidth(qk::String(" 00000 x 00000 Pixel"));

    // This field alone gets a fixed width of 19 rather than a measured one.
    bar.InsertItem(ZIM_FIELD_5330, FIELD_5330_WIDTH, BITS_USERDRAW, FIELD_OFFSET);
    bar.InsertItem(ZIM_FIELD_PICTURE_SIZE, sizeWidth, BITS_TEXT, FIELD_OFFSET);
    bar.InsertItem(ZIM_FIELD_SELECTION, sizeWidth, BITS_TEXT, FIELD_OFFSET);
    bar.InsertItem(ZIM_FIELD_DEPTH, bar.GetTextWidth(qk::String(" 00 Bit")), BITS_TEXT,
                   FIELD_OFFSET);
    bar.InsertItem(ZIM_FIELD_MEMORY, bar.GetTextWidth(qk::String(" 00000 KB")), BITS_TEXT,
                   FIELD_OFFSET);
    bar.InsertItem(SID_ZIM_ZOOM, bar.GetTextWidth(qk::String("9999%")), BITS_TEXT, FIELD_OFFSET);
    bar.InsertItem(SID_ZIM_MODIFIED, bar.GetTextWidth(qk::String(" * ")), BITS_TEXT, FIELD_OFFSET);
    bar.InsertItem(SID_ZIM_COLOR_STATUS, bar.GetTextWidth(qk::String("         ")), BITS_USERDRAW,
                   FIELD_OFFSET);
    // The width of two colons is added to both the time and the date field as extra room beyond
    // the sample text.
    const long colons = bar.GetTextWidth(qk::String("::"));
    bar.InsertItem(qk::ZFX_STATUSBAR_TIME, bar.GetTextWidth(time) + colons, BITS_TEXT,
                   FIELD_OFFSET);
    bar.InsertItem(qk::ZFX_STATUSBAR_DATE, bar.GetTextWidth(date) + colons, BITS_TEXT,
                   FIELD_OFFSET);
}

} // namespace zim
