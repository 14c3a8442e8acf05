// ZimNewDlg: asks for the size and colour depth of a new picture (dialog
// resource 421): width and height fields (pixels, 256 each), the colour
// depth list (entry 2 chosen), a create button and help.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>

namespace qk {
class Button;
class MetricField;
} // namespace qk

namespace zim {

class ZimNewDlg : public qk::Dialog {
public:
    // Local ids of the dialog's controls.
    enum : uint16_t { WIDTH = 1, HEIGHT = 2, DEPTH = 3, CREATE = 4, HELP = 5 };
    static constexpr int64_t DEFAULT_SIDE = 256;
    static constexpr uint16_t DEFAULT_DEPTH_ENTRY = 2;

    explicit ZimNewDlg(qk::Window* parent);

    [[nodiscard]] long GetWidth() const;
    [[nodiscard]] long GetHeight() const;
    // Bits per pixel: list entries 0, 1, 2 are 1, 4 and 8 bits, any other 24.
    [[nodiscard]] uint16_t GetColorDepth() const;
    // The same mapping, for a list position.
    [[nodiscard]] static uint16_t ColorDepthOf(uint16_t entry);

    long CreateHdl(qk::Button* button);

private:
    qk::MetricField* m_width;
    qk::MetricField* m_height;
};

} // namespace zim
