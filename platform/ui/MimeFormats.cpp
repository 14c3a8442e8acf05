// MimeFormats: the one mapping between format numbers and MIME data that the
// clipboard, the drag server and drop events share. Text is UTF-8 on our
// side; RTF and SVG are passed through as the bytes they are. Images arrive
// as Qt's internal image type (our own data) or as image/<type> from other
// programs (decoded through PictureReader's checks); both count as
// FORMAT_BITMAP.
#include "platform/ui/MimeFormats.h"

#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/PictureReader.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <map>
#include <mutex>

namespace qk {

namespace {
// MIME names for the built-in byte formats. Qt's own image type at 398 counts as FORMAT_BITMAP.
constexpr const char* RTF_MIME = "text/rtf";
constexpr const char* SVG_MIME = "image/svg+xml";
constexpr const char* URI_LIST_MIME = "text/uri-list";
constexpr const char* QT_IMAGE_MIME = "application/x-qt-image";

// Function-local statics are built on first use. This one lock guards every read and write of the
// registry.
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

// Maps each format number to one MIME type. A type registered under several numbers resolves in
// FormatOf to the lowest number, because std::map iterates keys in ascending order.
std::map<uint32_t, std::string>& Registry()
{
    static std::map<uint32_t, std::string> r;
    return r;
}

// The first image/<type> `md` lists that is no vector picture.
QString RasterImageType(const QMimeData& md)
{
    // Returns the first raster type in md's own order, or an empty QString. SVG is skipped because
    // it maps to FORMAT_METAFILE.
    for (const QString& mime : md.formats())
        if (mime.startsWith(QLatin1String("image/")) && mime != QLatin1String(SVG_MIME))
            return mime;
    return {};
}

bool HasLocalFile(const QMimeData& md)
{
    // A uri-list counts as files only when at least one URL is local.
    if (!md.hasUrls())
        return false;
    const QList<QUrl> urls = md.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

// The number of one MIME type `md` lists; 0 for none.
uint32_t FormatOf(const QMimeData& md, const QString& mime)
{
    // Plain text with parameters, such as "text/plain;charset=utf-8", also maps to FORMAT_STRING.
    if (mime == QLatin1String("text/plain") || mime.startsWith(QLatin1String("text/plain;")))
        return FORMAT_STRING;
    if (mime == QLatin1String(RTF_MIME))
        return FORMAT_RTF;
    // SVG must be tested before the "image/" prefix below, or it would count as FORMAT_BITMAP.
    if (mime == QLatin1String(SVG_MIME))
        return FORMAT_METAFILE;
    // A list of only remote URLs gives 0, so GetFormats leaves it out.
    if (mime == QLatin1String(URI_LIST_MIME))
        return HasLocalFile(md) ? FORMAT_FILE : 0;
    if (mime == QLatin1String(QT_IMAGE_MIME) || mime.startsWith(QLatin1String("image/")))
        return FORMAT_BITMAP;
    // The lock is taken only for the registry scan. The built-in tests above touch no shared
    // state.
    const std::string name = mime.toStdString();
    std::lock_guard lock(RegistryMutex());
    for (const auto& [number, type] : Registry())
        if (type == name)
            return number;
    return 0;
}
} // namespace

bool MimeFormats::IsByteFormat(uint32_t format)
{
    // The registry check locks on each call. FORMAT_BITMAP and FORMAT_FILE pass only if someone
    // has registered them.
    return format == FORMAT_STRING || format == FORMAT_RTF || format == FORMAT_METAFILE ||
           !GetRegisteredMimeType(format).empty();
}

// Text goes through setText, which converts from UTF-8. Other formats are stored as raw bytes. A
// format that is neither built-in nor registered leaves md unchanged.
void MimeFormats::SetData(QMimeData& md, uint32_t format, const std::string& data)
{
    const QByteArray bytes(data.data(), qsizetype(data.size()));
    if (format == FORMAT_STRING)
        md.setText(QString::fromStdString(data));
    else if (format == FORMAT_RTF)
        md.setData(RTF_MIME, bytes);
    else if (format == FORMAT_METAFILE)
        md.setData(SVG_MIME, bytes);
    else if (const std::string mime = GetRegisteredMimeType(format); !mime.empty())
        md.setData(QString::fromStdString(mime), bytes);
}

std::optional<std::string> MimeFormats::GetData(const QMimeData& md, uint32_t format)
{
    // Text is read back through QString as UTF-8. Every other format returns the stored bytes as
    // they are.
    if (format == FORMAT_STRING)
        return md.hasText() ? std::optional(md.text().toStdString()) : std::nullopt;
    QString mime;
    if (format == FORMAT_RTF)
        mime = RTF_MIME;
    else if (format == FORMAT_METAFILE)
        mime = SVG_MIME;
    else
        mime = QString::fromStdString(GetRegisteredMimeType(format));
    // An unregistered format yields an empty MIME name, so none is returned.
    if (mime.isEmpty() || !md.hasFormat(mime))
        return std::nullopt;
    const QByteArray b = md.data(mime);
    return std::string(b.constData(), size_t(b.size()));
}

bool MimeFormats::HasFormat(const QMimeData& md, uint32_t format)
{
    switch (format) {
    case FORMAT_STRING: return md.hasText();
    case FORMAT_RTF: return md.hasFormat(RTF_MIME);
    // Any raster type counts, even one whose bytes fail to decode, so GetImage can still return a
    // null image.
    case FORMAT_BITMAP: return md.hasImage() || !RasterImageType(md).isEmpty();
    case FORMAT_METAFILE: return md.hasFormat(SVG_MIME);
    case FORMAT_FILE: return HasLocalFile(md);
    default: {
        const std::string mime = GetRegisteredMimeType(format);
        return !mime.empty() && md.hasFormat(QString::fromStdString(mime));
    }
    }
}

std::vector<uint32_t> MimeFormats::GetFormats(const QMimeData& md)
{
    std::vector<uint32_t> formats;
    for (const QString& mime : md.formats()) {
        const uint32_t format = FormatOf(md, mime);
        // Duplicates are dropped, keeping the first position. For example, image/png followed by
        // image/jpeg yields FORMAT_BITMAP once.
        if (format && std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    }
    // Qt lists an image set with setImageData under no MIME type of its own.
    if (md.hasImage() && std::find(formats.begin(), formats.end(), FORMAT_BITMAP) == formats.end())
        formats.push_back(FORMAT_BITMAP);
    return formats;
}

QImage MimeFormats::GetImage(const QMimeData& md)
{
    // Qt's decoded image is preferred. When it is absent or null, the first raster type is decoded
    // through PictureReader.
    if (md.hasImage()) {
        QImage image = qvariant_cast<QImage>(md.imageData());
        if (!image.isNull())
            return image;
    }
    const QString type = RasterImageType(md);
    QImage image;
    if (!type.isEmpty())
        (void)PictureReader::ReadImage(md.data(type), {}, image);
    return image;
}

std::vector<String> MimeFormats::GetFileNames(const QMimeData& md)
{
    std::vector<String> files;
    // URLs that are not local files are dropped.
    if (md.hasUrls())
        for (const QUrl& url : md.urls())
            if (url.isLocalFile())
                files.emplace_back(url.toLocalFile().toStdString());
    return files;
}

void MimeFormats::SetFileNames(QMimeData& md, const std::vector<String>& files)
{
    QList<QUrl> urls;
    for (const String& f : files)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
    // Replaces any URL list md already held.
    md.setUrls(urls);
}

void MimeFormats::RegisterFormat(uint32_t format, const std::string& mimeType)
{
    std::lock_guard lock(RegistryMutex());
    // operator[] overwrites an earlier type for the same number.
    Registry()[format] = mimeType;
}

std::string MimeFormats::GetRegisteredMimeType(uint32_t format)
{
    std::lock_guard lock(RegistryMutex());
    const auto it = Registry().find(format);
    // Returns a copy, taken under the lock, so the caller can use it after unlocking.
    return it == Registry().end() ? std::string() : it->second;
}

} // namespace qk
