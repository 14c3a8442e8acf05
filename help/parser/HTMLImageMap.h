// HTMLImageMap: a client-side image map read from a topic (MAP and AREA):
// a name and its hot spots, relative to the image's top-left corner.
#pragma once

#include "help/parser/HelpGraphic.h"
#include "platform/tools/String.h"

namespace qk {

struct HTMLImageMap {
    explicit HTMLImageMap(const String& name) : aName(name) {}
    ~HTMLImageMap() { aHotSpots.Reset(); }

    String aName;
    HyperList aHotSpots;
};

} // namespace qk
