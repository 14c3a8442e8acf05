// HelpSwitch: a named value of a help document that the topics' conditional
// sections test; HelpSwitches keeps them in file order.
#pragma once

#include "platform/tools/String.h"

#include <memory>
#include <vector>

namespace qk {

struct HelpSwitch {
    HelpSwitch(const String& name, const String& value) : aName(name), aValue(value) {}

    String aName;
    String aValue;
};

using HelpSwitches = std::vector<std::unique_ptr<HelpSwitch>>;

} // namespace qk
