// DragServer: one pending QMimeData, handed to a QDrag (which owns a copy)
// when a drag starts. Formats as in Clipboard: text/plain, text/rtf, image.
#include "platform/ui/DragServer.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MimeFormats.h"
#include "platform/ui/Window.h"

#include <QDrag>
#include <QMimeData>

#include <memory>

namespace qk {

namespace {
std::unique_ptr<QMimeData>& Pending()
{
    static std::unique_ptr<QMimeData> data;
    return data;
}

QMimeData& Data()
{
    if (!Pending())
        Pending() = std::make_unique<QMimeData>();
    return *Pending();
}
} // namespace

void DragServer::Clear()
{
    Pending().reset();
}

void DragServer::CopyString(const String& text)
{
    Data().setText(QString::fromStdString(text));
}

bool DragServer::CopyData(uint32_t format, const std::string& data)
{
    if (!MimeFormats::IsByteFormat(format))
        return false;
    MimeFormats::SetData(Data(), format, data);
    return true;
}

void DragServer::CopyBitmap(const Bitmap& bmp)
{
    Data().setImageData(bmp.GetImage());
}

bool DragServer::HasFormat(uint32_t format)
{
    const QMimeData* md = Pending().get();
    return md && MimeFormats::HasFormat(*md, format);
}

Qt::DropActions DragServer::ToQt(int8_t a)
{
    Qt::DropActions q;
    if (a & DRAG_COPY)
        q |= Qt::CopyAction;
    if (a & DRAG_MOVE)
        q |= Qt::MoveAction;
    if (a & DRAG_LINK)
        q |= Qt::LinkAction;
    return q;
}

int8_t DragServer::FromQt(Qt::DropAction a)
{
    switch (a) {
    case Qt::CopyAction: return DRAG_COPY;
    case Qt::MoveAction: return DRAG_MOVE;
    case Qt::LinkAction: return DRAG_LINK;
    default: return DRAG_NONE;
    }
}

int8_t DragServer::ExecuteDrag(Window& source, PointerStyle, int8_t allowedActions)
{
    // The pointer during the drag is Qt's (it shows the action the target
    // would take), so the requested style is not applied.
    QWidget* w = source.GetQWidget();
    const QMimeData* pending = Pending().get();
    if (!w || !pending || pending->formats().isEmpty() ||
        !(allowedActions & (DRAG_COPY | DRAG_MOVE | DRAG_LINK)))
        return DRAG_NONE;
    auto* copy = new QMimeData;
    for (const QString& f : pending->formats())
        copy->setData(f, pending->data(f));
    if (pending->hasImage())
        copy->setImageData(pending->imageData());
    QDrag drag(w); // owns `copy`
    drag.setMimeData(copy);
    return InteractionSink::Get().ExecuteDrag(drag, allowedActions);
}

} // namespace qk
