// ZimDrawViewShell: the view of an image document in a view frame and the
// receiver of the view's commands (interface "ZimDrawViewShell", 462). It
// connects itself to its document shell for its life.
//
// The command handlers are the points the slot records name; the view's
// commands fill them in (they are virtual so that the view's own parts and
// tests can take them over). Until then every command is accepted and does
// nothing, and every state is available.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/framework/visual/ZfxViewShell.h"

#include <memory>

namespace qk {
class ZfxInterface;
class ZfxItemSet;
class ZfxRequest;
} // namespace qk

namespace zim {

class ZimDrawDocShell;

class ZimDrawViewShell : public qk::ZfxViewShell {
public:
    // The view factory's id.
    static constexpr uint16_t VIEW_ID = 1;

    ZimDrawViewShell(qk::ZfxViewFrame* frame, ZimDrawDocShell* docShell);
    ~ZimDrawViewShell() override;
    ZFX_DECL_TYPE()

    // The view factory's create function.
    static std::unique_ptr<qk::ZfxViewShell> CreateViewShell(qk::ZfxViewFrame* frame,
                                                             qk::ZfxViewShell* oldShell);
    static void SetStaticInterface(const qk::ZfxInterface* iface);
    [[nodiscard]] const qk::ZfxInterface* GetInterface() const override;

    [[nodiscard]] ZimDrawDocShell* GetDocShell() const { return m_docShell; }
    // The document shell goes away before its view: the view lets go.
    void DocShellGone() { m_docShell = nullptr; }

    // Exec handlers.
    virtual void FuSupport(qk::ZfxRequest& request);
    virtual void FuTemporary(qk::ZfxRequest& request);
    virtual void FuPermanent(qk::ZfxRequest& request);
    virtual void FuPaintPixel(qk::ZfxRequest& request);
    virtual void ExecAttr(qk::ZfxRequest& request);
    virtual void ExecStatusBar(qk::ZfxRequest& request);
    virtual void ExecBmpMask(qk::ZfxRequest& request);
    virtual void ExecGallery(qk::ZfxRequest& request);
    // State handlers.
    virtual void GetMenuState(qk::ZfxItemSet& state);
    virtual void GetStatusBarState(qk::ZfxItemSet& state);
    virtual void GetPaintPixelState(qk::ZfxItemSet& state);
    virtual void GetAttrState(qk::ZfxItemSet& state);
    virtual void GetBmpMaskState(qk::ZfxItemSet& state);
    virtual void GetGalleryState(qk::ZfxItemSet& state);

    // The picture the view shows (what copy and drag hand out).
    [[nodiscard]] virtual qk::Graphic GetGraphic() const;
    // Recomputes what depends on the picture's size (from `oldSize`).
    virtual void InvalidatePictureSize(qk::Size oldSize);

private:
    ZimDrawDocShell* m_docShell; // borrowed; connected while both live
};

} // namespace zim
