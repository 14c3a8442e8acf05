// QkMimeDataObject: a QkDataObject over MimeFormats.
#include "platform/framework/visual/QkMimeDataObject.h"

#include "platform/tools/QkMemoryStream.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/MimeFormats.h"

#include <QMimeData>

namespace qk {

QkMimeDataObject::QkMimeDataObject(const QMimeData* data) : m_data(data)
{
    // The drawing and graphic MIME types are registered before GetFormats looks up this data's
    // formats.
    RegisterFormats();
    // A null QMimeData leaves the type list empty, and GetData then refuses every request.
    if (m_data)
        for (uint32_t format : MimeFormats::GetFormats(*m_data))
            m_types.push_back({format, DATA_ASPECT_CONTENT});
}

QkMimeDataObject::~QkMimeDataObject() = default;

QkMimeDataObject QkMimeDataObject::FromClipboard()
{
    // Only the pointer is kept, so the object reflects the clipboard's data only while that data
    // lives.
    return QkMimeDataObject(Clipboard::GetMimeData());
}

void QkMimeDataObject::RegisterFormats()
{
    // A function-local static initialises once, so repeated calls register nothing more.
    static const bool done = [] {
        MimeFormats::RegisterFormat(FORMAT_DRAWING, DRAWING_MIME_TYPE);
        MimeFormats::RegisterFormat(FORMAT_GRAPHIC, GRAPHIC_MIME_TYPE);
        return true;
    }();
    (void)done;
}

const std::vector<QkDataType>& QkMimeDataObject::GetTypeList()
{
    return m_types;
}

bool QkMimeDataObject::GetData(QkDataRequest* request)
{
    const uint32_t format = request->GetType().nFormat;
    // Only formats the source offered are served.
    if (!m_data || !HasType(request->GetType()))
        return false;
    if (format == FORMAT_BITMAP) {
        const QImage image = MimeFormats::GetImage(*m_data);
        // A bitmap that cannot be decoded counts as unavailable rather than as an empty picture.
        if (image.isNull())
            return false;
        request->SetBitmap(image);
        return true;
    }
    if (format == FORMAT_FILE) {
        std::vector<std::string> files;
        for (const String& f : MimeFormats::GetFileNames(*m_data))
            files.push_back(f);
        if (files.empty())
            return false;
        request->SetFileNames(std::move(files));
        return true;
    }
    // Every other format is taken as raw bytes. A missing payload fails the request.
    std::optional<std::string> bytes = MimeFormats::GetData(*m_data, format);
    if (!bytes)
        return false;
    if (format == FORMAT_GRAPHIC) {
        // Another process may send anything under the type: Read checks it.
        QkMemoryStream stream(bytes->data(), bytes->size());
        Graphic graphic;
        if (!Graphic::Read(stream, graphic) || graphic.IsEmpty())
            return false;
        request->SetGraphic(graphic, 1);
        return true;
    }
    request->SetBytes(std::move(*bytes));
    return true;
}

bool QkMimeDataObject::OfferForDrag(QkDataObject& data)
{
    RegisterFormats();
    // Clearing first keeps data from an earlier drag from being offered alongside this object's.
    DragServer::Clear();
    bool offered = false;
    // A copy: filling a request may not change the list, but nothing here
    // relies on that.
    const std::vector<QkDataType> types = data.GetTypeList();
    for (const QkDataType& type : types) {
        QkDataRequest request(type);
        if (!data.GetData(&request))
            continue;
        // A request that carries several kinds is offered as one: graphic before bitmap before
        // bytes. A graphic is always offered under FORMAT_GRAPHIC, whatever its requested format.
        if (request.GetGraphic()) {
            QkMemoryStream stream;
            if (!request.GetGraphic()->Write(stream))
                continue;
            offered |= DragServer::CopyData(
                FORMAT_GRAPHIC,
                std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size()));
        } else if (request.GetBitmap() && !request.GetBitmap()->isNull()) {
            // CopyBitmap returns nothing, so a bitmap always counts as offered.
            DragServer::CopyBitmap(Bitmap(*request.GetBitmap()));
            offered = true;
        } else if (request.GetBytes()) {
            // Bytes keep the format they were requested under.
            offered |= DragServer::CopyData(type.nFormat, *request.GetBytes());
        }
    }
    return offered;
}

} // namespace qk
