// HMImpl: the binding to the linguistic engine libhm364.so: the library, its
// fifteen entry-point slots, the conversion buffer, and the calling rule every
// engine call follows (load on first need; a missing entry answers 8 or is
// skipped).
#pragma once

#include "platform/hm364/HmAbi.h"
#include "platform/tools/Library.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qk {

class HMImpl {
public:
    // Conversion buffer: 64 characters take at most 4 UTF-8 bytes each on
    // either side (a longer normal form is cut at a whole character).
    static constexpr size_t CONVERT_BUFFER_SIZE = 4 * hm::HM_WORD_MAX + 1;

    HMImpl();
    HMImpl(const HMImpl&) = delete;
    HMImpl& operator=(const HMImpl&) = delete;
    ~HMImpl();

    // Loads the engine once; true when it is loaded. A failed load leaves every
    // slot null and is retried at the next call.
    bool LoadDll();
    [[nodiscard]] bool IsLoaded() const { return m_library != nullptr; }
    // The slot's address (null when the entry is missing); loads first.
    [[nodiscard]] void* GetSlot(int slot);

    // The calling rule, one function per entry point: 8 (HM_ERROR) when the
    // entry is missing; the result is the low 16 bits, signed.
    int16_t ICspl(const char* word, void* block)
    {
        // Called for every word: the loaded slot is read without GetSlot.
        auto fn = reinterpret_cast<hm::ICsplFn>(m_library ? m_slots[hm::HM_SLOT_ICSPL]
                                                          : GetSlot(hm::HM_SLOT_ICSPL));
        return fn ? static_cast<int16_t>(fn(word, block)) : hm::HM_ERROR;
    }
    int16_t IPusr(const char* word, int16_t length, uint8_t language, void* block);
    // Skipped (the text stays as it is) when the entry is missing.
    void IPstrip(char* word, uint32_t* markerBits, char marker);
    void IPinsert(char* word, const uint32_t* markerBits, char marker);
    // `destination` holds `destinationSize` bytes; false when skipped.
    bool SLfchcnv(const char* source, uint16_t length, char* destination, uint16_t direction,
                  uint16_t destinationSize);
    int16_t REmemory(void** handleField, void* owner, uint16_t recordClass, uint16_t operation);
    int16_t RECall(int slot, void* record, uint16_t kind, uint16_t operation);

    // The engine form of the platform's marker character U+00FF (converted
    // once per load; 0xFF without the conversion entry).
    [[nodiscard]] char GetEngineMarker() { return m_marker != '\0' ? m_marker : askEngineMarker(); }

    // The buffer Convert writes into (CONVERT_BUFFER_SIZE bytes).
    [[nodiscard]] char* GetConvertBuffer() { return m_buffer.data(); }

private:
    char askEngineMarker();

    std::unique_ptr<Library> m_library; // null until the first successful load
    std::array<void*, hm::HM_SLOT_COUNT> m_slots{};
    std::array<char, CONVERT_BUFFER_SIZE> m_buffer{};
    char m_marker = '\0'; // GetEngineMarker's answer; '\0' until asked after a load
};

} // namespace qk
