// The progress indicator of one running operation; destroyed (and the
// indicator closed) when the operation returns.
#pragma once

#include "imageedit/engine/ZimProgress.h"
#include "imageedit/engine/ZimViewFrame.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zim {

class ZimOpFrame {
public:
    ZimOpFrame() = default;
    // Shows the progress with the text of resource id textId and the given range.
    ZimOpFrame(ZimViewFrame* frame, uint16_t textId, uint32_t range);
    // Shows the progress with a literal text.
    ZimOpFrame(ZimViewFrame* frame, const std::string& text, uint32_t range);

    void State(uint32_t state)
    {
        if (m_progress)
            m_progress->SetState(state, 0);
    }
    // Pattern of "every fourth row": the state value after row i when i % 4 == 0.
    void RowState(uint32_t i, uint32_t value)
    {
        if (i % 4 == 0)
            State(value);
    }
    [[nodiscard]] ZimProgress* Progress() const { return m_progress.get(); }
    void Close() { m_progress.reset(); }

private:
    std::unique_ptr<ZimProgress> m_progress;
};

} // namespace zim
