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
        : nId(id), pMgr(mgr), nType(type)
    {
    }

    [[nodiscard]] uint32_t GetId() const { return nId; }
    // The manager the id belongs to; nullptr means the application's default.
    [[nodiscard]] ResMgr* GetResMgr() const { return pMgr; }
    void SetResMgr(ResMgr* mgr) { pMgr = mgr; }
    [[nodiscard]] uint16_t GetRT() const { return nType; }
    void SetRT(uint16_t type) { nType = type; }

private:
    uint32_t nId;
    ResMgr* pMgr; // borrowed
    uint16_t nType;
};

} // namespace qk
