// ZimPrintOptPage: the print options: a resolution (75 to 1200 dpi), a
// size typed in millimetres or the page's size, the ratio kept while
// typing, and one of nine positions on the page. Items 30203 (position),
// 30204/30205 (print size, mm), 30206/30207 (page size, mm) and 30208
// (resolution; 0 typed size, 9999 fit to page).
#pragma once

#include "platform/framework/visual/QkxRectCtl.h"
#include "platform/framework/visual/ZfxTabPage.h"
#include "platform/graphics/Size.h"

#include <cstdint>
#include <memory>

namespace qk {
class Button;
class CheckBox;
class ListBox;
class MetricField;
} // namespace qk

namespace zim {

class ZimPrintOptPage : public qk::ZfxTabPage {
public:
    // Local ids of the layout (resource 420).
    enum : uint16_t {
        RESOLUTION = 1,
        WIDTH_TEXT = 2,
        WIDTH = 3,
        HEIGHT_TEXT = 4,
        HEIGHT = 5,
        KEEP_RATIO = 6,
        POSITION_GROUP = 7,
        SIZE_GROUP = 8
    };
    static constexpr uint16_t RES_TYPED = 0;
    static constexpr uint16_t RES_FIT = 9999;

    ZimPrintOptPage(qk::Window* parent, const qk::ZfxItemSet& set, qk::Size pictureSize);
    ~ZimPrintOptPage() override;

    static std::unique_ptr<qk::ZfxTabPage> Create(qk::Window* parent, const qk::ZfxItemSet& set);
    void Reset(const qk::ZfxItemSet& set) override;
    bool FillItemSet(qk::ZfxItemSet& set) override;

    long ClickScaleHdl(qk::Button* button);
    long ChangeWidthHdl(qk::MetricField* field);
    long ChangeHeightHdl(qk::MetricField* field);
    long ChangeMeasureHdl(qk::ListBox* list);

    [[nodiscard]] qk::ListBox& GetResolutionList() const { return *m_list; }
    [[nodiscard]] qk::MetricField& GetWidthField() const { return *m_width; }
    [[nodiscard]] qk::MetricField& GetHeightField() const { return *m_height; }
    [[nodiscard]] qk::CheckBox& GetKeepRatio() const { return *m_keepRatio; }
    [[nodiscard]] qk::QkxRectCtl& GetPositionCtl() const { return *m_position; }
    [[nodiscard]] uint16_t GetResolution() const { return m_resolution; }
    [[nodiscard]] double GetRatio() const { return m_ratio; }

private:
    void EnableSize(bool enable);
    void EnablePosition(bool enable);
    // Sets a field without running its change handler.
    void SetField(qk::MetricField& field, int64_t mm);

    qk::ListBox* m_list = nullptr;
    qk::MetricField* m_width = nullptr;
    qk::MetricField* m_height = nullptr;
    qk::CheckBox* m_keepRatio = nullptr;
    std::unique_ptr<qk::QkxRectCtl> m_position;
    qk::Size m_pictureSize;
    bool m_widthEditedLast = true;
    bool m_settingField = false;
    double m_ratio = 1.0;
    qk::Size m_pageSize;
    uint16_t m_resolution = 75;
};

} // namespace zim
