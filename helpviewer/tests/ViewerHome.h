// ViewerHome: a private home for a viewer run in a test: config and runtime
// folders in a temporary folder, the help library's ini places forgotten,
// and the compiled manual there as demo.qkh with its document archive.
#pragma once

#include "platform/tools/testing/TempDir.h"

namespace qk::viewer {

void PrepareViewerHome(const qk::test::TempDir& dir);

} // namespace qk::viewer
