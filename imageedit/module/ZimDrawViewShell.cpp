// ZimDrawViewShell: construction, tools, command states, paint attributes,
// status-bar values, undo and redo, printing and the new-picture check.
#include "imageedit/module/ZimDrawViewShell.h"

#include "imageedit/module/ZimColorItem.h"
#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimFuPaintAir.h"
#include "imageedit/module/ZimFuPaintEllipse.h"
#include "imageedit/module/ZimFuPaintLine.h"
#include "imageedit/module/ZimFuPaintPixel.h"
#include "imageedit/module/ZimFuPaintRect.h"
#include "imageedit/module/ZimFuSelection.h"
#include "imageedit/module/ZimFuZoom.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimNewDlg.h"
#include "imageedit/module/ZimRepaintHint.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimUndoAction.h"
#include "imageedit/module/ZimView.h"

#include "platform/framework/QkAdvise.h"
#include "platform/framework/QkxColorItem.h"
#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/XLineColorItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxExplorer.h"
#include "platform/framework/ZfxHintPoster.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/visual/GalleryExplorer.h"
#include "platform/framework/visual/QkxBmpMaskChildWindow.h"
#include "platform/framework/visual/QkxBmpMaskWindow.h"
#include "platform/framework/visual/QkxColorChildWindow.h"
#include "platform/framework/visual/XOutBitmap.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Printer.h"
#include "platform/ui/WaitCursor.h"

#include <QImage>

#include <algorithm>

