// Gradient: a colour run drawn over a rectangle (background of a window).
#pragma once

#include "platform/graphics/Color.h"

namespace qk {

enum GradientStyle : int { GRADIENT_LINEAR = 0, GRADIENT_AXIAL = 1 };

class Gradient {
public:
    Gradient() = default;
    Gradient(GradientStyle style, Color start, Color end)
        : m_style(style), m_start(start), m_end(end)
    {
    }

    [[nodiscard]] GradientStyle GetStyle() const { return m_style; }
    [[nodiscard]] Color GetStartColor() const { return m_start; }
    [[nodiscard]] Color GetEndColor() const { return m_end; }
    // Angle in tenths of a degree, counter-clockwise; 0 runs from top (start)
    // to bottom (end), 900 from left to right.
    [[nodiscard]] int GetAngle() const { return m_angle; }
    void SetAngle(int tenths) { m_angle = tenths; }
    // Border in percent of the run that stays in the start colour (0..100).
    [[nodiscard]] int GetBorder() const { return m_border; }
    void SetBorder(int percent) { m_border = percent < 0 ? 0 : percent > 100 ? 100 : percent; }

private:
    GradientStyle m_style = GRADIENT_LINEAR;
    Color m_start = COL_BLACK;
    Color m_end = COL_WHITE;
    int m_angle = 0;
    int m_border = 0;
};

} // namespace qk
