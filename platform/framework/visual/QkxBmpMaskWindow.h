// QkxBmpMaskWindow: the colour replacer's window. Up to four source colours,
// each with a tolerance in percent and the colour that replaces it (or
// transparency), and a row that fills transparent parts with a colour. The
// pipette picks a source colour from a picture: while it is on, the host
// feeds the colour under the pointer (SetPipetteColor) and reports a click
// (PipetteClicked), which puts that colour into the next source row.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/framework/QkxColorTable.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Window.h"

#include <array>
#include <memory>

namespace qk {

class CheckBox;
class FixedText;
class ComboBox;
class MetricField;
class PushButton;

class QkxBmpMaskWindow : public Window {
public:
    static constexpr size_t ROWS = 4;
    // The slots the window runs: the pipette switch and the replacement.
    static constexpr uint16_t SID_PIPETTE = 10351;
    static constexpr uint16_t SID_EXEC = 10353;

    explicit QkxBmpMaskWindow(Window* parent);
    ~QkxBmpMaskWindow() override;

    // One source row: on, its colour, tolerance 0..99 %, and what replaces
    // matching pixels (transparent, or `replace`).
    struct Row {
        bool on = false;
        Color source = COL_BLACK;
        uint16_t tolerance = 10;
        bool toTransparent = true;
        Color replace = COL_WHITE;
    };
    void SetRow(size_t index, const Row& row);
    [[nodiscard]] Row GetRow(size_t index) const;
    // Transparent parts filled with `color` when on.
    void SetTransparentRow(bool on, Color color);

    // The picture with the rows applied: a pixel matching the first active
    // row whose every channel lies within its tolerance takes that row's
    // replacement; transparent pixels take the fill colour when that row
    // is on. Empty when the graphic is empty.
    [[nodiscard]] Graphic Mask(const Graphic& graphic) const;
    // Whether any row is on (the replacement would change something).
    [[nodiscard]] bool IsAnyRowOn() const;

    [[nodiscard]] bool IsPipetteOn() const;
    void SetPipette(bool on);
    void SetPipetteColor(Color color);
    [[nodiscard]] Color GetPipetteColor() const { return m_pipetteColor; }
    // The pipette was clicked: its colour goes into the first row that is
    // off (the first row when all are on), the row is turned on and the
    // pipette off.
    void PipetteClicked();

    // The window lists the colours of a table in its replacement lists;
    // until it has one it asks for it.
    [[nodiscard]] bool IsColorTableRequested() const { return !m_table; }
    void SetColorTable(const QkxColorTable& table);

    [[nodiscard]] static Size GetOptimalSize();
    void Paint(const Rectangle& rect) override;

private:
    struct RowControls {
        std::unique_ptr<CheckBox> check;
        std::unique_ptr<MetricField> tolerance;
        std::unique_ptr<ComboBox> replace;
        Color source = COL_BLACK;
    };
    void FillReplaceList(ComboBox& list, bool withTransparent);
    // The colour a list selects (entry 0 is "transparent" where offered).
    [[nodiscard]] std::optional<Color> ListColor(const ComboBox& list, bool withTransparent) const;
    void SelectColor(ComboBox& list, bool withTransparent, std::optional<Color> color);
    [[nodiscard]] static Rectangle WellRect(size_t row);
    [[nodiscard]] static Rectangle PipetteWellRect();
    long PipetteHdl(void*);
    long ExecHdl(void*);
    void Run(uint16_t slot, bool withBool, bool value);

    std::unique_ptr<CheckBox> m_pipette;
    std::unique_ptr<FixedText> m_toleranceLabel;
    std::unique_ptr<FixedText> m_replaceLabel;
    std::array<RowControls, ROWS> m_rows;
    std::unique_ptr<CheckBox> m_transparentCheck;
    std::unique_ptr<ComboBox> m_transparentColor;
    std::unique_ptr<PushButton> m_exec;
    std::unique_ptr<QkxColorTable> m_table;
    Color m_pipetteColor = COL_WHITE;
};

} // namespace qk
