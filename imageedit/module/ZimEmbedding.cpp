// The embedding functions.
#include "imageedit/module/ZimEmbedding.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"

#include "platform/framework/QkAdvise.h"
#include "platform/ui/Clipboard.h"

namespace {

// The image document `object` is, or null.
zim::ZimDrawDocShell* AsImageDocument(qk::ZfxInPlaceObject* object)
{
    // The framework type check comes before the static_cast, so any other in-place object yields
    // null and every exported function below then returns without effect.
    return object && object->IsA(zim::ZimDrawDocShell::StaticType())
               ? static_cast<zim::ZimDrawDocShell*>(object)
               : nullptr;
}

void SendAdvice(zim::ZimDrawDocShell& shell)
{
    // Containers are told that all data aspects changed, then that the content view changed, in
    // that order.
    shell.GetAdvise().DataChanged(qk::QkData(0, qk::ASPECT_ALL));
    shell.GetAdvise().ViewChanged(qk::ASPECT_CONTENT);
}

} // namespace

void ZimUpdateClipBrd(qk::ZfxInPlaceObject* object)
{
    // Checking the format first avoids a paste attempt when the clipboard holds no bitmap.
    if (!qk::Clipboard::HasFormat(qk::FORMAT_BITMAP))
        return;
    const qk::Bitmap pasted = qk::Clipboard::PasteBitmap();
    // An empty pasted bitmap leaves the object untouched.
    if (!pasted.IsEmpty())
        ZimUpdateGraphic(object, qk::Graphic(pasted.GetImage()));
}

void ZimUpdate(qk::ZfxInPlaceObject* object, const qk::Bitmap& bitmap)
{
    ZimUpdateGraphic(object, qk::Graphic(bitmap.GetImage()));
}

void ZimGetBitmap(qk::ZfxInPlaceObject* object, qk::Bitmap& bitmap)
{
    qk::Graphic graphic;
    ZimGetGraphic(object, graphic);
    if (!graphic.IsEmpty())
        bitmap = qk::Bitmap(graphic.GetBitmap());
}

void ZimUpdateGraphic(qk::ZfxInPlaceObject* object, const qk::Graphic& graphic)
{
    zim::ZimDrawDocShell* shell = AsImageDocument(object);
    if (!shell)
        return;
    // The size is read before SetGraphic, so that the view can be told the extent the picture had
    // before the change.
    const qk::Size oldSize = shell->GetDocument()->GetPixSize();
    // A picture the engine refuses leaves the document as it was.
    if (shell->GetDocument()->SetGraphic(graphic) && shell->GetViewShell())
        shell->GetViewShell()->InvalidatePictureSize(oldSize);
    // The advice goes out even when SetGraphic refused the picture or there is no view shell.
    SendAdvice(*shell);
}

void ZimGetGraphic(qk::ZfxInPlaceObject* object, qk::Graphic& graphic)
{
    zim::ZimDrawDocShell* shell = AsImageDocument(object);
    if (!shell)
        return;
    // A stroke a paint tool still holds is part of the picture handed out.
    shell->ConcludeOpenStrokes();
    const qk::Graphic picture = shell->GetDocument()->GetGraphic();
    // An empty picture leaves the caller's graphic as it was.
    if (!picture.IsEmpty())
        graphic = picture;
    SendAdvice(*shell);
}

void ZimReplaceGraphic(zim::ZimDrawDocShell* shell, const qk::Graphic& graphic)
{
    // A null shell is ignored.
    if (shell)
        shell->ReplaceGraphic(graphic, true);
}
