// ZimDrawViewShell_Temp: what a direct relief or poster command needs when
// the engine's completion event arrives: a copy of the request, the size
// before, the depth class to set, the undo text and the engine's result.
// It owns itself from the engine call until its handler has run. The view
// shell and the picture are held weakly: when the view closed or the
// picture was replaced meanwhile, the handler only lowers the wait count.
#pragma once

#include "imageedit/engine/QkImageBase.h"

#include "platform/framework/ZfxRequest.h"
#include "platform/graphics/Size.h"

#include <cstdint>
#include <memory>

namespace zim {

class QkImage;
class ZimDrawDocument;
class ZimDrawViewShell;

class ZimDrawViewShell_Temp {
public:
    ZimDrawViewShell_Temp(const qk::ZfxRequest& request, qk::Size oldSize,
                          ZimDrawViewShell* viewShell, ZimDrawDocument* doc, ZimDepthType depth,
                          uint16_t undoTextId);

    // The link the engine posts: calls EndHdl, which deletes the record.
    [[nodiscard]] qk::Link MakeLink();
    void SetResult(uint8_t result) { m_result = result; }

    long EndHdl(void* data);
    static long LinkStubEndHdl(void* instance, void* data);

private:
    qk::ZfxRequest m_request;
    qk::Size m_oldSize;
    QkImage* m_image; // identity only: used after the generation check
    ZimDrawViewShell* m_viewShell;
    ZimDepthType m_depth;
    uint16_t m_undoTextId;
    uint8_t m_result = 0;
    std::weak_ptr<bool> m_viewAlive;
    ZimDrawDocument* m_doc;
    uint64_t m_generation;
};

} // namespace zim
