// HelpLink, HyperList and HelpGraphic: hot spots of a laid-out topic or an
// image map, and an image with its hot spots.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/graphics/Size.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class QK_EXPORT HelpLink {
public:
    // Flag bits. X_FINAL: the x is final (the layout's alignment shift
    // leaves it); IMAGE_MAP_SPOT: a hot spot of an image map, which keeps its
    // offset inside the image; TO_END_MARKER: a popup target is shown only
    // up to the end marker.
    static constexpr uint8_t FLAG_X_FINAL = 1;
    static constexpr uint8_t FLAG_IMAGE_MAP_SPOT = 2;
    static constexpr uint8_t FLAG_TO_END_MARKER = 4;

    HelpLink(char kind, uint32_t topicId, const Size& size, long x, long y, uint8_t flags)
        : aSize(size), nTopicId(topicId), nX(x), nY(y), nFlags(flags), cKind(kind)
    {
    }
    HelpLink(const HelpLink&) = default;
    virtual ~HelpLink();

    // Every kind but the command links 'b' and 'c' runs; those run only
    // while no command blocker (see SetCommandBlocker) says no.
    [[nodiscard]] bool IsCommandExecutable() const;
    // The window layer installs the test for "modal mode or a busy document
    // window"; null (the default) blocks nothing.
    static void SetCommandBlocker(bool (*isBlocked)());

    String aTarget; // anchor name of a hot spot that jumps to an anchor
    Size aSize;
    uint32_t nTopicId;
    long nX; // top-left corner
    long nY;
    uint8_t nFlags;
    char cKind; // a link kind
};

class QK_EXPORT HyperList {
public:
    [[nodiscard]] size_t Count() const { return m_links.size(); }
    [[nodiscard]] HelpLink* GetObject(size_t pos) const { return m_links[pos].get(); }
    void Insert(std::unique_ptr<HelpLink> link) { m_links.push_back(std::move(link)); }
    // The first hot spot, in list order, whose rectangle holds the point;
    // right and bottom edges included. Null when none does.
    [[nodiscard]] HelpLink* FindLink(long x, long y) const;
    void Reset();

    uint32_t nCorrected = 0; // kept by the layout while it shifts hot spots

private:
    std::vector<std::unique_ptr<HelpLink>> m_links;
};

class QK_EXPORT HelpGraphic {
public:
    explicit HelpGraphic(const Graphic& graphic) : aGraphic(graphic) {}
    // Copies the picture and every hot spot, in order.
    HelpGraphic(const HelpGraphic& other);
    HelpGraphic& operator=(const HelpGraphic&) = delete;
    ~HelpGraphic() { aHotSpots.Reset(); }

    Graphic aGraphic;
    HyperList aHotSpots; // relative to the image's top-left corner
};

} // namespace qk
