// ZfxConfigItem: a record of settings a component keeps across sessions
// (effect defaults, options), stored by id in the application's
// configuration.
//
// Default mode: an item in default mode holds its built-in values and keeps
// no stored record (SaveConfiguration drops one); switching to non-default
// mode makes StoreConfig and SaveConfiguration write it.
#pragma once

#include <cstdint>

namespace qk {

class QkStream;

class ZfxConfigItem {
public:
    // Registers with the application's configuration manager (if any).
    explicit ZfxConfigItem(uint16_t id);
    virtual ~ZfxConfigItem();
    ZfxConfigItem(const ZfxConfigItem&) = delete;
    ZfxConfigItem& operator=(const ZfxConfigItem&) = delete;

    [[nodiscard]] uint16_t GetId() const { return m_id; }

    // Reads the record (stream in the configuration's byte order,
    // little-endian); 0 on success, else an error (the stream's, or one of
    // the item's own).
    virtual int Load(QkStream& stream) = 0;
    virtual int Store(QkStream& stream) = 0;
    // Takes the built-in values; the base switches to default mode.
    virtual void UseDefault();

    // Loads the stored record; without one, or when Load fails, UseDefault.
    // True when the stored record was taken.
    bool Initialize();
    // Writes the record into the configuration now (the file follows with
    // SaveConfiguration); in default mode the stored record is removed.
    bool StoreConfig();

    void SetDefault(bool on) { m_default = on; }
    [[nodiscard]] bool IsDefault() const { return m_default; }

private:
    uint16_t m_id;
    bool m_default = true;
};

} // namespace qk
