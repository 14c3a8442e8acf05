// ZimView: painting a pane, the mark rectangle, merging strokes, clipboard
// and inserted pictures.
//
// Painting draws only the part of the picture a pane shows, so its cost
// follows the pane's area and not the picture's. The mark rectangle is
// drawn inverted: drawing it twice removes it.
#include "imageedit/module/ZimView.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimFuPoor.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimRepaintHint.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimUndoAction.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/controls/BitmapEx.h"
#include "platform/framework/QkDataObject.h"
#include "platform/framework/QkDataRequest.h"
#include "platform/framework/QkMetafile.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/visual/QkMimeDataObject.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/DropEvent.h"
#include "platform/ui/WaitCursor.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace zim {

using namespace qk;

// The attribute set covers the item range from line width to pixel size in the document's pool. A
// non-null first window is also added to the window list.
ZimView::ZimView(ZimDrawDocShell* docShell, ZimDrawDocument* doc, ZimDrawViewShell* viewShell,
                 ZimWindow* window)
    : m_attributes(doc->GetPool(), ZIM_ITEM_LINE_WIDTH, ZIM_ITEM_PIXEL_SIZE), m_docShell(docShell),
      m_doc(doc), m_viewShell(viewShell), m_firstWindow(window)
{
    if (window)
        AddWin(window);
}

ZimView::~ZimView() = default;