namespace zim {

using namespace qk;

ZFX_IMPL_TYPE(ZimDrawViewShell, ZimViewShell);

// Shared by every view of this class: ExecBmpMask sets it from the pipette command, and the mouse
// handlers read it for whichever view gets the event.
bool ZimDrawViewShell::bPipette = false;

namespace {

// Null until SetStaticInterface runs; GetInterface then falls back to the base view's interface.
const ZfxInterface* g_interface = nullptr;

// The allowed zoom choices without and with a mark rectangle.
constexpr uint16_t ZOOM_VALUES = 0x201F;
constexpr uint16_t ZOOM_VALUES_MARK = 0x301F;

bool IsPixelCommand(uint16_t slot)
{
    return slot >= SID_ZIM_PIXEL_ROUND && slot <= SID_ZIM_PIXEL_RIGHT;
}

// An empty palette (count 0) passes as grey, because the loop finds no entry whose red, green and
// blue differ.
bool IsGreyPalette(const ZimPalette& pal)
{
    for (uint32_t i = 0; i < pal.count; ++i)
        if (pal.entries[i].red != pal.entries[i].green ||
            pal.entries[i].green != pal.entries[i].blue)
            return false;
    return true;
}

// Decimal text of `v` through std::to_string, for the status-bar texts.
String Num(uint64_t v)
{
    return String(std::to_string(v));
}

} // namespace

ZimDrawViewShell::ZimDrawViewShell(ZfxViewFrame* frame, ZimDrawDocShell* docShell)
    : ZimViewShell(frame, frame ? frame->GetWindow() : nullptr, true), m_docShell(docShell)
{
    // Construction is done in Construct so the help id and the start timer are set before the
    // early return taken without a document shell.
    Construct();
}

void ZimDrawViewShell::Construct()
{
    if (ZimWindow* pane = GetZimWindow())
        pane->SetHelpId(HELP_ID);
    m_startTimer.SetTimeout(START_TIMEOUT);
    m_startTimer.SetTimeoutHdl(Link::Make<&ZimDrawViewShell::StartHdl>(this));
    // Without a document shell the view has no ZimView and no tools, and the start timer is never
    // started, so the new-picture check never runs.
    if (!m_docShell)
        return;
    StartListening(*m_docShell);
    AttachDocument();
    // The document shell is connected only after AttachDocument has built the view, and is
    // disconnected again in the destructor.
    m_docShell->Connect(this);
    if (ZfxApplication* app = ZfxApplication::Get())
        app->GetBindings().InvalidateAll();
    // The poster calls NewDocHdl when StartHdl posts to it. It is made before the timer starts, so
    // StartHdl finds it.
    m_poster = ZfxHintPoster::Create(Link::Make<&ZimDrawViewShell::NewDocHdl>(this));
    m_startTimer.Start();
}

ZimDrawViewShell::~ZimDrawViewShell()
{
    m_startTimer.Stop();
    // The handler is replaced with an empty link, so a hint still queued on the shared poster does
    // not call back into this object after it is gone.
    if (m_poster)
        m_poster->SetEventHdl(Link());
    if (m_docShell) {
        m_docShell->Disconnect(this);
        // The repeat target is cleared only if it is still this view, so a target another view set
        // since is left alone.
        if (m_docShell->GetUndoManager()->GetRepeatTarget() == this)
            m_docShell->GetUndoManager()->SetRepeatTarget(nullptr);
    }
    EndListeningAll();
    ClearObjectBarSwitching();
    // Tools and the view are dropped before m_zimView is reset, because the tools were built with
    // a pointer to it.
    DeleteFunctions();
    SetView(nullptr);
    m_zimView.reset();
}

void ZimDrawViewShell::AttachDocument()
{
    // Calling this twice makes no second ZimView. ReleaseDocument resets m_zimView, so the next
    // call builds a new view on the shell's current document.
    if (!m_docShell || m_zimView)
        return;
    SetPool(m_docShell->GetPool());
    m_docShell->GetUndoManager()->SetRepeatTarget(this);
    ZimDrawDocument* doc = m_docShell->GetDocument();
    m_zimView = std::make_unique<ZimView>(m_docShell, doc, this, GetZimWindow());
    SetView(m_zimView.get());
    // Panes that exist before the view was made are registered here; later ones arrive through
    // AddWindow.
    EnumZimWindows(Link([this](void* pane) {
        m_zimView->AddWin(static_cast<ZimWindow*>(pane));
        return 0L;
    }));
    // Window layout needs an image size, so a document without a valid picture skips it until a
    // picture arrives.
    if (doc->HasValidImage())
        InitWindows(Point(), m_zimView->GetImageSize(), Point());
    // Every attached document starts with the selection tool as the permanent tool, run
    // synchronously through FuPermanent.
    ZfxRequest select(SID_ZIM_PAINT_SELECT, ZFX_CALLMODE_SYNCHRON, &doc->GetPool());
    FuPermanent(select);
}

void ZimDrawViewShell::ReleaseDocument()
{
    DeleteFunctions();
    SetView(nullptr);
    m_zimView.reset();
}

void ZimDrawViewShell::DocShellGone()
{
    // The tools and the view point into the document: they go first.
    DeleteFunctions();
    SetView(nullptr);
    m_zimView.reset();
    EndListeningAll();
    // Every later method checks m_docShell for null, so nothing reaches the freed shell after
    // this.
    m_docShell = nullptr;
}

std::unique_ptr<ZfxViewShell> ZimDrawViewShell::CreateViewShell(ZfxViewFrame* frame, ZfxViewShell*)
{
    ZfxObjectShell* doc = frame ? frame->GetObjectShell() : nullptr;
    // An object shell of any other type gives a view with a null document shell; Construct then
    // stops early.
    auto* docShell = doc && doc->IsA(ZimDrawDocShell::StaticType())
                         ? static_cast<ZimDrawDocShell*>(doc)
                         : nullptr;
    return std::make_unique<ZimDrawViewShell>(frame, docShell);
}

void ZimDrawViewShell::SetStaticInterface(const ZfxInterface* iface)
{
    g_interface = iface;
}

const ZfxInterface* ZimDrawViewShell::GetInterface() const
{
    return g_interface ? g_interface : ZfxViewShell::GetInterface();
}

bool ZimDrawViewShell::HasChildWindow(uint16_t id) const
{
    return GetViewFrame() && GetViewFrame()->HasChildWindow(id);
}

ZimFuPaint* ZimDrawViewShell::GetPaintFunction() const
{
    // IsPaintFunc decides the cast, so callers get null both with no tool and with a non-paint
    // tool such as selection or zoom.
    ZimFuPoor* fu = GetCurrentFunction();
    return fu && fu->IsPaintFunc() ? static_cast<ZimFuPaint*>(fu) : nullptr;
}

void ZimDrawViewShell::ConcludeOpenPaintFuncs()
{
    if (ZimFuPaint* paint = GetPaintFunction())
        paint->FlushPaintBitmap();
}

Graphic ZimDrawViewShell::GetGraphic()
{
    // With a view the view's graphic is used; only without one does this read the document
    // directly, and without either it returns an empty Graphic.
    if (m_zimView)
        return m_zimView->GetGraphic();
    return m_docShell ? m_docShell->GetDocument()->GetGraphic() : Graphic();
}

// ---- tools ----

std::unique_ptr<ZimFuPoor> ZimDrawViewShell::CreateTool(const ZfxRequest& request)
{
    ZimWindow* w = GetActiveWindow();
    ZimView* v = m_zimView.get();
    ZimDrawDocument* d = m_docShell ? m_docShell->GetDocument() : nullptr;
    // No view or no document gives null, and ConcludeFuPermanent then leaves the view with no
    // permanent tool.
    if (!v || !d)
        return nullptr;
    switch (request.GetSlot()) {
    case SID_ZIM_PAINT_SELECT: return std::make_unique<ZimFuSelection>(this, w, v, d, request);
    case SID_ZIM_PAINT_LINE: return std::make_unique<ZimFuPaintLine>(this, w, v, d, request);
    case SID_ZIM_PAINT_AIR: return std::make_unique<ZimFuPaintAir>(this, w, v, d, request);
    case SID_ZIM_PAINT_RECT:
    // Both rectangle commands, and both ellipse commands, share one class; the request passed in
    // still carries which of the two was chosen.
    case SID_ZIM_PAINT_RECT_NULL: return std::make_unique<ZimFuPaintRect>(this, w, v, d, request);
    case SID_ZIM_PAINT_CIRCLE:
    case SID_ZIM_PAINT_CIRCLE_NULL:
        return std::make_unique<ZimFuPaintEllipse>(this, w, v, d, request);
    default: break;
    }
    // Pixel commands are a slot range, so they are checked after the switch; the toolbar pixel
    // command uses the same tool.
    if (request.GetSlot() == SID_ZIM_TOOLBAR_PIXEL || IsPixelCommand(request.GetSlot()))
        return std::make_unique<ZimFuPaintPixel>(this, w, v, d, request);
    return nullptr;
}

bool ZimDrawViewShell::IntroduceFuPermanent(const ZfxRequest& request)
{
    ZimFuPoor* current = GetCurrentFunction();
    // With no current tool there is nothing to end, so the new tool is always made.
    if (!current)
        return true;
    // Choosing the running tool's command again makes no new tool; a paint tool is only told to
    // keep active, and FuPermanent stops here.
    if (current->GetSlotId() == request.GetSlot()) {
        if (current->IsPaintFunc())
            static_cast<ZimFuPaint*>(current)->SetKeepActive(true);
        return false;
    }
    // A one-shot object ends; the permanent tool goes in ConcludeFuPermanent.
    if (current != GetPermanentFunction())
        Cancel();
    return true;
}

void ZimDrawViewShell::ConcludeFuPermanent(std::unique_ptr<ZimFuPoor> fu)
{
    // The old permanent tool is cleared before the new one activates, so activation never happens
    // while both are registered.
    SetPermanentFunction(nullptr);
    if (fu) {
        // The tool is bound to the pane active now, which may differ from the one it was built
        // for.
        fu->SetWindow(GetActiveWindow());
        fu->Activate();
    }
    SetPermanentFunction(std::move(fu));
    Invalidate(0);
}

void ZimDrawViewShell::FuPermanent(ZfxRequest& request)
{
    if (request.GetSlot() == SID_ZIM_TOOL_ZOOM) {
        // The zoom tool runs over the permanent tool, which comes back
        // after one zoom.
        ZimDrawDocument* d = m_docShell ? m_docShell->GetDocument() : nullptr;
        if (m_zimView && d)
            SetOneShotFunction(
                std::make_unique<ZimFuZoom>(this, GetActiveWindow(), m_zimView.get(), d, request));
        // This runs even when no zoom tool could be made for lack of a view or document.
        Invalidate(0);
        return;
    }
    if (!IntroduceFuPermanent(request))
        return;
    ConcludeFuPermanent(CreateTool(request));
}

void ZimDrawViewShell::FuPaintPixel(ZfxRequest& request)
{
    // Pixel commands take the same path as the other tools; CreateTool maps the pixel slot range
    // to ZimFuPaintPixel.
    FuPermanent(request);
}

void ZimDrawViewShell::FuSupport(ZfxRequest& request)
{
    // Only copy and paste are handled here; any other slot is ignored apart from the wait cursor.
    if (!m_zimView)
        return;
    WaitCursor wait;
    if (request.GetSlot() == SID_ZIM_COPY)
        m_zimView->DoCopy(GetActiveWindow());
    else if (request.GetSlot() == SID_ZIM_PASTE)
        m_zimView->DoPaste(GetActiveWindow());
}

// ---- states ----

void ZimDrawViewShell::GetMenuState(ZfxItemSet& state)
{
    // The current tool's command is on, the other tools' commands off.
    const uint16_t current = GetCurrentFunction() ? GetCurrentFunction()->GetSlotId() : 0;
    for (uint16_t id : {SID_ZIM_PAINT_SELECT, SID_ZIM_TOOL_ZOOM, SID_ZIM_PAINT_LINE,
                        SID_ZIM_PAINT_AIR, SID_ZIM_PAINT_RECT, SID_ZIM_PAINT_RECT_NULL,
                        SID_ZIM_PAINT_CIRCLE, SID_ZIM_PAINT_CIRCLE_NULL})
        if (state.IsInRanges(id))
            state.Put(ZfxBoolItem(id, id == current));
    // A current tool outside the list above, such as a pixel command, is still marked on when the
    // set asks for it.
    if (current && state.IsInRanges(current))
        state.Put(ZfxBoolItem(current, true));
    // Paste is offered only while the clipboard holds a bitmap.
    if (!Clipboard::HasFormat(FORMAT_BITMAP))
        state.DisableItem(SID_ZIM_PASTE);
    ZimDrawDocument* doc = m_docShell ? m_docShell->GetDocument() : nullptr;
    const bool valid = doc && doc->HasValidImage();
    // The command that would convert to the depth the picture already has is disabled; a grey
    // palette picks the grey variant. For example, an 8-bit picture with a grey palette disables
    // SET256_GRAYS but leaves SET256_COLORS on.
    if (m_zimView && valid) {
        const QkImage* image = doc->GetImage();
        const ZimDepthType d = image->GetDepth();
        const bool grey = IsGreyPalette(image->GetPalette());
        if (d == ZIM_DEPTH_16)
            state.DisableItem(grey ? SID_ZIM_SET16_GRAYS : SID_ZIM_SET16_COLORS);
        else if (d == ZIM_DEPTH_256)
            state.DisableItem(grey ? SID_ZIM_SET256_GRAYS : SID_ZIM_SET256_COLORS);
        else if (d == ZIM_DEPTH_MONO) {
            state.DisableItem(SID_ZIM_BLACK_ITEM);
            state.DisableItem(SID_ZIM_BLACKWHITE_DIRECT);
        } else {
            state.DisableItem(SID_ZIM_SET16M_COLORS);
        }
    }
    if (m_zimView) {
        if (m_zimView->GetMarkRect().IsEmpty()) {
            state.DisableItem(SID_ZIM_CROP);
            state.DisableItem(SID_ZIM_ZOOM_OBJECTS);
        } else {
            // While a mark rectangle exists, depth, rotation and size commands are off; crop and
            // zoom-to-selection are on only in this case.
            for (uint16_t id : {SID_ZIM_BLACK_ITEM, SID_ZIM_BLACKWHITE_DIRECT, SID_ZIM_SET16_COLORS,
                                SID_ZIM_SET16_GRAYS, SID_ZIM_SET256_COLORS, SID_ZIM_SET256_GRAYS,
                                SID_ZIM_SET16M_COLORS, SID_ZIM_ROTATE_RIGHT, SID_ZIM_ROTATE_LEFT,
                                SID_ZIM_ROTATE_FREE, SID_ZIM_ROTATE_BY_USER, SID_ZIM_CHANGE_SIZE,
                                SID_ZIM_CHANGE_SIZE_FREE})
                state.DisableItem(id);
        }
    }
    if (ZimWindow* w = GetActiveWindow()) {
        // The zoom limits come from the active pane's zoom value; without a pane neither zoom
        // command is changed here.
        if (w->GetZoom() < 11)
            state.DisableItem(SID_ZIM_ZOOM_IN);
        if (w->GetZoom() >= ZimWindow::ZOOM_MAX)
            state.DisableItem(SID_ZIM_ZOOM_OUT);
    }
    // A view without a valid picture disables every asked id in this numeric range, plus the
    // listed commands that need picture data.
    if (m_zimView && !valid) {
        for (uint16_t id : state.GetWhichIds())
            if (id >= 30003 && id <= 30056)
                state.DisableItem(id);
        for (uint16_t id :
             {SID_ZIM_COPY, SID_ZIM_GRAYSCALES, SID_ZIM_ROTATE_FREE, SID_ZIM_CHANGE_SIZE_FREE,
              SID_ZIM_RELIEF, SID_ZIM_ZOOM, SID_ZIM_ZOOM_OUT, SID_ZIM_ZOOM_IN, SID_ZIM_ZOOM_100,
              SID_ZIM_ZOOM_PAGE, SID_ZIM_ZOOM_OBJECTS, SID_ZIM_PRINT_OPTIONS})
            state.DisableItem(id);
    }
    // While the bitmap-mask window is shown, the drawing tools are disabled; the selection and
    // zoom tools stay available.
    const bool maskShown = HasChildWindow(SID_ZIM_BMPMASK);
    state.Put(ZfxBoolItem(SID_ZIM_BMPMASK, maskShown));
    if (maskShown)
        for (uint16_t id : {SID_ZIM_PAINT_LINE, SID_ZIM_PAINT_RECT, SID_ZIM_PAINT_RECT_NULL,
                            SID_ZIM_PAINT_CIRCLE, SID_ZIM_PAINT_CIRCLE_NULL, SID_ZIM_PAINT_AIR})
            state.DisableItem(id);
    state.Put(ZfxBoolItem(SID_ZIM_COLOR_CONTROL, HasChildWindow(SID_ZIM_COLOR_CONTROL)));
}

void ZimDrawViewShell::GetPaintPixelState(ZfxItemSet& state)
{
    // The mask window blocks the pixel tool as well, and no checked state is reported in that
    // case.
    if (HasChildWindow(SID_ZIM_BMPMASK)) {
        state.DisableItem(SID_ZIM_TOOLBAR_PIXEL);
        return;
    }
    ZimFuPoor* fu = GetCurrentFunction();
    // Only a paint tool whose tool code is 1 marks both its own command and the toolbar pixel
    // command as on.
    if (fu && fu->IsPaintFunc() && static_cast<ZimFuPaint*>(fu)->GetToolCode() == 1) {
        state.Put(ZfxBoolItem(fu->GetSlotId(), true));
        state.Put(ZfxBoolItem(SID_ZIM_TOOLBAR_PIXEL, true));
    }
}

void ZimDrawViewShell::ExecAttr(ZfxRequest& request)
{
    const ZfxItemSet* args = request.GetArgs();
    if (!args || !m_zimView)
        return;
    ZfxItemSet& attrs = m_zimView->GetAttributes();
    const uint16_t slot = request.GetSlot();
    const uint16_t tool = GetCurrentFunction() ? GetCurrentFunction()->GetSlotId() : 0;
    switch (slot) {
    case SID_ZIM_FORE_COLOR:
    case SID_ZIM_BACK_COLOR: {
        // The colour is looked up under the colour argument first and then under the slot itself,
        // so both ways of passing it work.
        const auto* c = ZfxItemCast<QkxColorItem>(args->GetItem(ZIM_ARG_COLOR));
        if (!c)
            c = ZfxItemCast<QkxColorItem>(args->GetItem(slot));
        if (c)
            attrs.Put(QkxColorItem(
                slot == SID_ZIM_FORE_COLOR ? ZIM_ITEM_COLORS : ZIM_ITEM_BACK_COLOR, c->GetValue()));
        // The colour status field is asked again even when no colour item was found.
        Invalidate(SID_ZIM_COLOR_STATUS);
        break;
    }
    case SID_ZIM_BAR_FORE_COLOR:
    case SID_ZIM_BAR_BACK_COLOR: {
        const ZfxPoolItem* any = args->GetItem(slot);
        if (!any)
            any = args->GetItem(ZIM_ARG_COLOR);
        const auto* c = ZfxItemCast<QkxColorItem>(any);
        if (!c)
            break;
        // For the line, airbrush and pixel tools the bar colours are swapped. For example, with
        // the line tool BAR_FORE gives `true != true`, which is false, so the colour goes to
        // BACK_COLOR.
        const bool swapped =
            tool == SID_ZIM_PAINT_LINE || tool == SID_ZIM_PAINT_AIR || IsPixelCommand(tool);
        const bool fore = (slot == SID_ZIM_BAR_FORE_COLOR) != swapped;
        const uint16_t target = fore ? SID_ZIM_FORE_COLOR : SID_ZIM_BACK_COLOR;
        const XLineColorItem item(String(), c->GetValue(), ZIM_ARG_COLOR);
        // The result is dispatched asynchronously to FORE_COLOR or BACK_COLOR, and so comes back
        // to this method's first case later.
        if (ZfxApplication* app = ZfxApplication::Get())
            app->GetDispatcher()->Execute(target, ZFX_CALLMODE_API | ZFX_CALLMODE_ASYNCHRON,
                                          {&item});
        Invalidate(target);
        break;
    }
    case SID_ZIM_LINE_WIDTH:
        if (const auto* w = ZfxItemCast<ZfxUInt16Item>(args->GetItem(ZIM_ITEM_LINE_WIDTH))) {
            // One line-width control feeds three attributes: airbrush size for the air tool, pixel
            // size for pixel tools, and line width for all others. GetAttrState reads them back
            // with the same mapping.
            const uint16_t which = tool == SID_ZIM_PAINT_AIR ? ZIM_ITEM_AIR_SIZE
                                   : IsPixelCommand(tool) || tool == SID_ZIM_TOOLBAR_PIXEL
                                       ? ZIM_ITEM_PIXEL_SIZE
                                       : ZIM_ITEM_LINE_WIDTH;
            attrs.Put(ZfxUInt16Item(which, w->GetValue()));
        }
        break;
    // Any other slot stores its whole argument set into the view's attributes unchanged.
    default: attrs.Put(*args); break;
    }
    // The view is flagged after every handled request that had arguments, even one in which no
    // item was stored.
    m_zimView->SetAttrChanged(true);
}

void ZimDrawViewShell::GetAttrState(ZfxItemSet& state)
{
    const uint16_t tool = GetCurrentFunction() ? GetCurrentFunction()->GetSlotId() : 0;
    // The attribute controls apply only to tools in the slot range LINE..LAST; any other tool, or
    // no tool, disables all five controls.
    const bool paint = tool >= SID_ZIM_PAINT_LINE && tool <= SID_ZIM_PAINT_LAST;
    if (!paint || !m_zimView) {
        for (uint16_t id : {SID_ZIM_LINE_WIDTH, SID_ZIM_LINE_ROUND, SID_ZIM_AIR_INTENSITY,
                            SID_ZIM_FORE_COLOR, SID_ZIM_BACK_COLOR})
            state.DisableItem(id);
        return;
    }
    const ZfxItemSet& attrs = m_zimView->GetAttributes();
    // A missing or wrongly typed attribute reads as 0 for sizes and as black for colours.
    auto value16 = [&attrs](uint16_t which) -> uint16_t {
        const auto* item = ZfxItemCast<ZfxUInt16Item>(&attrs.Get(which));
        return item ? item->GetValue() : 0;
    };
    auto colour = [&attrs](uint16_t which) {
        const auto* item = ZfxItemCast<QkxColorItem>(&attrs.Get(which));
        return item ? item->GetValue() : COL_BLACK;
    };
    for (uint16_t id : state.GetWhichIds()) {
        switch (id) {
        case SID_ZIM_FORE_COLOR:
            state.Put(XLineColorItem(String(), colour(ZIM_ITEM_COLORS), id));
            break;
        case SID_ZIM_BACK_COLOR:
            state.Put(XLineColorItem(String(), colour(ZIM_ITEM_BACK_COLOR), id));
            break;
        case SID_ZIM_LINE_WIDTH: {
            const uint16_t which = tool == SID_ZIM_PAINT_AIR ? ZIM_ITEM_AIR_SIZE
                                   : IsPixelCommand(tool) || tool == SID_ZIM_TOOLBAR_PIXEL
                                       ? ZIM_ITEM_PIXEL_SIZE
                                       : ZIM_ITEM_LINE_WIDTH;
            state.Put(ZfxUInt16Item(id, value16(which)));
            break;
        }
        case SID_ZIM_LINE_ROUND:
            // The corner-rounding value applies only to the two rectangle tools.
            if (tool == SID_ZIM_PAINT_RECT || tool == SID_ZIM_PAINT_RECT_NULL)
                state.Put(ZfxUInt16Item(id, value16(ZIM_ITEM_LINE_ROUND)));
            else
                state.DisableItem(id);
            break;
        case SID_ZIM_AIR_INTENSITY:
            if (tool == SID_ZIM_PAINT_AIR)
                state.Put(ZfxUInt16Item(id, value16(ZIM_ITEM_AIR_INTENSITY)));
            else
                state.DisableItem(id);
            break;
        default: break;
        }
    }
}

String ZimDrawViewShell::PictureSizeText(Size size)
{
    return Num(uint64_t(size.width)) + String(" x ") + Num(uint64_t(size.height)) +
           String(" Pixel");
}

String ZimDrawViewShell::DepthText(uint32_t depth)
{
    return Num(ZimDepthBits(depth)) + String(" Bit");
}

String ZimDrawViewShell::MemorySizeText(Size size, uint32_t depth)
{
    // 64-bit: a large picture's bit count does not fit 32 bits.
    const uint64_t bits = uint64_t(size.width) * uint64_t(size.height) * ZimDepthBits(depth);
    return Num(bits / 8192) + String(" KB ");
}

void ZimDrawViewShell::GetStatusBarState(ZfxItemSet& state)
{
    ZimDrawDocument* doc = m_docShell ? m_docShell->GetDocument() : nullptr;
    if (doc && doc->HasValidImage() && m_zimView) {
        const Size size = m_zimView->GetImageSize();
        const uint32_t depth = doc->GetImage()->GetDepth();
        const Rectangle& mark = m_zimView->GetMarkRect();
        state.Put(ZfxStringItem(SID_ZIM_PICTURE_SIZE, PictureSizeText(size)));
        state.Put(ZfxStringItem(SID_ZIM_DEPTH, DepthText(depth)));
        state.Put(ZfxStringItem(SID_ZIM_MEMORY_SIZE, MemorySizeText(size, depth)));
        state.Put(ZfxStringItem(SID_ZIM_SELECTION_SIZE,
                                PictureSizeText(Size(mark.GetWidth(), mark.GetHeight()))));
        // Without an active pane the zoom field shows 100 percent.
        const long zoom = GetActiveWindow() ? GetActiveWindow()->GetZoom() : 100;
        // The zoom goes to the zoom field's slot, with the choices its
        // dialog offers (zoom to the selection only with one).
        QkxZoomItem zoomItem(QkxZoomType::PERCENT, uint16_t(zoom), SID_ZIM_ZOOM);
        zoomItem.SetValueSet(mark.IsEmpty() ? ZOOM_VALUES : ZOOM_VALUES_MARK);
        state.Put(zoomItem);
        // The modified flag is reported only when a picture exists; the colour status below is
        // sent in every case.
        state.Put(ZfxBoolItem(SID_ZIM_MODIFIED, m_docShell->IsModified()));
    } else {
        // The zoom dialog needs a picture.
        state.DisableItem(SID_ZIM_ZOOM);
    }
    // Black on white is shown until the view's attributes hold colour items.
    Color fore = COL_BLACK;
    Color back = COL_WHITE;
    if (m_zimView) {
        const ZfxItemSet& attrs = m_zimView->GetAttributes();
        if (const auto* c = ZfxItemCast<QkxColorItem>(&attrs.Get(ZIM_ITEM_COLORS)))
            fore = c->GetValue();
        if (const auto* c = ZfxItemCast<QkxColorItem>(&attrs.Get(ZIM_ITEM_BACK_COLOR)))
            back = c->GetValue();
    }
    state.Put(ZimColorItem(SID_ZIM_COLOR_STATUS, fore, back));
}

void ZimDrawViewShell::ExecStatusBar(ZfxRequest& request)
{
    // The zoom request is dispatched again asynchronously, so it runs after the status-bar handler
    // has returned.
    if (request.GetSlot() == SID_ZIM_ZOOM)
        if (ZfxApplication* app = ZfxApplication::Get())
            app->GetDispatcher()->Execute(SID_ZIM_ZOOM, ZFX_CALLMODE_ASYNCHRON);
}

QkxBmpMaskWindow* ZimDrawViewShell::GetBmpMaskWindow() const
{
    ZfxViewFrame* frame = GetViewFrame();
    // The child window must exist, be a bitmap-mask child and be visible; any other case gives
    // null.
    auto* child = frame ? dynamic_cast<QkxBmpMaskChildWindow*>(
                              frame->GetChildWindow(QkxBmpMaskChildWindow::GetChildWindowId()))
                        : nullptr;
    return child && child->IsVisible() ? &child->GetMaskWindow() : nullptr;
}

void ZimDrawViewShell::ExecBmpMask(ZfxRequest& request)
{
    // The pipette command only sets the shared flag; the mouse handlers do the rest.
    if (request.GetSlot() == SID_ZIM_BMPMASK_PIPETTE) {
        if (const auto* on = request.GetArg<ZfxBoolItem>(SID_ZIM_BMPMASK_PIPETTE))
            bPipette = on->GetValue();
        return;
    }
    if (request.GetSlot() != SID_ZIM_BMPMASK_EXEC || !m_docShell)
        return;
    QkxBmpMaskWindow* maskWindow = GetBmpMaskWindow();
    const Graphic current = GetGraphic();
    // Nothing is masked without a visible mask window or with an empty picture.
    if (!maskWindow || current.IsEmpty())
        return;
    // The undo step is built from the picture before masking, so undo brings back the unmasked
    // image.
    auto action = std::make_unique<ZimUndoAction>(
        m_docShell, ZimResId(STR_ZIM_UNDO_MASK).GetString(), current, 0);
    WaitCursor wait;
    const Graphic masked = maskWindow->Mask(current);
    // If the replacement fails, the undo step is discarded and the request is not marked done.
    if (!m_docShell->ReplaceGraphic(masked, false))
        return;
    m_docShell->GetDocument()->SetChanged(true);
    // The undo history is cleared, so this mask step becomes the only step that can be undone.
    m_docShell->GetUndoManager()->Clear();
    m_docShell->GetUndoManager()->AddUndoAction(std::move(action), false);
    request.Done();
}

void ZimDrawViewShell::GetBmpMaskState(ZfxItemSet& state)
{
    // The document's colour table goes to the mask window only when the window asks for it and the
    // document has one.
    if (QkxBmpMaskWindow* maskWindow = GetBmpMaskWindow())
        if (maskWindow->IsColorTableRequested() && m_docShell)
            if (const auto& table = m_docShell->GetDocument()->GetColorTable())
                maskWindow->SetColorTable(*table);
    // The mask command is always reported as enabled; ExecBmpMask itself refuses when there is no
    // mask window or picture.
    state.Put(ZfxBoolItem(SID_ZIM_BMPMASK_EXEC, true));
}

bool ZimDrawViewShell::MouseMove(const MouseEvent& event, ZimWindow* window)
{
    // Every move still reaches the base view; the pipette only adds a colour report while it is on
    // and the mask window is shown.
    if (bPipette && window)
        if (QkxBmpMaskWindow* maskWindow = GetBmpMaskWindow())
            if (const std::optional<Color> c = PixelColor(window, event.GetPosPixel()))
                maskWindow->SetPipetteColor(*c);
    return ZimViewShell::MouseMove(event, window);
}

std::optional<Color> ZimDrawViewShell::PixelColor(ZimWindow* window, Point pixel) const
{
    ZimDrawDocument* doc = m_docShell ? m_docShell->GetDocument() : nullptr;
    QkImage* image = doc ? doc->GetImage() : nullptr;
    if (!image || !image->IsValid())
        return std::nullopt;
    // The pane pixel is mapped into image coordinates, then bounds-checked against the output
    // bitmap's size, so positions off the picture give none.
    const Point p = window->ScreenToImage(pixel);
    const qk::Bitmap out(image->GetOutBitmap());
    const QImage& pixels = out.GetImage();
    if (p.x < 0 || p.y < 0 || p.x >= pixels.width() || p.y >= pixels.height())
        return std::nullopt;
    const QRgb rgb = pixels.pixel(int(p.x), int(p.y));
    // Only red, green and blue are taken from the pixel; its alpha is dropped.
    return Color(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
}

void ZimDrawViewShell::ExecGallery(ZfxRequest& request)
{
    const auto* arg = request.GetArg<ZfxUInt32Item>(SID_ZIM_GALLERY);
    // Only a gallery request with the insert flag set replaces the picture.
    if (!arg || !(arg->GetValue() & GalleryExplorer::GALLERY_INSERT) || !m_docShell)
        return;
    const std::optional<ZfxExplorerContent> content = ZfxExplorer::GetCurrentContent();
    Graphic graphic;
    if (!content || !GalleryExplorer::GetGraphic(*content, graphic))
        return;
    // A stroke a paint tool still holds is merged before the gallery picture replaces the whole
    // graphic.
    ConcludeOpenPaintFuncs();
    if (m_docShell->ReplaceGraphic(graphic, true))
        request.Done();
}
void ZimDrawViewShell::GetGalleryState(ZfxItemSet&) {}

// ---- undo ----

void ZimDrawViewShell::DoZimUndoRedo(ZimDrawDocShell& docShell, ZimUndoAction& action, bool undo)
{
    // A document shell may have no view; then no tool is concluded and no view is relaid.
    ZimDrawViewShell* view = docShell.GetViewShell();
    ZimDrawDocument* doc = docShell.GetDocument();
    WaitCursor wait;
    if (view)
        view->ConcludeOpenPaintFuncs();
    if (!doc->GetImage())
        return;
    const Size oldSize = doc->GetPixSize();
    // Undo lowers the counter without going below zero and leaves the document changed only if
    // steps remain. For example, counter 2 gives 1 and changed; counter 1 gives 0 and unchanged.
    // Redo always counts up and marks changed.
    auto countChange = [doc, undo] {
        const uint32_t counter = doc->GetChangeCounter();
        if (undo) {
            doc->SetChangeCounter(counter > 0 ? counter - 1 : 0);
            doc->SetChanged(counter >= 2);
        } else {
            doc->SetChangeCounter(counter + 1);
            doc->SetChanged(true);
        }
    };
    // A step with a snapshot swaps pictures: the snapshot replaces the current graphic, and the
    // action keeps the graphic that was replaced, so the next undo or redo swaps back again.
    if (!action.GetSnapshot().IsEmpty()) {
        const Graphic current = doc->GetGraphic();
        const Graphic previous = action.GetSnapshot();
        if (!docShell.ReplaceGraphic(previous, false))
            return;
        action.SetSnapshot(current);
        countChange();
    } else {
        QkImage* image = doc->GetImage();
        // A step without a snapshot uses the engine image's own undo history; if that reports
        // failure, nothing else changes.
        if (!(undo ? image->DoUndo(nullptr) : image->DoRedo(nullptr)))
            return;
        // Only a step that processed the mask too takes the mask back.
        if (action.IsMaskStep())
            if (QkImage* mask = doc->GetMask())
                undo ? mask->DoUndo(nullptr) : mask->DoRedo(nullptr);
        // The depth class follows the image: its value before the step on undo, after it on redo.
        image->SetDepth(undo ? image->GetDepthBefore() : image->GetDepthAfter());
        countChange();
        docShell.GetAdvise().DataChanged(QkData(3, ASPECT_ALL));
        docShell.GetAdvise().ViewChanged(ASPECT_CONTENT);
        if (view) {
            // A running paint tool refreshes its buffers from the restored image before the view
            // relays for the size it had before the step.
            if (ZimFuPaint* paint = view->GetPaintFunction())
                paint->ActualizeImageBuffers();
            view->InvalidatePictureSize(oldSize);
        }
    }
    // Both paths end by repainting every view and asking the modified flag's state again.
    docShell.InvalidateAllViews(true);
    docShell.Invalidate(SID_ZIM_MODIFIED);
}

void ZimDrawViewShell::DoZimRepeat(ZimUndoAction& action)
{
    if (ZfxApplication* app = ZfxApplication::Get())
        app->GetDispatcher()->Execute(action.GetRepeatSlot(), ZFX_CALLMODE_ASYNCHRON);
}

// ---- printing ----

Printer* ZimDrawViewShell::GetPrinter(bool)
{
    return m_docShell ? m_docShell->GetPrinter() : nullptr;
}

Rectangle ZimDrawViewShell::PrintPlacement(Size page, Size size, Size pixels, uint32_t position)
{
    // A negative print size means fit to the page. For example, an 800 x 600 picture (ratio 1.333)
    // on a 20000 x 28000 page has a narrower page ratio (0.714), so it gets the full width: 20000
    // x 15000.
    if (size.width < 0 || size.height < 0) {
        // Fit to the page with the picture's own ratio (the print size holds
        // no ratio in this mode).
        if (pixels.width <= 0 || pixels.height <= 0 || page.height <= 0)
            return Rectangle();
        const double r = double(pixels.width) / double(pixels.height);
        if (double(page.width) / double(page.height) < r)
            size = Size(page.width, long(double(page.width) / r));
        else
            size = Size(long(double(page.height) * r), page.height);
    }
    Point pos;
    // Positions 0..8 form a 3 x 3 grid, read row by row. Position 4 is column 1, row 1 (centred),
    // so the example above lands at x 0, y (28000 - 15000) / 2 = 6500. Any larger position keeps
    // the top-left corner.
    if (position <= 8) {
        const long col = long(position % 3);
        const long row = long(position / 3);
        pos.x = col == 0 ? 0 : col == 1 ? (page.width - size.width) / 2 : page.width - size.width;
        pos.y = row == 0   ? 0
                : row == 1 ? (page.height - size.height) / 2
                           : page.height - size.height;
    }
    return Rectangle(pos, size);
}

uint16_t ZimDrawViewShell::Print(ZfxProgress& progress, PrintDialog* dialog)
{
    Printer* printer = GetPrinter(true);
    ZimDrawDocument* doc = m_docShell ? m_docShell->GetDocument() : nullptr;
    if (!printer || !doc)
        return 0;
    const Graphic graphic = GetGraphic();
    if (graphic.IsEmpty())
        return 0;
    // The base print runs first; the map mode is then switched to 1/100 mm so the page size and
    // the print size share one unit, and the old mode is restored at the end.
    ZfxViewShell::Print(progress, dialog);
    const MapMode saved = printer->GetMapMode();
    printer->SetMapMode(MapMode(MAP_100TH_MM));
    const Size page = printer->GetOutputSize();
    const ZimDefaults* defaults = doc->GetDefaults();
    // Without document defaults the picture is centred (grid position 4).
    const uint32_t position = defaults ? defaults->nPrintPosition : 4;
    const Rectangle place =
        PrintPlacement(page, doc->GetPrintSize100(), graphic.GetSizePixel(), position);
    // A job is started and ended here only when none is active, so printing inside a running job
    // adds one page to it.
    const bool ownJob = !printer->IsJobActive();
    if (ownJob)
        printer->StartJob(String("picture"));
    if (!place.IsEmpty() && printer->StartPage()) {
        printer->DrawBitmap(
            place.TopLeft(), place.GetSize(),
            XOutBitmap::GetBitmapFromGraphic(graphic, place.TopLeft(), place.GetSize()));
        printer->EndPage();
    }
    if (ownJob)
        printer->EndJob();
    printer->SetMapMode(saved);
    // The result is 0 on every path, whether a page was printed or not.
    return 0;
}

// ---- events, hints, lifecycle ----

bool ZimDrawViewShell::MouseButtonDown(const MouseEvent& event, ZimWindow* window)
{
    if (bPipette)
        if (QkxBmpMaskWindow* maskWindow = GetBmpMaskWindow()) {
            if (window)
                if (const std::optional<Color> c = PixelColor(window, event.GetPosPixel()))
                    maskWindow->SetPipetteColor(*c);
            // The pipette click reaches the mask window even when the press lies outside the
            // picture and no colour was reported.
            maskWindow->PipetteClicked();
        }
    return ZimViewShell::MouseButtonDown(event, window);
}

void ZimDrawViewShell::Notify(ZfxBroadcaster&, const ZfxHint& hint)
{
    // Only the repaint hint is handled; every other broadcast is ignored.
    if (hint.IsA(ZimRepaintHint::StaticType()))
        InvalidateWindows();
}

void ZimDrawViewShell::AddWindow(ZimWindow* window)
{
    // Panes added before a ZimView exists are not registered here; AttachDocument enumerates the
    // existing panes when it builds the view.
    if (m_zimView)
        m_zimView->AddWin(window);
}

void ZimDrawViewShell::RemoveWindow(ZimWindow* window)
{
    if (m_zimView)
        m_zimView->DelWin(window);
}

void ZimDrawViewShell::RepaintDocument()
{
    if (m_docShell)
        m_docShell->InvalidateAllViews(true);
}

Size ZimDrawViewShell::GetOptimalSizePixel() const
{
    ZimDrawDocument* doc = m_docShell ? m_docShell->GetDocument() : nullptr;
    // Without a picture, view or active pane the preferred size is 200 x 200 pixels.
    if (!doc || !doc->HasValidImage() || !m_zimView || !GetActiveWindow())
        return {200, 200};
    const Size bars = GetScrollBarSize();
    Size limit(4096, 4096);
    // The limit is the application window minus three scroll-bar sizes, or 4096 x 4096 without
    // that window.
    if (Window* app = Application::GetAppWindow()) {
        limit = app->GetOutputSizePixel();
        limit.width -= 3 * bars.width;
        limit.height -= 3 * bars.height;
    }
    const Size pixels = GetActiveWindow()->LogicToPixel(m_zimView->GetImageSize());
    // The image size plus scroll bars, clamped to the limit and to at least 180. For example, with
    // 16-pixel bars a 500 x 400 image asks for 516 x 416, and a 50 x 50 image asks for 180 x 180.
    return {std::max(180L, std::min(limit.width, pixels.width + bars.width)),
            std::max(180L, std::min(limit.height, pixels.height + bars.height))};
}

long ZimDrawViewShell::StartHdl(Timer*)
{
    // The timer fires once: it is stopped here, and the new-picture check is handed to the poster,
    // so it runs after construction has returned.
    m_startTimer.Stop();
    if (m_poster)
        m_poster->Post(std::make_unique<ZfxSimpleHint>(0));
    return 0;
}

long ZimDrawViewShell::NewDocHdl(void*)
{
    // The dialog opens only for a document still without a valid picture.
    if (!m_docShell || m_docShell->GetDocument()->HasValidImage())
        return 0;
    ZimNewDlg dialog(GetActiveWindow());
    if (!dialog.IsValid())
        return 0;
    dialog.Execute();
    const long w = dialog.GetWidth();
    const long h = dialog.GetHeight();
    // A width or height of zero or less, for example from a cancelled dialog, creates nothing.
    if (w <= 0 || h <= 0)
        return 0;
    QImage::Format format = QImage::Format_RGB888;
    // Depth 1 becomes a mono image, 4 and 8 become an indexed image, and any other value gives
    // 24-bit RGB.
    switch (dialog.GetColorDepth()) {
    case 1: format = QImage::Format_Mono; break;
    case 4:
    case 8: format = QImage::Format_Indexed8; break;
    default: break;
    }
    QImage image(int(w), int(h), format);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        // fill(0) selects the first table entry, so an indexed or mono picture starts all white,
        // like the RGB case.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        image.fill(0);
    } else {
        image.fill(Qt::white);
    }
    // The new picture goes through ReplaceGraphic like any other replacement.
    m_docShell->ReplaceGraphic(Graphic(image), true);
    return 0;
}

} // namespace zim
