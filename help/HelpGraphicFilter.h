// The graphic import filter of help pages, set up with the suite's filter
// folder.
#pragma once

#include "platform/tools/Export.h"

#include <memory>

namespace qk {

class GraphicFilter;

// A new filter whose configuration path is <modules path>/install.ini and
// whose filter path is <modules path>/filter. The modules path comes from
// the host's ini manager (key 29), else from the suite ini's
// [Directories-UNIX] Modules-Path, where "$(inst)" (any case) stands for
// the program's folder.
QK_EXPORT std::unique_ptr<GraphicFilter> CreateGraphicFilter();

} // namespace qk