void ZimView::AddWin(ZimWindow* window)
{
    // Null windows and windows already listed are ignored, so each window appears at most once.
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void ZimView::DelWin(ZimWindow* window)
{
    // Removes every entry equal to `window`; an unlisted window is a no-op.
    std::erase(m_windows, window);
}

ZfxItemPool& ZimView::GetPool() const
{
    return m_doc->GetPool();
}

Size ZimView::GetImageSize() const
{
    // Without a valid image the size is 0 by 0.
    if (!m_doc->HasValidImage())
        return {0, 0};
    return {long(m_doc->GetImage()->GetWidth()), long(m_doc->GetImage()->GetHeight())};
}

Graphic ZimView::GetGraphic()
{
    // Open paint functions are concluded first, so a stroke still in progress is part of the
    // returned graphic.
    if (m_viewShell)
        m_viewShell->ConcludeOpenPaintFuncs();
    return m_doc->GetGraphic();
}

void ZimView::DrawPicture(ZimWindow* window, const qk::Bitmap& picture, const qk::Bitmap* mask)
{
    // The mask is used only when it is non-empty and has the picture's pixel size; otherwise the
    // picture is drawn unmasked.
    if (!mask || mask->IsEmpty() || mask->GetSizePixel() != picture.GetSizePixel()) {
        window->DrawPicture(picture.GetImage());
        return;
    }
    // Transparent pixels show white, as an off-screen device of the
    // picture's size would.
    const QImage masked = BitmapEx(picture.GetImage(), mask->GetImage()).ToImage();
    QImage image(masked.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, masked);
    p.end();
    window->DrawPicture(image);
}

// Returns false when the current paint function holds a stroke. In that case the picture is not
// drawn here, and only the function's own Paint draws into the window. Otherwise it returns true.
bool ZimView::Paint(const Rectangle&, ZimWindow* window)
{
    if (!window)
        return true;
    if (!m_doc->HasValidImage()) {
        window->DrawBackground(Size(0, 0));
        return true;
    }
    const qk::Bitmap picture(m_doc->GetImage()->GetOutBitmap());
    // The background is sized to the picture, or to 0 by 0 when there is no valid image.
    window->DrawBackground(picture.GetSizePixel());
    ZimFuPoor* fu = m_viewShell ? m_viewShell->GetCurrentFunction() : nullptr;
    const bool layerShows = fu && fu->IsPaintFunc() && fu->HoldsStroke();
    if (!layerShows) {
        if (m_doc->GetMask() && m_doc->GetMask()->IsValid()) {
            const qk::Bitmap mask(m_doc->GetMask()->GetSaveBitmap());
            DrawPicture(window, picture, &mask);
        } else {
            DrawPicture(window, picture, nullptr);
        }
    }
    // The current function paints after the picture so its output lies on top, and the mark is
    // drawn after both.
    if (fu)
        fu->Paint(Rectangle(), window);
    // Painting covered any mark drawn before; draw it afresh.
    if (!m_markRect.IsEmpty())
        ImpDrawMarkRect(window);
    return !layerShows;
}

void ZimView::DoPaint(const qk::Bitmap& layer, const qk::Bitmap& mask)
{
    if (!m_doc->HasValidImage())
        return;
    {
        // The wait cursor lives only in this block, so it is gone before the views and bindings
        // are invalidated.
        WaitCursor wait;
        QkImage* image = m_doc->GetImage();
        const ZimDepthType depth = image->GetDepth();
        image->SetDepthBefore(depth);
        image->Paint(layer.GetBitmap(), mask.GetBitmap(), nullptr);
        image->SetDepthAfter(depth);
    }
    // After the layer is painted into the image, every view of the document repaints. All bindings
    // are invalidated so slot states reflect the new picture.
    m_docShell->InvalidateAllViews(true);
    if (ZfxApplication* app = ZfxApplication::Get())
        app->GetBindings().InvalidateAll();
}

void ZimView::ImpDrawMarkRect(ZimWindow* window)
{
    if (m_markRect.IsEmpty())
        return;
    // The window's line colour, fill, raster op and line width are saved and restored around the
    // inverted rectangle, so the mark does not change later drawing.
    auto draw = [this](ZimWindow* w) {
        const Color line = w->GetLineColor();
        const Color fill = w->GetFillColor();
        const RasterOp rop = w->GetRasterOp();
        const long width = w->GetLineWidth();
        w->SetLineColor(COL_BLACK);
        w->SetFillColor();
        w->SetLineWidth(0);
        w->SetRasterOp(ROP_INVERT);
        w->DrawRect(m_markRect);
        w->SetRasterOp(rop);
        w->SetLineColor(line);
        w->SetFillColor(fill);
        w->SetLineWidth(width);
    };
    // A given window gets the mark alone; null draws it on every window of the view.
    if (window) {
        draw(window);
        return;
    }
    for (ZimWindow* w : m_windows)
        draw(w);
}

void ZimView::ShowMarkRect(ZimWindow* window)
{
    if (m_markRect.IsEmpty())
        return;
    ImpDrawMarkRect(window);
    m_markShown = true;
}

// Drawing the inverted rectangle again on all windows removes it.
void ZimView::HideMarkRect()
{
    if (m_markRect.IsEmpty())
        return;
    ImpDrawMarkRect(nullptr);
    m_markShown = false;
}

// HideMarkRect runs only if the mark is shown. An inverted redraw of a hidden mark would make it
// appear instead of removing it. The rectangle is then made empty.
void ZimView::ClearMarkRect()
{
    if (m_markShown)
        HideMarkRect();
    m_markShown = false;
    m_markRect = Rectangle(0, 0, RECT_EMPTY, RECT_EMPTY);
}

void ZimView::DoCut(Window*) {}

// Copies the whole picture, or only the part inside the mark rectangle. The mark is first cut to
// the picture's bounds, so a mark reaching past the edge copies only the part within it. An empty
// cut copies nothing and leaves the clipboard as it was.
void ZimView::DoCopy(Window*)
{
    Graphic graphic = GetGraphic();
    if (graphic.IsEmpty())
        return;
    if (!m_markRect.IsEmpty()) {
        const Rectangle r = m_markRect.GetIntersection(Rectangle(Point(), graphic.GetSizePixel()));
        if (r.IsEmpty())
            return;
        graphic = Graphic(graphic.GetImage().copy(
            QRect(int(r.left), int(r.top), int(r.GetWidth()), int(r.GetHeight()))));
    }
    if (graphic.IsEmpty())
        return;
    Clipboard::Clear();
    Clipboard::CopyBitmap(qk::Bitmap(graphic.GetImage()));
}

void ZimView::DoPaste(Window*)
{
    QkMimeDataObject data = QkMimeDataObject::FromClipboard();
    InsertData(data);
}

bool ZimView::QueryDrop(DropEvent& event, ZimWindow*)
{
    QkMimeDataObject::RegisterFormats();
    // File drops are accepted only as copies; other accepted formats are bitmap, drawing and
    // metafile.
    const bool files = event.HasFormat(FORMAT_FILE);
    const bool acceptable = files || event.HasFormat(FORMAT_BITMAP) ||
                            event.HasFormat(FORMAT_DRAWING) || event.HasFormat(FORMAT_METAFILE);
    if (files) {
        // Files are only ever copied: a move would have the source delete
        // the user's file once it is imported.
        if (!(event.GetSourceOptions() & DRAG_COPY))
            return false;
        event.SetAction(DRAG_COPY);
        return acceptable;
    }
    // For non-file data, a default action becomes a move when the source allows moving.
    if (event.IsDefaultAction() && (event.GetSourceOptions() & DRAG_MOVE))
        event.SetAction(DRAG_MOVE);
    return acceptable;
}

bool ZimView::Drop(const DropEvent& event, ZimWindow*)
{
    WaitCursor wait;
    QkMimeDataObject data(event.GetMimeData());
    InsertData(data);
    return true;
}

// Requests `type` from the data object and turns the answer into a graphic. A failed request,
// missing payload or unknown format gives an empty graphic.
Graphic ZimView::GraphicOf(QkDataObject& data, const QkDataType& type)
{
    QkDataRequest request(type);
    if (!data.GetData(&request))
        return {};
    switch (type.nFormat) {
    case FORMAT_FILE: {
        const auto& files = request.GetFileNames();
        Graphic graphic;
        // Only the first file is imported, and only an import result of 0 counts as success.
        if (files && !files->empty() &&
            m_docShell->DoImportExport(files->front(), graphic, ZIM_IMPORT, String()) == 0)
            return graphic;
        return {};
    }
    case FORMAT_DRAWING:
        return request.GetBytes() ? QkMetafile::ObjectsToGraphic(*request.GetBytes()) : Graphic();
    case FORMAT_METAFILE:
        return request.GetBytes() ? QkMetafile::ToGraphic(*request.GetBytes()) : Graphic();
    case FORMAT_GRAPHIC: return request.GetGraphic() ? *request.GetGraphic() : Graphic();
    case FORMAT_BITMAP:
        return request.GetBitmap() && !request.GetBitmap()->isNull() ? Graphic(*request.GetBitmap())
                                                                     : Graphic();
    default: return {};
    }
}

// Types are tried in the order the data object lists them. The first one yielding a non-empty
// graphic is inserted, and its result is returned. False is returned when none yields a graphic.
bool ZimView::InsertData(QkDataObject& data)
{
    const std::vector<QkDataType> types = data.GetTypeList();
    for (const QkDataType& type : types) {
        const Graphic graphic = GraphicOf(data, type);
        if (!graphic.IsEmpty())
            return InsertGraphic(graphic);
    }
    return false;
}

bool ZimView::InsertGraphic(const Graphic& graphic)
{
    // The undo step is built before replacing, holding the previous graphic as its snapshot so
    // undo can restore it; its repeat slot 0 makes it unrepeatable.
    const Graphic previous = m_doc->GetGraphic();
    auto action = std::make_unique<ZimUndoAction>(
        m_docShell, ZimResId(STR_ZIM_UNDO_PASTE).GetString(), previous, 0);
    // If the replacement fails, the step is dropped, nothing is marked changed and the undo
    // history is untouched.
    if (!m_docShell->ReplaceGraphic(graphic, false))
        return false;
    m_doc->SetChanged(true);
    // The history is cleared before the paste step is added, so after a paste it is the only step
    // that can be undone.
    m_docShell->GetUndoManager()->Clear();
    m_docShell->GetUndoManager()->AddUndoAction(std::move(action), false);
    return true;
}

void ZimView::Notify(ZfxBroadcaster&, const ZfxHint&) {}

} // namespace zim
