// ZimFuPaintAir: the airbrush. Each spray sets a number of random dots of
// a round area around the pointer; a 0 ms timer keeps spraying while the
// button is held still. Layer and mask get the same dots.
#pragma once

#include "imageedit/module/ZimFuPaint.h"

#include <vector>

namespace zim {

class ZimFuPaintAir : public ZimFuPaint {
public:
    ZimFuPaintAir(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                  ZimDrawDocument* doc, const qk::ZfxRequest& request);
    ~ZimFuPaintAir() override;

    void GetAttributes() override;
    void PrepareOutDev(qk::XOutputDevice* device) override;
    bool InitPaint(qk::XOutputDevice* device) override;
    bool NextPaint(qk::XOutputDevice* device) override;
    bool EndPaint(qk::XOutputDevice* device) override;
    void Deactivate() override;
    [[nodiscard]] int GetToolCode() const override { return 5; }

    void Spray(qk::OutputDevice* device);
    long SprayHdl(qk::Timer* timer);
    // Clears `size` bytes and sets `count` random positions to 1 (seeded
    // by the time and the current point; positions may repeat).
    void GetRandomFilledArray(uint8_t* buffer, long size, long count);

    [[nodiscard]] long GetSprayWidth() const { return m_width; }
    [[nodiscard]] long GetSprayHeight() const { return m_height; }
    [[nodiscard]] long GetDotCount() const { return m_dots; }

private:
    // One spray of the pair (layer, then mask).
    bool SprayStep(qk::XOutputDevice* device);

    qk::Timer m_sprayTimer;
    long m_width = 1;
    long m_height = 1;
    std::vector<uint8_t> m_pattern;
    long m_dots = 1;
    bool m_toggle = false;
    bool m_round = false;
};

} // namespace zim
