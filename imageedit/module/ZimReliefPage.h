// ZimReliefPage: where the light of the relief comes from: one of the nine
// points of a position control (item 30171; it always opens at the centre).
#pragma once

#include "platform/framework/visual/QkxRectCtl.h"
#include "platform/framework/visual/ZfxTabPage.h"

#include <memory>

namespace zim {

class ZimReliefPage : public qk::ZfxTabPage {
public:
    enum : uint16_t { GROUP = 1 };

    ZimReliefPage(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimReliefPage() override;

    static std::unique_ptr<qk::ZfxTabPage> Create(qk::Window* parent, const qk::ZfxItemSet& set);
    void Reset(const qk::ZfxItemSet& set) override;
    bool FillItemSet(qk::ZfxItemSet& set) override;
    void PointChanged(qk::Window* window, qk::RECT_POINT point);

    [[nodiscard]] qk::QkxRectCtl& GetPositionCtl() const { return *m_position; }

private:
    std::unique_ptr<qk::QkxRectCtl> m_position;
};

} // namespace zim
