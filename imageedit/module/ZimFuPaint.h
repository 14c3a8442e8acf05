// ZimFuPaint: the base of the paint tools. A tool never draws into the
// engine image directly: it keeps three devices of the picture's size, an
// unchanged copy of the picture, a layer (the copy plus the strokes) and a
// mask (white: keep the picture, black: take the layer). A flush hands
// layer and mask to the view, which merges them into the engine image.
// Line, rectangle and ellipse strokes flush when the button is released;
// pixel and airbrush strokes stay in the layer until the tool goes or an
// open stroke is concluded.
//
// The buffers remember the document's picture generation: a flush after
// the picture was replaced is dropped, never merged into another picture.
#pragma once

#include "imageedit/module/ZimFuDraw.h"

#include "platform/framework/visual/XOutputDevice.h"
#include "platform/graphics/Color.h"
#include "platform/ui/VirtualDevice.h"

#include <cstdint>
#include <memory>

namespace zim {

class ZimFuPaint : public ZimFuDraw {
public:
    // CheckPalette modes.
    static constexpr uint32_t FORE_COLOR = 1;
    static constexpr uint32_t BACK_COLOR = 2;
    static constexpr uint32_t BOTH_COLORS = 4;

    ZimFuPaint(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               const qk::ZfxRequest& request);
    ~ZimFuPaint() override;

    [[nodiscard]] bool IsPaintFunc() const override { return true; }
    [[nodiscard]] bool HoldsStroke() const override { return m_unflushed && m_layer != nullptr; }
    void Paint(const qk::Rectangle& rect, ZimWindow* window) override;
    bool MouseButtonDown(const qk::MouseEvent& event) override;
    bool MouseMove(const qk::MouseEvent& event) override;
    bool MouseButtonUp(const qk::MouseEvent& event) override;
    void Activate() override;
    void Deactivate() override;

    virtual void GetAttributes();
    virtual void PrepareOutDev(qk::XOutputDevice* device);
    virtual void DrawLineSegment(qk::OutputDevice* device, qk::Point point);
    [[nodiscard]] virtual bool NeedsBothColors() const { return false; }
    // Each answers whether the mask must get the same call.
    virtual bool InitPaint(qk::XOutputDevice* device);
    virtual bool NextPaint(qk::XOutputDevice* device);
    virtual bool EndPaint(qk::XOutputDevice* device);
    [[nodiscard]] virtual int GetToolCode() const { return 0; }

    // Builds the three devices from the picture; false when they cannot
    // take the picture's size (none is kept then).
    bool ActualizeImageBuffers();
    void ClearImageBuffers();
    // Merges the layer into the picture.
    void FlushPaintBitmap();
    bool CheckPalette(uint32_t mode);
    void InitXOut(qk::XOutputDevice* device, qk::Color line, qk::Color fill, long width,
                  bool filled);
    // Stamps the brush at every point of the line (Bresenham's method).
    void DrawLine(qk::OutputDevice* device, qk::Point from, qk::Point to);

    [[nodiscard]] bool IsKeepActive() const { return m_keepActive; }
    void SetKeepActive(bool keep) { m_keepActive = keep; }
    [[nodiscard]] bool IsStrokeInProgress() const { return m_stroke; }
    [[nodiscard]] qk::VirtualDevice* GetLayerDevice() const { return m_layer.get(); }
    [[nodiscard]] qk::VirtualDevice* GetMaskDevice() const { return m_mask.get(); }
    [[nodiscard]] qk::Color GetForeColor() const { return m_fore; }
    [[nodiscard]] qk::Color GetBackColor() const { return m_back; }
    [[nodiscard]] long GetLineWidthPixel() const { return m_lineWidth; }

protected:
    // Repaints every pane from the layer.
    void RepaintPanes();
    // Marks picture pixels the current stroke may have touched.
    void AddDirty(const qk::Rectangle& rect);
    // Restores layer and mask where the previous rubber-band shape was.
    void RestoreDirty();

    qk::Color m_fore;
    qk::Color m_back;
    qk::PointerStyle m_savedPointer = qk::POINTER_ARROW;
    qk::Rectangle m_strokeRect;
    qk::Point m_pressPoint;
    qk::Point m_prevPoint;
    qk::Point m_curPoint;
    uint64_t m_imageGeneration = 0;
    std::unique_ptr<qk::VirtualDevice> m_picture;
    std::unique_ptr<qk::VirtualDevice> m_layer;
    std::unique_ptr<qk::XOutputDevice> m_layerX;
    std::unique_ptr<qk::VirtualDevice> m_mask;
    std::unique_ptr<qk::XOutputDevice> m_maskX;
    qk::Rectangle m_dirty; // picture pixels drawn since the last restore
    long m_lineWidth = 1;
    bool m_right = false;
    bool m_stroke = false;
    bool m_flushOnRelease = false;
    bool m_unflushed = false;
    bool m_keepActive = false;
};

} // namespace zim
