// ZimFuPaint: the stroke life cycle of every paint tool: buffers, press,
// move, release, flush and the palette check.
//
// Invariants: the three devices exist together or not at all and have the
// picture's size; m_imageGeneration is the document's picture generation
// they were made from; m_dirty covers every layer pixel a rubber-band shape
// changed since the layer last equalled the picture copy there.
#include "imageedit/module/ZimFuPaint.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimUndoAction.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/controls/BitmapEx.h"
#include "platform/framework/QkxColorItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessBox.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace zim {

using namespace qk;

namespace {

bool SamePaletteEntry(const ZimPaletteEntry& e, Color c)
{
    // Only red, green and blue are compared; any other part of the colour is ignored.
    return e.red == c.GetRed() && e.green == c.GetGreen() && e.blue == c.GetBlue();
}

bool InPalette(const ZimPalette& pal, Color c)
{
    // Linear scan over the first `count` entries only.
    for (uint32_t i = 0; i < pal.count; ++i)
        if (SamePaletteEntry(pal.entries[i], c))
            return true;
    return false;
}

// Appends `c` unless the palette has it already.
void AddToPalette(ZimPalette& pal, Color c)
{
    if (!InPalette(pal, c))
        pal.Append({c.GetBlue(), c.GetGreen(), c.GetRed()});
}

// Copies `area` of `from` into `to` (both of one size).
void CopyArea(const QImage& from, QImage& to, const QRect& area)
{
    QPainter p(&to);
    // Source mode overwrites the destination pixels, alpha included, instead of blending over
    // them, so a restored area fully loses the earlier stroke.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), from, area);
}

} // namespace

