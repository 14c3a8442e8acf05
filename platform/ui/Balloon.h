// Balloon: a short help text shown at a point on the screen until the
// pointer moves on (balloon help over a link or a symbol).
#pragma once

#include "platform/graphics/Point.h"
#include "platform/tools/String.h"

namespace qk {

class Window;

class Balloon {
public:
    // Shows `text` at `screenPixel`, over `parent` (may be null).
    static void Show(Window* parent, Point screenPixel, const String& text);
    static void Hide();
    // The text of the balloon shown last (empty after Hide); lets a host or
    // a test see what the user was shown.
    [[nodiscard]] static const String& GetShownText();
};

} // namespace qk
