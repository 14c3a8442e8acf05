// ZimRotatePage: the free rotation: the angle in hundredths of a degree
// (item 30152), the direction left or right (30153), and a position
// control whose outer points stand for the multiples of 45 degrees (the
// middle right point for 0). Picking a point sets the angle; typing an
// angle moves the point (the centre for any other angle).
#pragma once

#include "platform/framework/visual/QkxRectCtl.h"
#include "platform/framework/visual/ZfxTabPage.h"

#include <cstdint>
#include <memory>

namespace qk {
class MetricField;
}

namespace zim {

class ZimRotatePage : public qk::ZfxTabPage {
public:
    enum : uint16_t { ANGLE = 1, LEFT = 2, RIGHT = 3, POSITION_GROUP = 4, ANGLE_TEXT = 5 };

    ZimRotatePage(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimRotatePage() override;

    static std::unique_ptr<qk::ZfxTabPage> Create(qk::Window* parent, const qk::ZfxItemSet& set);
    void Reset(const qk::ZfxItemSet& set) override;
    bool FillItemSet(qk::ZfxItemSet& set) override;
    void PointChanged(qk::Window* window, qk::RECT_POINT point);
    long ModifiedHdl(void* field);

    // The angle a point stands for (-1: none, the centre), and back.
    [[nodiscard]] static int32_t AngleOfPoint(qk::RECT_POINT point);
    [[nodiscard]] static qk::RECT_POINT PointOfAngle(int64_t angle);

    [[nodiscard]] qk::QkxRectCtl& GetPositionCtl() const { return *m_position; }
    [[nodiscard]] qk::MetricField& GetAngleField() const { return *m_angle; }

private:
    qk::MetricField* m_angle = nullptr;
    std::unique_ptr<qk::QkxRectCtl> m_position;
};

} // namespace zim
