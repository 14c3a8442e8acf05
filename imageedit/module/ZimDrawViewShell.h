// ZimDrawViewShell: the view of an image document and the receiver of the
// view's commands (interface "ZimDrawViewShell", 462). On top of the base
// view it starts the tools, keeps the paint attributes in the view's
// attribute set, answers the state of its commands and the status-bar
// values, runs undo and redo of the editor's steps for the document that
// recorded them, prints the picture and asks for the size of a new picture
// when the document has none.
//
// Effect commands arrive at FuTemporary (ZimDrawViewShellTemp.cpp), which
// runs them on the engine image directly or through a one-shot function
// object with a dialog, and ends each in FuTemporaryPost.
#pragma once

#include "imageedit/module/ZimViewShell.h"

#include "imageedit/engine/QkImage.h"

#include "platform/controls/Graphic.h"
#include "platform/framework/ZfxListener.h"
#include "platform/framework/ZfxRepeatTarget.h"
#include "platform/ui/Timer.h"

#include <memory>
#include <optional>

namespace qk {
class Printer;
class QkxBmpMaskWindow;
class ZfxHintPoster;
class ZfxInterface;
class ZfxItemSet;
class ZfxRequest;
} // namespace qk

namespace zim {

class ZimDrawDocShell;
class ZimFuPaint;
class ZimUndoAction;

class ZimDrawViewShell : public ZimViewShell, public qk::ZfxRepeatTarget, public qk::ZfxListener {
public:
    // The view factory's id.
    static constexpr uint16_t VIEW_ID = 1;
    static constexpr unsigned long START_TIMEOUT = 100;
    static constexpr uint32_t HELP_ID = 462;

    ZimDrawViewShell(qk::ZfxViewFrame* frame, ZimDrawDocShell* docShell);
    ~ZimDrawViewShell() override;
    ZFX_DECL_TYPE()
    using qk::ZfxShell::IsA;
    using qk::ZfxShell::StaticType;

    // The view factory's create function.
    static std::unique_ptr<qk::ZfxViewShell> CreateViewShell(qk::ZfxViewFrame* frame,
                                                             qk::ZfxViewShell* oldShell);
    static void SetStaticInterface(const qk::ZfxInterface* iface);
    [[nodiscard]] const qk::ZfxInterface* GetInterface() const override;

    [[nodiscard]] ZimDrawDocShell* GetDocShell() const { return m_docShell; }
    // The document shell goes away before its view: the view lets go.
    void DocShellGone();
    // The document shell swaps its document: the view's parts let go of
    // the old one, then are made again on the new one.
    void ReleaseDocument();
    void AttachDocument();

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

    // The picture the view shows (what copy and drag hand out), with any
    // stroke a tool still holds merged first.
    [[nodiscard]] virtual qk::Graphic GetGraphic();
    // Recomputes what depends on the picture's size (from `oldSize`),
    // repaints every view and asks the command states again.
    virtual bool InvalidatePictureSize(const qk::Size& oldSize);
    // The common end of every effect command: the undo step and depth
    // class when `result` is set, the permanent tool active again, the
    // views laid out for the new size. `request` and `oldSize` are copied
    // first: they may belong to the function object this ends.
    void FuTemporaryPost(uint8_t result, ZimFuPoor* fu, ZimDepthType depth, uint16_t undoTextId,
                         const qk::Size& oldSize, qk::ZfxRequest& request);
    // Records the document's one undo step (`maskStep`: it processed the
    // mask as well).
    void CreateUndoAction(const qk::String& comment, uint16_t slotId, bool maskStep = false);
    // The command an undo step may repeat: 0 for the ones that are not.
    [[nodiscard]] uint16_t FilterSIDForUndoAction(uint16_t slotId) const;
    // `wanted` unless the picture's data says otherwise: a picture without
    // palette is true colour, one with a palette needs a class that holds it.
    [[nodiscard]] static ZimDepthType ConsistentDepth(const QkImage& image, ZimDepthType wanted);
    // Lives as long as this view shell: completions that arrive later
    // check it before they touch the view.
    [[nodiscard]] std::weak_ptr<bool> GetAliveToken() const { return m_alive; }
    // Merges a stroke a paint tool still holds into the picture.
    void ConcludeOpenPaintFuncs();
    // The current tool when it is a paint tool, else null.
    [[nodiscard]] ZimFuPaint* GetPaintFunction() const;

