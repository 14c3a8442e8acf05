// ZimFuPrint: the print options run once, in the constructor.
#include "imageedit/module/ZimFuPrint.h"

#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimPrintOptDlg.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/Printer.h"

namespace zim {

using namespace qk;

namespace {

constexpr uint16_t FIRST_ITEM = 30203;
constexpr uint16_t LAST_ITEM = 30208;

} // namespace

Size ZimFuPrint::PageSizeMM(Printer* printer)
{
    // Without a printer a 210 by 297 mm page is assumed.
    if (!printer)
        return {210, 297};
    // The printer's output size in pixels is converted to millimetres through a millimetre map
    // mode.
    return printer->PixelToLogic(printer->GetOutputSizePixel(), MapMode(MAP_MM));
}

ZimFuPrint::ZimFuPrint(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, ZfxRequest& request, Size pictureSize)
    : ZimFuPoor(viewShell, window, view, doc, request)
{
    // A request with arguments, or a missing document or view shell, returns at once and changes
    // nothing.
    if (request.GetArgs() || !doc || !viewShell)
        return;
    ZimDefaults* defaults = doc->GetDefaults();
    if (!defaults)
        return;
    // The set spans item ids 30203 to 30208, the six items put below.
    ZfxItemSet set(&doc->GetPool(), {{FIRST_ITEM, LAST_ITEM}});
    const Size page = PageSizeMM(viewShell->GetPrinter(true));
    // The print size is kept in hundredths; 15000 reaches the dialog as 150.
    const Size print = doc->GetPrintSize100();
    set.Put(ZfxAllEnumItem(30203, uint16_t(defaults->nPrintPosition)));
    set.Put(ZfxInt32Item(30204, int32_t(print.width / 100)));
    set.Put(ZfxInt32Item(30205, int32_t(print.height / 100)));
    set.Put(ZfxInt32Item(30206, int32_t(page.width)));
    set.Put(ZfxInt32Item(30207, int32_t(page.height)));
    set.Put(ZfxUInt16Item(30208, uint16_t(defaults->nPrintResolution)));
    ZimPrintOptDlg dialog(viewShell->GetActiveWindow(), set, pictureSize);
    // A cancelled dialog or a missing output set leaves the defaults and the document unchanged.
    if (dialog.Execute() != RET_OK || !dialog.GetOutputItemSet())
        return;
    const ZfxItemSet& out = *dialog.GetOutputItemSet();
    // The output is recorded in the request before it is applied.
    request.Done(out);
    if (const auto* pos = ZfxItemCast<ZfxAllEnumItem>(out.GetItem(30203)))
        defaults->nPrintPosition = pos->GetValue();
    if (const auto* res = ZfxItemCast<ZfxUInt16Item>(out.GetItem(30208)))
        defaults->nPrintResolution = res->GetValue();
    // Resolution 0 takes the typed width and height, multiplied back by 100, so 150 becomes 15000.
    if (defaults->nPrintResolution == 0) {
        const auto* w = ZfxItemCast<ZfxInt32Item>(out.GetItem(30204));
        const auto* h = ZfxItemCast<ZfxInt32Item>(out.GetItem(30205));
        if (w && h)
            doc->SetPrintSize100(Size(long(w->GetValue()) * 100, long(h->GetValue()) * 100));
    }
    // The defaults are marked as not default, stored, and then the application's configuration is
    // saved, in that order.
    defaults->SetDefault(false);
    defaults->StoreConfig();
    if (ZfxApplication* app = ZfxApplication::Get())
        app->SaveConfiguration();
}

ZimFuPrint::~ZimFuPrint() = default;

} // namespace zim
