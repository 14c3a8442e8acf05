// QtEventMap: translation between Qt's keys, buttons and cursors and the
// platform's key codes, mouse buttons and pointer styles.
#pragma once

#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/PointerStyle.h"

#include <Qt>

class QKeyEvent;
class QMouseEvent;

namespace qk {

class QtEventMap {
public:
    // The platform key code of a Qt key (0 when it has none).
    [[nodiscard]] static uint16_t KeyCodeFromQt(int qtKey);
    // The Qt key of a platform key code (Qt::Key_unknown when none).
    [[nodiscard]] static int QtKeyFromCode(uint16_t code);
    [[nodiscard]] static uint16_t ModifiersFromQt(Qt::KeyboardModifiers m);
    [[nodiscard]] static Qt::KeyboardModifiers QtModifiers(uint16_t modifiers);
    [[nodiscard]] static KeyEvent FromQt(const QKeyEvent& e);
    [[nodiscard]] static uint16_t ButtonsFromQt(Qt::MouseButtons b);
    [[nodiscard]] static MouseEvent FromQt(const QMouseEvent& e, uint16_t clicks);
    [[nodiscard]] static Qt::CursorShape CursorFor(PointerStyle style);
};

} // namespace qk
