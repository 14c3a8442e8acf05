// GraphicFilter: the graphic import of the platform. Reads a picture from a
// stream, telling its format from the data (PNG, GIF, JPEG, BMP and what
// else the installed image plug-ins read).
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

// Results of ImportGraphic.
enum GraphicFilterError : uint16_t {
    GRFILTER_OK = 0,
    GRFILTER_OPENERROR = 1,   // the stream could not be read
    GRFILTER_FORMATERROR = 2, // not a picture this filter reads, or damaged
    GRFILTER_TOOBIG = 3,      // larger than MAX_INPUT_SIZE
};

class GraphicFilter {
public:
    // Largest encoded picture read; the decoded size is bounded by Qt's
    // allocation limit.
    static constexpr size_t MAX_INPUT_SIZE = 64u << 20;

    // Kept for callers that configure filters; our import needs neither.
    void SetConfigPath(const String& path) { m_configPath = path; }
    void SetFilterPath(const String& path) { m_filterPath = path; }
    [[nodiscard]] const String& GetConfigPath() const { return m_configPath; }
    [[nodiscard]] const String& GetFilterPath() const { return m_filterPath; }

    // Reads the rest of `stream` into `graphic`. On failure the graphic is
    // empty and the result tells why.
    GraphicFilterError ImportGraphic(Graphic& graphic, QkStream& stream);

private:
    String m_configPath;
    String m_filterPath;
};

} // namespace qk
