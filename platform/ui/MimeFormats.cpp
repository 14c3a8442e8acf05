// MimeFormats: the one mapping between format numbers and MIME data that the
// clipboard and the drag server share. Text is UTF-8 on our side; RTF is
// passed through as the bytes it is.
#include "platform/ui/MimeFormats.h"

#include "platform/ui/Clipboard.h"

#include <QMimeData>

namespace qk {

namespace {
constexpr const char* RTF_MIME = "text/rtf";
} // namespace

bool MimeFormats::IsByteFormat(uint32_t format)
{
    return format == FORMAT_STRING || format == FORMAT_RTF;
}

void MimeFormats::SetData(QMimeData& md, uint32_t format, const std::string& data)
{
    if (format == FORMAT_STRING)
        md.setText(QString::fromStdString(data));
    else if (format == FORMAT_RTF)
        md.setData(RTF_MIME, QByteArray(data.data(), qsizetype(data.size())));
}

std::optional<std::string> MimeFormats::GetData(const QMimeData& md, uint32_t format)
{
    if (format == FORMAT_STRING && md.hasText())
        return md.text().toStdString();
    if (format == FORMAT_RTF && md.hasFormat(RTF_MIME)) {
        const QByteArray b = md.data(RTF_MIME);
        return std::string(b.constData(), size_t(b.size()));
    }
    return std::nullopt;
}

bool MimeFormats::HasFormat(const QMimeData& md, uint32_t format)
{
    switch (format) {
    case FORMAT_STRING: return md.hasText();
    case FORMAT_RTF: return md.hasFormat(RTF_MIME);
    case FORMAT_BITMAP: return md.hasImage();
    default: return false;
    }
}

} // namespace qk
