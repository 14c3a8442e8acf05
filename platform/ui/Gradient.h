// Gradient: a colour run drawn over a rectangle (background of a window).
#pragma once

#include "platform/graphics/Color.h"

namespace qk {

enum GradientStyle : int { GRADIENT_LINEAR = 0, GRADIENT_AXIAL = 1 };

class Gradient {
public:
    Gradient() = default;
    Gradient(GradientStyle style, Color start, Color end) : style_(style), start_(start), end_(end)
    {
    }

    [[nodiscard]] GradientStyle GetStyle() const { return style_; }
    [[nodiscard]] Color GetStartColor() const { return start_; }
    [[nodiscard]] Color GetEndColor() const { return end_; }
    // Angle in tenths of a degree, counter-clockwise; 0 runs from top (start)
    // to bottom (end), 900 from left to right.
    [[nodiscard]] int GetAngle() const { return angle_; }
    void SetAngle(int tenths) { angle_ = tenths; }
    // Border in percent of the run that stays in the start colour (0..100).
    [[nodiscard]] int GetBorder() const { return border_; }
    void SetBorder(int percent) { border_ = percent < 0 ? 0 : percent > 100 ? 100 : percent; }

private:
    GradientStyle style_ = GRADIENT_LINEAR;
    Color start_ = COL_BLACK;
    Color end_ = COL_WHITE;
    int angle_ = 0;
    int border_ = 0;
};

} // namespace qk