ZimFuPaint::ZimFuPaint(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuDraw(viewShell, window, view, doc, request)
{
    // Built at construction so the first press normally finds buffers; a press rebuilds them if
    // they are missing.
    ActualizeImageBuffers();
}

ZimFuPaint::~ZimFuPaint()
{
    ClearImageBuffers();
}

void ZimFuPaint::ClearImageBuffers()
{
    m_layerX.reset();
    m_maskX.reset();
    m_picture.reset();
    m_layer.reset();
    m_mask.reset();
    m_dirty = Rectangle();
}

bool ZimFuPaint::ActualizeImageBuffers()
{
    // Clearing first means a failure below leaves no buffers at all.
    ClearImageBuffers();
    if (!m_view || !m_doc)
        return false;
    const Size size = m_view->GetImageSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    m_picture = std::make_unique<VirtualDevice>();
    m_layer = std::make_unique<VirtualDevice>();
    m_mask = std::make_unique<VirtualDevice>();
    if (!m_picture->SetOutputSizePixel(size) || !m_layer->SetOutputSizePixel(size) ||
        !m_mask->SetOutputSizePixel(size) || m_picture->GetOutputSizePixel() != size) {
        ClearImageBuffers();
        return false;
    }
    m_imageGeneration = m_doc->GetImageGeneration();
    const qk::Bitmap picture(m_doc->GetImage()->GetOutBitmap());
    QImage image = picture.GetImage();
    // A valid mask of the picture's size is merged in as transparency; a mask of another size is
    // ignored.
    if (m_doc->GetMask() && m_doc->GetMask()->IsValid()) {
        const QImage mask = qk::Bitmap(m_doc->GetMask()->GetSaveBitmap()).GetImage();
        if (mask.size() == image.size())
            image = BitmapEx(image, mask).ToImage();
    }
    m_picture->DrawImage(Point(), size, image);
    // The layer starts as an exact copy of the picture device, so strokes are drawn over the
    // current picture.
    m_layer->DrawImage(Point(), size, m_picture->GetImage());
    m_layerX = std::make_unique<XOutputDevice>(*m_layer);
    m_maskX = std::make_unique<XOutputDevice>(*m_mask);
    // The mask wrapper draws in black, the colour that means the layer replaces the picture there.
    m_maskX->SetLineAttr(LINE_SOLID, COL_BLACK, 1);
    m_maskX->SetFillAttr(XFILL_SOLID, COL_BLACK);
    m_maskX->ApplyAttributes();
    return true;
}

void ZimFuPaint::GetAttributes()
{
    if (!m_view)
        return;
    const ZfxItemSet& attrs = m_view->GetAttributes();
    // Each attribute is overridden only when its item has the expected type. A stored width below
    // 1 is raised to 1.
    if (const auto* w = ZfxItemCast<ZfxUInt16Item>(&attrs.Get(ZIM_ITEM_LINE_WIDTH)))
        m_lineWidth = std::max<long>(1, w->GetValue());
    if (const auto* c = ZfxItemCast<QkxColorItem>(&attrs.Get(ZIM_ITEM_COLORS)))
        m_fore = c->GetValue();
    if (const auto* c = ZfxItemCast<QkxColorItem>(&attrs.Get(ZIM_ITEM_BACK_COLOR)))
        m_back = c->GetValue();
}

// The default hooks do nothing. InitPaint, NextPaint and EndPaint return false, so the mask never
// gets the matching call.
void ZimFuPaint::PrepareOutDev(XOutputDevice*) {}
void ZimFuPaint::DrawLineSegment(OutputDevice*, Point) {}

bool ZimFuPaint::InitPaint(XOutputDevice*)
{
    return false;
}

bool ZimFuPaint::NextPaint(XOutputDevice*)
{
    return false;
}

bool ZimFuPaint::EndPaint(XOutputDevice*)
{
    return false;
}

void ZimFuPaint::InitXOut(XOutputDevice* device, Color line, Color fill, long width, bool filled)
{
    if (!device)
        return;
    // Widths below 1 are drawn as 1.
    device->SetLineAttr(LINE_SOLID, line, std::max(1L, width));
    device->SetFillAttr(filled ? XFILL_SOLID : XFILL_NONE, fill);
    device->ApplyAttributes();
}

bool ZimFuPaint::CheckPalette(uint32_t mode)
{
    QkImage* image = m_doc ? m_doc->GetImage() : nullptr;
    if (!image || !image->IsValid())
        return false;
    const ZimDepthType depth = image->GetDepth();
    // True-colour pictures take any colour without a palette check.
    if (depth == ZIM_DEPTH_TRUECOLOR)
        return true;
    ZimPalette& pal = image->GetPalette();
    // True-colour pixels (no palette) take any colour; appending would make
    // them a palette picture.
    if (pal.IsTrueColor())
        return true;
    // Mono allows 2 entries, 16-colour allows 16, and every other depth allows 256.
    const uint32_t allowed = depth == ZIM_DEPTH_MONO ? 2 : depth == ZIM_DEPTH_16 ? 16 : 256;
    // Free slots floor at zero when the palette is already full or over its limit.
    const uint32_t free = pal.count >= allowed ? 0 : allowed - pal.count;
    bool ok = false;
    // Example: a 256-colour palette with 255 entries lacking both colours has 1 free slot but
    // needs 2, so it fails and nothing is appended.
    if (mode == BOTH_COLORS) {
        const bool hasFore = InPalette(pal, m_fore);
        const bool hasBack = InPalette(pal, m_back);
        const uint32_t missing = (hasFore ? 0 : 1) + (hasBack ? 0 : 1);
        ok = missing <= free;
        if (ok) {
            AddToPalette(pal, m_fore);
            AddToPalette(pal, m_back);
        }
    } else {
        const Color c = mode == BACK_COLOR ? m_back : m_fore;
        ok = InPalette(pal, c) || free > 0;
        if (ok)
            AddToPalette(pal, c);
    }
    if (ok)
        return true;
    // On failure the user may raise the depth one step. The press is refused either way, so the
    // next press checks again.
    QueryBox box(Application::GetAppWindow(), WB_YES_NO,
                 ZimResId(STR_ZIM_PALETTE_QUERY).GetString());
    if (box.Execute() == RET_YES) {
        image->SetDepth(ZimDepthType(uint32_t(depth) + 1));
        if (m_viewShell)
            m_viewShell->Invalidate(SID_ZIM_DEPTH);
    }
    return false;
}

void ZimFuPaint::AddDirty(const Rectangle& rect)
{
    // The dirty area only grows between restores.
    m_dirty = m_dirty.GetUnion(rect);
}

void ZimFuPaint::RestoreDirty()
{
    if (!m_layer || m_dirty.IsEmpty())
        return;
    // Clipped to the layer so a margin past the picture edge is harmless; the dirty area is reset
    // even when nothing is left to restore.
    const Rectangle area =
        m_dirty.GetIntersection(Rectangle(Point(), m_layer->GetOutputSizePixel()));
    m_dirty = Rectangle();
    if (area.IsEmpty())
        return;
    const QRect r(int(area.left), int(area.top), int(area.GetWidth()), int(area.GetHeight()));
    {
        QImage& layer = const_cast<QImage&>(m_layer->GetImage());
        // The picture copy is unchanged by strokes, so copying from it removes the last
        // rubber-band shape from the layer.
        CopyArea(m_picture->GetImage(), layer, r);
    }
    // The mask goes white there; its drawing colours stay as they were.
    const Color line = m_mask->GetLineColor();
    const Color fill = m_mask->GetFillColor();
    m_mask->SetLineColor();
    m_mask->SetFillColor(COL_WHITE);
    m_mask->DrawRect(area);
    m_mask->SetLineColor(line);
    m_mask->SetFillColor(fill);
}

void ZimFuPaint::RepaintPanes()
{
    if (m_viewShell)
        m_viewShell->EnumZimWindows(Link([this](void* pane) {
            Paint(Rectangle(), static_cast<ZimWindow*>(pane));
            return 0L;
        }));
}

void ZimFuPaint::Paint(const Rectangle&, ZimWindow* window)
{
    // Draws nothing while there are no buffers, as between a flush and the next press.
    if (window && m_layer)
        window->DrawPicture(m_layer->GetImage());
}

bool ZimFuPaint::MouseButtonDown(const MouseEvent& event)
{
    if (!m_window || !m_view || !m_doc)
        return false;
    // The right button paints with the background colour.
    m_right = event.IsRight();
    // Attributes are reread only when the view flags a change, then the flag is cleared.
    if (m_view->IsAttrChanged()) {
        GetAttributes();
        m_view->SetAttrChanged(false);
    }
    // A tool that needs both colours checks both whatever the button.
    const uint32_t mode = NeedsBothColors() ? BOTH_COLORS : m_right ? BACK_COLOR : FORE_COLOR;
    if (!CheckPalette(mode))
        return false;
    m_window->CaptureMouse();
    // All three points start at the press position in picture coordinates.
    m_pressPoint = m_prevPoint = m_curPoint = m_window->ScreenToImage(event.GetPosPixel());
    m_strokeRect = Rectangle(m_curPoint.x, m_curPoint.y, m_curPoint.x, m_curPoint.y);
    // Rebuilt when a flush released them or the document's picture changed since they were made;
    // failure releases the capture taken just above.
    if ((!m_layer || m_imageGeneration != m_doc->GetImageGeneration()) &&
        !ActualizeImageBuffers()) {
        m_window->ReleaseMouse();
        return false;
    }
    PrepareOutDev(m_layerX.get());
    // The mask gets the stroke's width and the layer's filled state, so its black shape matches
    // what the layer draws.
    InitXOut(m_maskX.get(), COL_BLACK, COL_BLACK, m_lineWidth, m_layerX->IsFilled());
    // The mask is started only when the layer's hook asks for it.
    if (InitPaint(m_layerX.get()))
        InitPaint(m_maskX.get());
    m_stroke = true;
    m_unflushed = true;
    RepaintPanes();
    m_doc->SetChanged(true);
    m_doc->CountChange();
    if (ZimDrawDocShell* docShell = m_doc->GetShell()) {
        ZfxUndoManager* undo = docShell->GetUndoManager();
        // Earlier undo steps are dropped and each press leaves exactly one paint step.
        undo->Clear();
        undo->AddUndoAction(std::make_unique<ZimUndoAction>(
            docShell, ZimResId(STR_ZIM_UNDO_PAINT).GetString(), Graphic(), 0));
    }
    if (m_viewShell)
        m_viewShell->Invalidate(SID_ZIM_MODIFIED);
    return true;
}

bool ZimFuPaint::MouseMove(const MouseEvent& event)
{
    // Each move stops the drag timer first.
    m_dragTimer.Stop();
    // Moves outside a live stroke are not drawn; the return still reports whether a stroke is
    // open.
    if (!m_stroke || m_done || !m_window || !m_layer)
        return m_stroke;
    ForceScroll(event.GetPosPixel());
    m_prevPoint = m_curPoint;
    m_curPoint = m_window->ScreenToImage(event.GetPosPixel());
    // Normalized so left ≤ right and top ≤ bottom whichever way the pointer went.
    const Rectangle drawn(
        std::min(m_pressPoint.x, m_curPoint.x), std::min(m_pressPoint.y, m_curPoint.y),
        std::max(m_pressPoint.x, m_curPoint.x), std::max(m_pressPoint.y, m_curPoint.y));
    // The stroke rectangle is limited to the picture.
    m_strokeRect = drawn.GetIntersection(Rectangle(Point(), m_layer->GetOutputSizePixel()));
    // Rubber-band tools erase the previous shape and then mark the new one plus a margin. Example:
    // width 3, press (10,10), pointer (20,5) give a dirty area of (5,0)-(25,15).
    if (m_flushOnRelease) {
        RestoreDirty();
        const long margin = m_lineWidth + 2;
        AddDirty(Rectangle(drawn.left - margin, drawn.top - margin, drawn.right + margin,
                           drawn.bottom + margin));
    }
    // Panes are repainted only when the layer's hook drew something.
    if (NextPaint(m_layerX.get())) {
        m_unflushed = true;
        NextPaint(m_maskX.get());
        RepaintPanes();
    }
    return m_stroke;
}

bool ZimFuPaint::MouseButtonUp(const MouseEvent&)
{
    if (m_window)
        m_window->ReleaseMouse();
    // Only a live stroke is concluded; a release without a press just drops the capture.
    if (m_stroke && !m_done) {
        m_stroke = false;
        m_unflushed = true;
        if (m_layerX && EndPaint(m_layerX.get()))
            EndPaint(m_maskX.get());
        // Rubber-band shapes merge at once, while other strokes stay in the layer until the tool
        // is deactivated.
        if (m_flushOnRelease)
            FlushPaintBitmap();
        else
            RepaintPanes();
    }
    m_stroke = false;
    // Unless the tool is kept active, paint selection is requested asynchronously after each
    // release.
    if (!m_keepActive)
        if (ZfxApplication* app = ZfxApplication::Get())
            app->GetDispatcher()->Execute(SID_ZIM_PAINT_SELECT, ZFX_CALLMODE_ASYNCHRON);
    return true;
}

void ZimFuPaint::Activate()
{
    if (m_window) {
        // The pointer is saved so Deactivate can restore it.
        m_savedPointer = m_window->GetPointer();
        m_window->SetPointer(GetPointer());
    }
    // A paint tool works on the whole picture, so any mark is dropped.
    if (m_view)
        m_view->ClearMarkRect();
    ZimFuDraw::Activate();
}

void ZimFuPaint::Deactivate()
{
    if (m_window)
        m_window->SetPointer(m_savedPointer);
    // Merges any stroke still held in the layer before the tool goes.
    FlushPaintBitmap();
    ZimFuDraw::Deactivate();
}

void ZimFuPaint::FlushPaintBitmap()
{
    // Nothing is flushed during a stroke, when nothing new is held, or when any buffer is missing.
    if (m_stroke || !m_unflushed || !m_picture || !m_layer || !m_mask || !m_doc || !m_view)
        return;
    // A changed generation or image size means the layer is discarded, not merged.
    if (m_imageGeneration != m_doc->GetImageGeneration() ||
        m_layer->GetOutputSizePixel() != m_view->GetImageSize()) {
        // The picture was replaced: this layer belongs to no picture now.
        ClearImageBuffers();
        m_unflushed = false;
        return;
    }
    m_picture.reset();
    // Each wrapper made over a device is dropped before that device.
    m_layerX.reset();
    m_maskX.reset();
    // Layer and mask are taken as bitmaps before their devices are released.
    const qk::Bitmap layer(m_layer->GetImage());
    m_layer.reset();
    const qk::Bitmap mask(m_mask->GetImage());
    m_mask.reset();
    m_dirty = Rectangle();
    m_unflushed = false;
    // The tool now holds no buffers, and the next press rebuilds them from the merged picture.
    m_view->DoPaint(layer, mask);
}

void ZimFuPaint::DrawLine(OutputDevice* device, Point from, Point to)
{
    // Vertical and horizontal lines stamp both endpoints; the break after drawing the end point
    // lets one loop run in either direction.
    if (from.x == to.x) {
        const long step = to.y >= from.y ? 1 : -1;
        for (long y = from.y;; y += step) {
            DrawLineSegment(device, Point(from.x, y));
            if (y == to.y)
                break;
        }
        return;
    }
    if (from.y == to.y) {
        const long step = to.x >= from.x ? 1 : -1;
        for (long x = from.x;; x += step) {
            DrawLineSegment(device, Point(x, from.y));
            if (x == to.x)
                break;
        }
        return;
    }
    // Example for (0,0) to (4,2): dx 4, dy 2, err starts at 0 and stamps (0,0), (1,1), (2,1),
    // (3,2), (4,2).
    const long dx = std::labs(to.x - from.x);
    const long dy = std::labs(to.y - from.y);
    if (dx >= dy) {
        // Walk x from the endpoint with the smaller x.
        Point a = from.x < to.x ? from : to;
        const Point b = from.x < to.x ? to : from;
        const long ystep = b.y > a.y ? 1 : -1;
        long err = 2 * dy - dx;
        for (; a.x <= b.x; ++a.x) {
            DrawLineSegment(device, a);
            if (err >= 0) {
                a.y += ystep;
                err += 2 * (dy - dx);
            } else {
                err += 2 * dy;
            }
        }
    } else {
        // Steep lines walk y instead, with the roles of dx and dy swapped.
        Point a = from.y < to.y ? from : to;
        const Point b = from.y < to.y ? to : from;
        const long xstep = b.x > a.x ? 1 : -1;
        long err = 2 * dx - dy;
        for (; a.y <= b.y; ++a.y) {
            DrawLineSegment(device, a);
            if (err >= 0) {
                a.x += xstep;
                err += 2 * (dx - dy);
            } else {
                err += 2 * dx;
            }
        }
    }
}

} // namespace zim
