// ZimWindow: one pane of an image view. It shows part of the picture at a
// zoom of 10 % to 1600 % (the map mode's scale; its unit stays the pixel,
// so logical units are picture pixels), keeps the visible area inside the
// picture or centres a picture smaller than the pane, converts pane pixels
// to picture pixels, paints the grey area around the picture and turns a
// drag near an edge into scrolling. Painting goes to the owner's view,
// input to the owning view shell.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/graphics/Size.h"
#include "platform/ui/Window.h"

class QImage;

namespace zim {

class ZimViewShell;

class ZimWindow : public qk::Window {
public:
    static constexpr long ZOOM_MIN = 10;
    static constexpr long ZOOM_MAX = 1600;
    static constexpr uint32_t HELP_ID = 0xF530;

    explicit ZimWindow(qk::Window* parent);
    ~ZimWindow() override;

    void SetOwner(ZimViewShell* owner) { m_owner = owner; }
    [[nodiscard]] ZimViewShell* GetOwner() const { return m_owner; }
    void SetLimitView(bool limit) { m_limitView = limit; }
    [[nodiscard]] bool IsLimitView() const { return m_limitView; }

    void SetWinViewPos(qk::Point pos) { m_viewPos = pos; }
    [[nodiscard]] qk::Point GetWinViewPos() const { return m_viewPos; }
    void SetViewOrigin(qk::Point origin) { m_viewOrigin = origin; }
    [[nodiscard]] qk::Point GetViewOrigin() const { return m_viewOrigin; }
    void SetViewSize(qk::Size size) { m_viewSize = size; }
    [[nodiscard]] qk::Size GetViewSize() const { return m_viewSize; }

    // The zoom in percent the map mode shows.
    [[nodiscard]] long GetZoom() const;
    // Sets the zoom limited to 10..1600 and answers `percent` unchanged.
    long SetZoomFactor(long percent);
    // Zooms keeping the centre; 0 changes nothing.
    void SetZoom(long percent);
    // Zooms so that `rect` (picture pixels) fills the pane; the new zoom.
    long SetZoomRect(const qk::Rectangle& rect);
    // Zooms to `percent` (at most 1600) centred on `point`.
    void SetZoomPoint(qk::Point point, long percent);
    void UpdateMapOrigin();

    // Fractions of the view size.
    [[nodiscard]] double GetVisibleX() const;
    [[nodiscard]] double GetVisibleY() const;
    [[nodiscard]] double GetVisibleWidth() const;
    [[nodiscard]] double GetVisibleHeight() const;
    [[nodiscard]] double GetScrlLineWidth() const { return GetVisibleWidth() * 0.1; }
    [[nodiscard]] double GetScrlLineHeight() const { return GetVisibleHeight() * 0.1; }
    [[nodiscard]] double GetScrlPageWidth() const { return GetVisibleWidth() * 0.9; }
    [[nodiscard]] double GetScrlPageHeight() const { return GetVisibleHeight() * 0.9; }
    // Moves to the fractions; a negative one leaves that coordinate.
    void SetVisibleXY(double fx, double fy);

    // Takes zoom, map origin, view origin, view size and limit flag of `other`.
    void ShareViewArea(const ZimWindow* other);
    // A pane pixel as a picture pixel.
    [[nodiscard]] qk::Point ScreenToImage(qk::Point pixel) const;
    // Paints the grey area around a picture of `pictureSize`.
    void DrawBackground(qk::Size pictureSize);
    // Draws the part of `image` (a picture placed at 0, 0) this pane shows;
    // the cost follows the pane's area, not the picture's.
    void DrawPicture(const QImage& image);
    // Scrolls one line when `pixel` lies near an edge (drag over).
    void DropScroll(qk::Point pixel);

    void Paint(const qk::Rectangle& logicRect) override;
    void KeyInput(const qk::KeyEvent& event) override;
    void MouseButtonDown(const qk::MouseEvent& event) override;
    void MouseButtonUp(const qk::MouseEvent& event) override;
    void MouseMove(const qk::MouseEvent& event) override;
    void Resize() override;
    // A drag over the pane asks the owner (then scrolls near an edge); a
    // drop goes to the owner.
    bool QueryDrop(qk::DropEvent& event) override;
    bool Drop(const qk::DropEvent& event) override;

private:
    // The visible size in picture units.
    [[nodiscard]] qk::Size VisibleSize() const;

    qk::Point m_viewPos;
    qk::Point m_viewOrigin;
    qk::Size m_viewSize{1000, 1000};
    bool m_limitView = true;
    ZimViewShell* m_owner = nullptr; // borrowed
};

} // namespace zim
