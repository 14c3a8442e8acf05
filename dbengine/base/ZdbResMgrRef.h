// ZdbResMgrRef: a counted reference to the engine's resource manager (the
// texts of "zdb364<lang>.json"); the first reference opens it, the last
// closes it. The environment keeps one for its whole life, and every text
// lookup takes a short-lived one, so a lookup never outlives its manager.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ResMgr;

class QK_EXPORT ZdbResMgrRef {
public:
    ZdbResMgrRef();
    ZdbResMgrRef(const ZdbResMgrRef& other);
    ZdbResMgrRef& operator=(const ZdbResMgrRef&) = delete;
    ~ZdbResMgrRef();

    // The manager; null when no resource file of the engine can be read.
    [[nodiscard]] const ResMgr* Get() const;
    // The text of `id`; empty when there is none.
    [[nodiscard]] String GetText(uint16_t id) const;
};

} // namespace qk