    // Undo or redo `action` on `docShell` (whose view, if any, takes part).
    static void DoZimUndoRedo(ZimDrawDocShell& docShell, ZimUndoAction& action, bool undo);
    static void DoZimRepeat(ZimUndoAction& action);

    // The status-bar texts for a picture of `size` and depth class `depth`.
    [[nodiscard]] static qk::String PictureSizeText(qk::Size size);
    [[nodiscard]] static qk::String DepthText(uint32_t depth);
    [[nodiscard]] static qk::String MemorySizeText(qk::Size size, uint32_t depth);

    [[nodiscard]] qk::Size GetOptimalSizePixel() const override;
    uint16_t Print(qk::ZfxProgress& progress, qk::PrintDialog* dialog) override;
    qk::Printer* GetPrinter(bool create = false) override;
    // Where a picture of `size` (1/100 mm; -1 x -1 fits the page, keeping
    // `pixels`' ratio) goes on a page of `page` at grid position `position`.
    [[nodiscard]] static qk::Rectangle PrintPlacement(qk::Size page, qk::Size size, qk::Size pixels,
                                                      uint32_t position);

    void Notify(qk::ZfxBroadcaster& bc, const qk::ZfxHint& hint) override;
    // With the pipette on, a press also clicks the bitmap-mask window's
    // pipette and a move shows it the colour under the pointer.
    bool MouseButtonDown(const qk::MouseEvent& event, ZimWindow* window) override;
    bool MouseMove(const qk::MouseEvent& event, ZimWindow* window) override;
    // The bitmap-mask window while it is shown, else null.
    [[nodiscard]] qk::QkxBmpMaskWindow* GetBmpMaskWindow() const;

    // Whether the bitmap-mask window's pipette is on (all views).
    static bool bPipette;

protected:
    void AddWindow(ZimWindow* window) override;
    void RemoveWindow(ZimWindow* window) override;
    void RepaintDocument() override;

private:
    void Construct();
    // Ends the current tool unless it belongs to the request's command;
    // false when the current tool stays (a paint tool then keeps active).
    bool IntroduceFuPermanent(const qk::ZfxRequest& request);
    void ConcludeFuPermanent(std::unique_ptr<ZimFuPoor> fu);
    std::unique_ptr<ZimFuPoor> CreateTool(const qk::ZfxRequest& request);
    [[nodiscard]] bool HasChildWindow(uint16_t id) const;
    // FuTemporary's parts.
    void EndCurrentFunction();
    void ReactivatePermanent();
    // A command on the view itself (zoom, child windows, options); false
    // when the request is none of them.
    bool RunViewCommand(qk::ZfxRequest& request);
    bool RunDirectEffect(qk::ZfxRequest& request, const qk::Size& oldSize);
    bool RunEffectFunction(qk::ZfxRequest& request, const qk::Size& oldSize);
    void RunDirectAsync(qk::ZfxRequest& request, const qk::Size& oldSize);
    // The picture's colour under a pane pixel; none outside the picture.
    [[nodiscard]] std::optional<qk::Color> PixelColor(ZimWindow* window, qk::Point pixel) const;
    long StartHdl(qk::Timer* timer);
    long NewDocHdl(void* hint);

    ZimDrawDocShell* m_docShell; // borrowed; connected while both live
    std::unique_ptr<ZimView> m_zimView;
    qk::Timer m_startTimer;
    std::shared_ptr<qk::ZfxHintPoster> m_poster;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // FuTemporary deactivated the permanent tool and nothing activated it since.
    bool m_permanentInactive = false;
    // The running command processed the mask as well.
    bool m_maskStep = false;
};

} // namespace zim
