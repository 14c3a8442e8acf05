// DragServer: the data of the next drag (plain text, RTF as format 10,
// bitmaps) and the modal drag run from a source window.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/PointerStyle.h"

#include <Qt>

#include <cstdint>
#include <string>

class QMimeData;

namespace qk {

class Window;

// Drag actions (or-ed for the allowed set).
inline constexpr int8_t DRAG_NONE = 0;
inline constexpr int8_t DRAG_COPY = 1;
inline constexpr int8_t DRAG_MOVE = 2;
inline constexpr int8_t DRAG_LINK = 4;
inline constexpr int8_t DRAG_ALL = 0x1F;

class DragServer {
public:
    // Drops the collected data; the formats copied afterwards form one drag.
    static void Clear();
    static void CopyString(const String& text);
    // FORMAT_STRING or FORMAT_RTF (see Clipboard.h); false for other formats.
    static bool CopyData(uint32_t format, const std::string& data);
    static void CopyBitmap(const Bitmap& bmp);
    [[nodiscard]] static bool HasFormat(uint32_t format);

    // Starts a drag of the collected data from `source` (the pointer is the
    // drag pointer of the toolkit, whatever `pointer` asks for)
    // and waits (through the interaction sink) until it is dropped; answers
    // the action the target took. Without data nothing is dragged.
    static int8_t ExecuteDrag(Window& source, PointerStyle pointer, int8_t allowedActions);

    static Qt::DropActions ToQt(int8_t actions);
    static int8_t FromQt(Qt::DropAction action);
};

} // namespace qk
