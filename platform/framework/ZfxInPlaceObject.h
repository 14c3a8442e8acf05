// ZfxInPlaceObject: a document that other documents embed: its visible area
// per aspect, its in-place activation, drawing for a container, its class
// and registry information, and the advice it sends to containers.
#pragma once

#include "platform/framework/QkAdvise.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/graphics/Rectangle.h"

#include <cstdint>

namespace qk {

class OutputDevice;
class JobSetup;

// Aspects (bits) of an embedded object.
inline constexpr uint16_t ASPECT_CONTENT = 1;
inline constexpr uint16_t ASPECT_THUMBNAIL = 2;
inline constexpr uint16_t ASPECT_ICON = 4;
inline constexpr uint16_t ASPECT_DOCPRINT = 8;
inline constexpr uint16_t ASPECT_ALL = 0x3F;

// What a document type records in the system's type registry.
struct QkRegInfo {
    String aTypeName;
    uint16_t nMajorVersion = 0;
    uint16_t nMinorVersion = 0;
    String aDescription;
    uint16_t nIconIndex = 0;
};

class ZfxInPlaceObject : public ZfxObjectShell {
public:
    ZfxInPlaceObject() = default;
    ZFX_DECL_TYPE()

    // The visible area (1/100 mm) of the content aspect; other aspects share it.
    virtual void SetVisArea(const Rectangle& area);
    [[nodiscard]] Rectangle GetVisArea(uint16_t aspect = ASPECT_CONTENT) const;

    virtual void InPlaceActivate(bool active);
    [[nodiscard]] bool IsInPlaceActive() const { return m_inPlaceActive; }
    // Leaves in-place editing (Escape in a view); nothing when not active.
    void DoInPlaceDeactivate();

    // Draws the object for a container; the base draws nothing.
    virtual void Draw(OutputDevice* device, const JobSetup* setup, uint16_t aspect);
    // The base fills the type name from the factory.
    virtual void FillRegInfo(QkRegInfo* info) const;

    [[nodiscard]] QkAdvise& GetAdvise() { return m_advise; }

private:
    Rectangle m_visArea;
    QkAdvise m_advise;
    bool m_inPlaceActive = false;
};

} // namespace qk
