// ZfxConfigManager: the stored records of the configuration items, kept in
// the application's ini manager.
//
// Form: group "ConfigItems", key "<id>" (decimal), value the record's bytes
// as upper-case hexadecimal ("0100E8030000..."). A value that is not whole
// hex pairs, or longer than MAX_RECORD bytes, counts as no record.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qk {

class ZfxConfigItem;
class ZfxIniManager;

class ZfxConfigManager {
public:
    static constexpr size_t MAX_RECORD = 64 * 1024;

    // Records live in `ini` (borrowed; may be null: nothing is kept).
    explicit ZfxConfigManager(ZfxIniManager* ini) : m_ini(ini) {}
    void SetIniManager(ZfxIniManager* ini) { m_ini = ini; }

    void Register(ZfxConfigItem& item);
    void Unregister(ZfxConfigItem& item);
    [[nodiscard]] const std::vector<ZfxConfigItem*>& GetItems() const { return m_items; }

    [[nodiscard]] std::optional<std::vector<uint8_t>> ReadRecord(uint16_t id) const;
    bool WriteRecord(uint16_t id, const std::vector<uint8_t>& bytes);
    bool RemoveRecord(uint16_t id);

    // Stores every registered item (non-default ones write their record,
    // default ones drop it) and writes the file; false when it could not be
    // written.
    bool SaveConfiguration();

private:
    ZfxIniManager* m_ini;
    std::vector<ZfxConfigItem*> m_items; // borrowed; items unregister when they die
};

} // namespace qk
