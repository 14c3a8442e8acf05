// ZimFuAsync: the base of relief and poster, whose engine operations
// report completion through a posted event. After the engine call the
// object owns itself; its handler ends the command from the event loop.
// It holds the view shell weakly and checks that the document still holds
// the picture the engine processed: a closed view or a replaced picture
// only lowers the wait count. A refused operation records no undo step.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

#include "imageedit/engine/QkImageBase.h"

#include "platform/graphics/Size.h"
#include "platform/tools/Link.h"

#include <memory>

namespace zim {

class ZimFuAsync : public ZimFuEffect {
public:
    ZimFuAsync(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               const qk::ZfxRequest& request);
    ~ZimFuAsync() override;

    long EndHdl(void* data);
    static long LinkStubEndHdl(void* instance, void* data);

    [[nodiscard]] const qk::Size& GetOldSize() const { return m_oldSize; }

protected:
    // Notes the picture and its size and raises the wait count; the link
    // the engine posts.
    qk::Link BeginOperation(QkImage& image);
    void SetResult(bool result) { m_result = result; }
    // The depth class after success (`marked`: there was a mark rectangle).
    [[nodiscard]] virtual ZimDepthType CompletionDepth(bool marked) const = 0;
    [[nodiscard]] virtual uint16_t UndoTextId() const = 0;

private:
    qk::Size m_oldSize{0, 0};
    QkImage* m_image = nullptr; // identity only, checked before use
    uint64_t m_generation = 0;
    std::weak_ptr<bool> m_viewAlive;
    bool m_result = false;
};

} // namespace zim
