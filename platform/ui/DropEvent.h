// DropEvent: a drag over a window or its drop: where (window pixels), the
// action proposed (DRAG_COPY, DRAG_MOVE, DRAG_LINK, see DragServer.h), the
// actions the source allows, and the data dragged. The data is borrowed from
// the toolkit for the time of the event.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/tools/String.h"
#include "platform/ui/Bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace qk {

class DropEvent {
public:
    // `defaultAction`: the user chose no action (no modifier key held), so
    // the target may change it.
    DropEvent(Point posPixel, const QMimeData* data, int8_t action, int8_t sourceOptions,
              bool defaultAction);

    [[nodiscard]] Point GetPosPixel() const { return m_pos; }
    [[nodiscard]] int8_t GetAction() const { return m_action; }
    // The action the target takes (a handler answering true sets it).
    void SetAction(int8_t action) { m_action = action; }
    [[nodiscard]] int8_t GetSourceOptions() const { return m_sourceOptions; }
    [[nodiscard]] bool IsDefaultAction() const { return m_defaultAction; }

    [[nodiscard]] const QMimeData* GetMimeData() const { return m_data; }
    // The formats dragged, in the source's order (see MimeFormats).
    [[nodiscard]] std::vector<uint32_t> GetFormats() const;
    [[nodiscard]] bool HasFormat(uint32_t format) const;
    [[nodiscard]] std::optional<std::string> GetData(uint32_t format) const;
    [[nodiscard]] Bitmap GetBitmap() const;
    [[nodiscard]] std::vector<String> GetFileNames() const;

private:
    Point m_pos;
    const QMimeData* m_data; // borrowed for the event; may be null
    int8_t m_action;
    int8_t m_sourceOptions;
    bool m_defaultAction;
};

} // namespace qk
