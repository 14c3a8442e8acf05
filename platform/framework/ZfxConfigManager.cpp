// ZfxConfigManager: hex records in the ini manager's "ConfigItems" group.
#include "platform/framework/ZfxConfigManager.h"

#include "platform/framework/ZfxConfigItem.h"
#include "platform/framework/ZfxIniManager.h"

#include <algorithm>

namespace qk {

namespace {

constexpr std::string_view GROUP = "ConfigItems";

// Accepts either case, though WriteRecord emits only upper case; -1 marks a character that is not
// hex.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void ZfxConfigManager::Register(ZfxConfigItem& item)
{
    // Registering an item twice keeps a single entry, so SaveConfiguration stores it once.
    if (std::find(m_items.begin(), m_items.end(), &item) == m_items.end())
        m_items.push_back(&item);
}

void ZfxConfigManager::Unregister(ZfxConfigItem& item)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), &item), m_items.end());
}

std::optional<std::vector<uint8_t>> ZfxConfigManager::ReadRecord(uint16_t id) const
{
    if (!m_ini)
        return std::nullopt;
    const String hex = m_ini->ReadKey(GROUP, std::to_string(id));
    // Rejects an empty value, an odd length or more than MAX_RECORD bytes before decoding; e.g.
    // "0A1F" passes and gives two bytes.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() / 2 > MAX_RECORD)
        return std::nullopt;
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Byte i comes from characters 2i (the high nibble) and 2i+1 (the low nibble); "1F" gives
        // 1<<4|15 = 31.
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        // One bad digit anywhere voids the whole record.
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[i] = uint8_t(hi << 4 | lo);
    }
    return bytes;
}

bool ZfxConfigManager::WriteRecord(uint16_t id, const std::vector<uint8_t>& bytes)
{
    if (!m_ini || bytes.size() > MAX_RECORD)
        return false;
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    String hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        hex += DIGITS[b >> 4];
        hex += DIGITS[b & 15];
    }
    return m_ini->WriteKey(GROUP, std::to_string(id), hex);
}

bool ZfxConfigManager::RemoveRecord(uint16_t id)
{
    // Writes an empty value, which ReadRecord treats as no record.
    return m_ini && m_ini->WriteKey(GROUP, std::to_string(id), "");
}

bool ZfxConfigManager::SaveConfiguration()
{
    // The results of StoreConfig are not checked; only the flush decides the return value.
    for (ZfxConfigItem* item : m_items)
        item->StoreConfig();
    return m_ini && m_ini->Flush();
}

} // namespace qk
