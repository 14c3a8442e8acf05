// ZimFuEffect: the base of the one-shot effect commands. The constructor
// of a derived class does the whole command: it takes the arguments from
// the request, or asks for them in the effect's dialog (recording them in
// the request), runs the engine operation and tells the document and its
// containers. The done flag says whether the command ran; a request that
// carries arguments (a script) counts as done, so its undo step is kept.
#pragma once

#include "imageedit/module/ZimEngineFrame.h"
#include "imageedit/module/ZimFuPoor.h"

#include "imageedit/engine/QkImage.h"

#include "platform/framework/ZfxItemSet.h"
#include "platform/ui/MessBox.h"

#include <cstdint>
#include <optional>

namespace zim {

class ZimFuEffect : public ZimFuPoor {
public:
    ZimFuEffect(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
                const qk::ZfxRequest& request);
    ~ZimFuEffect() override;

    void Paint(const qk::Rectangle& rect, ZimWindow* window) override;
    bool MouseMove(const qk::MouseEvent& event) override;
    bool MouseButtonUp(const qk::MouseEvent& event) override;
    bool MouseButtonDown(const qk::MouseEvent& event) override;
    void Activate() override;
    void Deactivate() override;
    void ScrollStart() override;
    void ScrollEnd() override;
    // The command processed the transparency mask as well.
    [[nodiscard]] bool IsMaskStep() const { return m_maskStep; }

    // Item values of `set`, or `fallback` when it holds none of that kind.
    [[nodiscard]] static int64_t ArgValue(const qk::ZfxItemSet& set, uint16_t which,
                                          int64_t fallback);
    [[nodiscard]] static bool ArgFlag(const qk::ZfxItemSet& set, uint16_t which, bool fallback);

protected:
    // The arguments: the request's when it carries some, else those of
    // `Dlg` run over `set` (already holding the defaults); false when the
    // dialog was cancelled. `Dlg` has (Window*, const ZfxItemSet&),
    // Execute() and GetAttr(ZfxItemSet&).
    template <class Dlg> bool AskArgs(qk::ZfxRequest& request, qk::ZfxItemSet& set)
    {
        if (const qk::ZfxItemSet* args = request.GetArgs()) {
            set.Put(*args);
            SetDone(true);
            return true;
        }
        Dlg dialog(DialogParent(), set);
        if (dialog.Execute() != qk::RET_OK)
            return false;
        dialog.GetAttr(set);
        request.Done(set);
        SetDone(true);
        return true;
    }
    [[nodiscard]] qk::Window* DialogParent() const;
    // An item set over [first, last] of the document's pool.
    [[nodiscard]] qk::ZfxItemSet MakeSet(uint16_t first, uint16_t last) const;
    // The picture, or null when the document has none.
    [[nodiscard]] QkImage* Image() const;
    // The mark rectangle when there is one.
    [[nodiscard]] const qk::Rectangle* Mark() const;
    // The mark rectangle as the rectangle-only operations take it (empty:
    // the whole picture).
    [[nodiscard]] qk::Rectangle MarkOrEmpty() const;
    // Marks the document changed and tells containers; repaints the pane
    // when asked.
    void NotifyChanged(bool repaintPane = true);
    // Runs `op(image, frame)` on the picture with the wait cursor on, then
    // repaints and notifies. A refused operation changes nothing and
    // counts as not done (it leaves no undo step behind).
    template <class Op> bool Run(Op&& op)
    {
        QkImage* image = Image();
        if (!image) {
            SetDone(false);
            return false;
        }
        BeginWait();
        ZimEngineFrame frame(ProgressShell());
        const bool ok = op(*image, &frame);
        EndWait();
        if (!ok) {
            SetDone(false);
            return false;
        }
        NotifyChanged();
        return true;
    }
    // The shell whose status bar shows an operation's progress.
    [[nodiscard]] qk::ZfxObjectShell* ProgressShell() const;
    static void BeginWait();
    static void EndWait();

    bool m_maskStep = false;
};

} // namespace zim
