// Animation: the frames of an animated picture (an animated GIF), each with
// its place on the canvas and how long it shows.
#pragma once

#include "platform/graphics/Point.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace qk {

struct AnimationFrame {
    QImage image;     // the frame's pixels, with alpha where it has transparency
    Point pos;        // top left on the canvas, pixels
    long delayMs = 0; // how long it shows
};

class Animation {
public:
    [[nodiscard]] bool IsEmpty() const { return m_frames.empty(); }
    [[nodiscard]] size_t Count() const { return m_frames.size(); }
    [[nodiscard]] const AnimationFrame& Get(size_t i) const { return m_frames[i]; }
    void Insert(AnimationFrame frame) { m_frames.push_back(std::move(frame)); }
    // How often it plays; 0 = forever.
    [[nodiscard]] int GetLoopCount() const { return m_loops; }
    void SetLoopCount(int loops) { m_loops = loops; }

private:
    std::vector<AnimationFrame> m_frames;
    int m_loops = 0;
};

} // namespace qk
