// The exported functions through which other components put pictures into
// embedded image documents and read them back.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/tools/Export.h"
#include "platform/ui/Bitmap.h"

namespace qk {
class ZfxInPlaceObject;
}
namespace zim {
class ZimDrawDocShell;
}

// Puts the clipboard's bitmap into `object` (nothing without one).
QK_EXTERN_C void ZimUpdateClipBrd(qk::ZfxInPlaceObject* object);
QK_EXTERN_C void ZimUpdate(qk::ZfxInPlaceObject* object, const qk::Bitmap& bitmap);
// The picture of `object` as a bitmap (left as it was for an empty one).
QK_EXTERN_C void ZimGetBitmap(qk::ZfxInPlaceObject* object, qk::Bitmap& bitmap);
// When `object` is an image document: its picture becomes `graphic` (no
// undo step cleared, modified state kept) and its containers are told.
QK_EXTERN_C void ZimUpdateGraphic(qk::ZfxInPlaceObject* object, const qk::Graphic& graphic);
// When `object` is an image document: its picture into `graphic` (left as
// it was for an empty one); its containers are told as by ZimUpdateGraphic.
QK_EXTERN_C void ZimGetGraphic(qk::ZfxInPlaceObject* object, qk::Graphic& graphic);
// ReplaceGraphic with the undo steps cleared.
QK_EXTERN_C void ZimReplaceGraphic(zim::ZimDrawDocShell* shell, const qk::Graphic& graphic);
