// ProgressBar: shows how far a long operation has come, 0 to 100 percent.
#pragma once

#include "platform/ui/Control.h"

class QProgressBar;

namespace qk {

class ProgressBar : public Control {
public:
    explicit ProgressBar(Window* parent, WinBits style = 0);
    // Values outside 0..100 are taken as the nearest end.
    void SetValue(uint16_t percent);
    [[nodiscard]] uint16_t GetValue() const;

private:
    QProgressBar* Native() const;
};

} // namespace qk
