// KeyCode: a key with its modifiers, and the standard key functions.
#pragma once

#include "platform/ui/KeyCodes.h"

namespace qk {

class KeyCode {
public:
    constexpr KeyCode() = default;
    constexpr explicit KeyCode(uint16_t fullCode) : m_code(fullCode) {}
    constexpr KeyCode(uint16_t code, uint16_t modifiers)
        : m_code(uint16_t((code & KEY_CODE) | (modifiers & KEY_MODTYPE)))
    {
    }
    // The key combination that stands for a key function (Ctrl+C for copy ...).
    explicit KeyCode(KeyFuncType func);

    [[nodiscard]] constexpr uint16_t GetFullCode() const { return m_code; }
    [[nodiscard]] constexpr uint16_t GetCode() const { return m_code & KEY_CODE; }
    [[nodiscard]] constexpr uint16_t GetModifier() const { return m_code & KEY_MODTYPE; }
    [[nodiscard]] constexpr bool IsShift() const { return m_code & KEY_SHIFT; }
    [[nodiscard]] constexpr bool IsMod1() const { return m_code & KEY_MOD1; }
    [[nodiscard]] constexpr bool IsMod2() const { return m_code & KEY_MOD2; }
    // The key function this combination triggers, or KEYFUNC_DONTKNOW.
    [[nodiscard]] KeyFuncType GetFunction() const;
    constexpr bool operator==(const KeyCode&) const = default;

private:
    uint16_t m_code = 0;
};

} // namespace qk
