// ZimFuDraw: nothing beyond the base yet.
#include "imageedit/module/ZimFuDraw.h"

namespace zim {

ZimFuDraw::~ZimFuDraw() = default;

void ZimFuDraw::ForcePointer() {}

} // namespace zim
