// DicListElem: one known user dictionary of a LinguBase: its file name in the
// dictionary directory, its state and, while it is open, the Dictionary.
#pragma once

#include "lingu/Dictionary.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

inline constexpr uint8_t DICELEM_NEGATIVE = 0x80;
inline constexpr uint8_t DICELEM_ACTIVE = 0x40;

class DicListElem {
public:
    DicListElem(const String& name, uint16_t language, uint16_t count, uint8_t negative,
                uint8_t active, std::unique_ptr<Dictionary> dictionary)
        : m_name(name), m_dictionary(std::move(dictionary)), m_language(language), m_count(count),
          m_flags(static_cast<uint8_t>((negative ? DICELEM_NEGATIVE : 0) |
                                       (active ? DICELEM_ACTIVE : 0)))
    {
    }

    [[nodiscard]] const String& GetName() const { return m_name; }
    [[nodiscard]] Dictionary* GetDictionary() const { return m_dictionary.get(); }
    void SetDictionary(std::unique_ptr<Dictionary> d) { m_dictionary = std::move(d); }
    // Closes the dictionary (without saving) and answers it.
    std::unique_ptr<Dictionary> TakeDictionary() { return std::move(m_dictionary); }
    [[nodiscard]] uint16_t GetLanguage() const { return m_language; }
    void SetLanguage(uint16_t language) { m_language = language; }
    [[nodiscard]] uint16_t GetCount() const { return m_count; }
    void SetCount(uint16_t count) { m_count = count; }
    [[nodiscard]] bool IsNegative() const { return m_flags & DICELEM_NEGATIVE; }
    [[nodiscard]] bool IsActive() const { return m_flags & DICELEM_ACTIVE; }
    void SetActive(bool active)
    {
        m_flags =
            static_cast<uint8_t>(active ? m_flags | DICELEM_ACTIVE : m_flags & ~DICELEM_ACTIVE);
    }

private:
    String m_name;
    std::unique_ptr<Dictionary> m_dictionary; // null while not open
    uint16_t m_language;
    uint16_t m_count;
    uint8_t m_flags;
};

} // namespace qk
