// QkMimeDataObject: a QkDataObject over MimeFormats.
#include "platform/framework/visual/QkMimeDataObject.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/MimeFormats.h"

#include <QMimeData>

namespace qk {

QkMimeDataObject::QkMimeDataObject(const QMimeData* data) : m_data(data)
{
    RegisterFormats();
    if (m_data)
        for (uint32_t format : MimeFormats::GetFormats(*m_data))
            m_types.push_back({format, DATA_ASPECT_CONTENT});
}

QkMimeDataObject::~QkMimeDataObject() = default;

QkMimeDataObject QkMimeDataObject::FromClipboard()
{
    return QkMimeDataObject(Clipboard::GetMimeData());
}

void QkMimeDataObject::RegisterFormats()
{
    static const bool done = [] {
        MimeFormats::RegisterFormat(FORMAT_DRAWING, DRAWING_MIME_TYPE);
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
    if (!m_data || !HasType(request->GetType()))
        return false;
    if (format == FORMAT_BITMAP) {
        const QImage image = MimeFormats::GetImage(*m_data);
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
    std::optional<std::string> bytes = MimeFormats::GetData(*m_data, format);
    if (!bytes)
        return false;
    request->SetBytes(std::move(*bytes));
    return true;
}

} // namespace qk
