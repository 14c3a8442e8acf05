// The platform's picture types under the names the engine's interface uses.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapColor.h"
#include "platform/graphics/BitmapReadAccess.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/graphics/Size.h"
#include "platform/tools/Link.h"

namespace zim {

using qk::Color;
using qk::Link;
using qk::Point;
using qk::Rectangle;
using qk::Size;
using qk::graphics::Bitmap;
using qk::graphics::BitmapColor;
using qk::graphics::BitmapReadAccess;

} // namespace zim
