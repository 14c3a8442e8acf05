// ToyConfig: the toy module's settings record (configuration item 7000).
//
// Record (little-endian): u16 version (1), i32 level, String label (u16
// length, bytes). A record of another version is refused (Load answers 1).
#pragma once

#include "platform/framework/ZfxConfigItem.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace toy {

class ToyConfig : public qk::ZfxConfigItem {
public:
    static constexpr int32_t DEFAULT_LEVEL = 5;

    ToyConfig();
    int Load(qk::QkStream& stream) override;
    int Store(qk::QkStream& stream) override;
    void UseDefault() override;

    int32_t level = DEFAULT_LEVEL;
    qk::String label{"toy"};
};

} // namespace toy
