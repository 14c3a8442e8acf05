// ZimResId: the id of a resource in the image editor module's resource file
// ("zim"), bound to the resource manager of the module in app-data slot 33.
#pragma once

#include "platform/resources/ResId.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace zim {

class ZimResId : public qk::ResId {
public:
    // Without a module in slot 33 the id is bound to no manager and every
    // text of it is empty.
    explicit ZimResId(uint16_t id);

    // The string resource of the id ("" when there is none).
    [[nodiscard]] qk::String GetString() const;
};

} // namespace zim
