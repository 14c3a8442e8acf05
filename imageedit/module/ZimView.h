// ZimView: what one view knows of its picture: the document shell and
// model, the view shell, the view's panes and the mark rectangle (the
// selection, in picture pixels). It paints the picture with its optional
// transparency mask into a pane, merges a finished paint stroke into the
// picture, copies the picture or its marked part to the clipboard and
// inserts pasted or dropped pictures as the new picture with an undo step.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxListener.h"
#include "platform/graphics/Rectangle.h"
#include "platform/graphics/Size.h"
#include "platform/ui/Bitmap.h"

#include <vector>

namespace qk {
class DropEvent;
struct QkDataType;
class QkDataObject;
class Window;
} // namespace qk

namespace zim {

class ZimDrawDocShell;
class ZimDrawDocument;
class ZimDrawViewShell;
class ZimWindow;

class ZimView : public qk::ZfxListener {
public:
    ZimView(ZimDrawDocShell* docShell, ZimDrawDocument* doc, ZimDrawViewShell* viewShell,
            ZimWindow* window);
    ~ZimView() override;

    void AddWin(ZimWindow* window);
    void DelWin(ZimWindow* window);
    [[nodiscard]] const std::vector<ZimWindow*>& GetWindows() const { return m_windows; }

    [[nodiscard]] qk::ZfxItemPool& GetPool() const;
    [[nodiscard]] qk::ZfxItemSet& GetAttributes() { return m_attributes; }
    [[nodiscard]] ZimDrawDocument* GetDocument() const { return m_doc; }
    [[nodiscard]] ZimDrawDocShell* GetDocShell() const { return m_docShell; }
    [[nodiscard]] ZimDrawViewShell* GetViewShell() const { return m_viewShell; }
    // The picture's size in pixels; 0 x 0 without a valid picture.
    [[nodiscard]] qk::Size GetImageSize() const;
    // The picture, with any stroke a paint tool still holds merged first.
    [[nodiscard]] qk::Graphic GetGraphic();

    // Paints the pane; false when a paint tool's layer shows the picture.
    bool Paint(const qk::Rectangle& rect, ZimWindow* window);
    // Merges a paint stroke: where `mask` is black the layer wins.
    void DoPaint(const qk::Bitmap& layer, const qk::Bitmap& mask);

    [[nodiscard]] const qk::Rectangle& GetMarkRect() const { return m_markRect; }
    void SetMarkRect(const qk::Rectangle& rect) { m_markRect = rect; }
    [[nodiscard]] bool IsMarkShown() const { return m_markShown; }
    void ShowMarkRect(ZimWindow* window);
    void HideMarkRect();
    void ClearMarkRect();
    // Draws the mark inverted in `window`, or in every pane with null.
    void ImpDrawMarkRect(ZimWindow* window);

    [[nodiscard]] bool IsAttrChanged() const { return m_attrChanged; }
    void SetAttrChanged(bool changed) { m_attrChanged = changed; }

    virtual void DoCut(qk::Window* window);
    virtual void DoCopy(qk::Window* window);
    virtual void DoPaste(qk::Window* window);
    // Whether a drag over `window` could be dropped (setting its action);
    // dropping inserts its data like a paste.
    virtual bool QueryDrop(qk::DropEvent& event, ZimWindow* window);
    virtual bool Drop(const qk::DropEvent& event, ZimWindow* window);
    // Inserts the first offered kind that yields a picture (in the data's
    // order: a file imported through the filters, a drawing's objects, a
    // graphic, a bitmap, a metafile); false when none did.
    bool InsertData(qk::QkDataObject& data);
    // The new picture with an undo step bringing the previous one back.
    bool InsertGraphic(const qk::Graphic& graphic);

    void Notify(qk::ZfxBroadcaster& bc, const qk::ZfxHint& hint) override;

private:
    // The picture one offered kind yields; empty when it yields none.
    qk::Graphic GraphicOf(qk::QkDataObject& data, const qk::QkDataType& type);
    // Draws the visible part of `picture` (with `mask`, when it has one).
    void DrawPicture(ZimWindow* window, const qk::Bitmap& picture, const qk::Bitmap* mask);

    qk::ZfxItemSet m_attributes;
    std::vector<ZimWindow*> m_windows; // borrowed: the view shell owns the panes
    qk::Rectangle m_markRect;
    ZimDrawDocShell* m_docShell;   // borrowed
    ZimDrawDocument* m_doc;        // borrowed
    ZimDrawViewShell* m_viewShell; // borrowed
    ZimWindow* m_firstWindow;      // borrowed
    bool m_markShown = false;
    bool m_attrChanged = true;
};

} // namespace zim
