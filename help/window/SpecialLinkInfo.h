// SpecialLinkInfo: what the main help window hands its owner for a command
// link: the target topic's URL ('b' links), or the target's whole text and
// its section ('c' links, to be run by the host).
#pragma once

#include "platform/tools/String.h"

namespace qk {

struct SpecialLinkInfo {
    String aURL;
    String aText;
    String aSection; // the target's anchor, "main" without one
};

} // namespace qk
