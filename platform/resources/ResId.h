// ResId: the numeric id of a resource, optionally bound to the manager that
// holds it.
#pragma once

#include <cstdint>

namespace qk {

class ResMgr;

// The resource type marker of ids that name no particular type; the kind of
// resource follows from how the id is used.
inline constexpr uint16_t RSC_NOTYPE = 256;

class ResId {
public:
    explicit ResId(uint32_t id, ResMgr* mgr = nullptr, uint16_t type = RSC_NOTYPE)
        : m_id(id), m_mgr(mgr), m_type(type)
    {
    }

    [[nodiscard]] uint32_t GetId() const { return m_id; }
    // The manager the id belongs to; nullptr means the application's default.
    [[nodiscard]] ResMgr* GetResMgr() const { return m_mgr; }
    void SetResMgr(ResMgr* mgr) { m_mgr = mgr; }
    [[nodiscard]] uint16_t GetRT() const { return m_type; }
    void SetRT(uint16_t type) { m_type = type; }

private:
    uint32_t m_id;
    ResMgr* m_mgr; // borrowed
    uint16_t m_type;
};

} // namespace qk
