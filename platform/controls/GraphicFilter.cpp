// GraphicFilter: picture import and export through QImageReader and
// QImageWriter.
//
// The encoded bytes are read into memory first (bounded by MAX_INPUT_SIZE) and
// handed to PictureReader (header checks, then QImageReader), with the
// format decided from the content unless a format number names one, so the
// name of a picture never decides how its bytes are read. A side above
// PictureReader::MAX_SIDE is GRFILTER_TOOBIG, damage GRFILTER_FORMATERROR; a
// picture whose data ends early but that the decoder completes is read and
// marked incomplete (IsIncomplete). Animations keep every frame (up to MAX_FRAMES). Export
// writes through QSaveFile, so a failed write leaves the old file.
// Progress: 0 at the start, 50 once the bytes are read (import) or the file
// is open (export), then per frame, 100 at the end.
#include "platform/controls/GraphicFilter.h"

#include "platform/ui/PictureReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace qk {

namespace {

// Qt's name of a format.
QByteArray QtName(const char* shortName)
{
    // Lower-cases the short name and maps the two table names that differ from the format name
    // this code hands to Qt, so "JPG" becomes "jpeg" and "TIF" becomes "tiff"; every other name,
    // such as "PNG" to "png", only changes case.
    QByteArray n = QByteArray(shortName).toLower();
    if (n == "jpg")
        return "jpeg";
    if (n == "tif")
        return "tiff";
    return n;
}

// Formats that keep no alpha: transparent pixels are written with their colour.
bool KeepsNoAlpha(const QByteArray& qtName)
{
    // Takes the Qt name produced by QtName, so "jpeg" must be tested here, not "jpg".
    return qtName == "bmp" || qtName == "jpeg" || qtName == "ppm" || qtName == "pgm" ||
           qtName == "pbm" || qtName == "xbm";
}

} // namespace

// The order of this table is the order of both format lists. A format's number is its position
// among the entries this Qt supports, so inserting an entry here shifts every later number. The
// entry count must equal KNOWN_FORMAT_COUNT.
const GraphicFilter::Format GraphicFilter::KNOWN_FORMATS[KNOWN_FORMAT_COUNT] = {
    {"BMP", "BMP - Windows Bitmap", "bmp"},
    {"GIF", "GIF - Graphics Interchange Format", "gif"},
    {"JPG", "JPG - JPEG", "jpg;jpeg;jpe"},
    {"PNG", "PNG - Portable Network Graphic", "png"},
    {"PBM", "PBM - Portable Bitmap", "pbm"},
    {"PGM", "PGM - Portable Graymap", "pgm"},
    {"PPM", "PPM - Portable Pixelmap", "ppm"},
    {"XBM", "XBM - X Bitmap", "xbm"},
    {"XPM", "XPM - X Pixmap", "xpm"},
    {"ICO", "ICO - Windows Icon", "ico"},
    {"CUR", "CUR - Windows Cursor", "cur"},
    {"TIF", "TIF - Tagged Image File Format", "tif;tiff"},
    {"WEBP", "WEBP - WebP", "webp"},
};

// Keeps pointers into the static table, never copies, in table order. A format Qt cannot read or
// write is left out of that list, so later formats move down. For example, without a WEBP reader
// the import list has 12 entries and ends at TIF (11).
GraphicFilter::GraphicFilter()
{
    const QList<QByteArray> readers = QImageReader::supportedImageFormats();
    const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
    for (const Format& f : KNOWN_FORMATS) {
        if (readers.contains(QtName(f.shortName)))
            m_import.push_back(&f);
        if (writers.contains(QtName(f.shortName)))
            m_export.push_back(&f);
    }
}

// Linear search that returns the first matching position. Each entry is tried against its short
// name, then its long name, then each ';'-separated extension, so "jpe" finds JPG. Positions fit
// uint16_t because a list holds at most 13 entries.
uint16_t GraphicFilter::Find(const std::vector<const Format*>& list, std::string_view name)
{
    const String wanted(name);
    for (size_t i = 0; i < list.size(); ++i) {
        const Format& f = *list[i];
        if (wanted.EqualsIgnoreCase(f.shortName) || wanted.EqualsIgnoreCase(f.longName))
            return uint16_t(i);
        const String exts(f.extensions);
        for (size_t t = 0; t < exts.GetTokenCount(';'); ++t)
            if (wanted.EqualsIgnoreCase(exts.GetToken(t, ';')))
                return uint16_t(i);
    }
    return GRFILTER_FORMAT_NOTFOUND;
}

// Builds one pattern per extension, joined by ';': "jpg;jpeg;jpe" gives "*.jpg;*.jpeg;*.jpe".
String GraphicFilter::Wildcard(const Format& f)
{
    const String exts(f.extensions);
    String out;
    for (size_t t = 0; t < exts.GetTokenCount(';'); ++t)
        out += (out.empty() ? "*." : ";*.") + exts.GetToken(t, ';');
    return out;
}

uint16_t GraphicFilter::GetImportFormatNumber(std::string_view filterName) const
{
    return Find(m_import, filterName);
}

uint16_t GraphicFilter::GetExportFormatNumber(std::string_view filterName) const
{
    return Find(m_export, filterName);
}

String GraphicFilter::GetImportFormatName(uint16_t format) const
{
    // The bounds check also sends GRFILTER_FORMAT_DONTKNOW and GRFILTER_FORMAT_NOTFOUND (0xFFFF)
    // to the empty result. The other five getters below use the same check.
    return format < m_import.size() ? String(m_import[format]->longName) : String();
}

String GraphicFilter::GetImportFormatShortName(uint16_t format) const
{
    return format < m_import.size() ? String(m_import[format]->shortName) : String();
}

String GraphicFilter::GetImportWildcard(uint16_t format) const
{
    return format < m_import.size() ? Wildcard(*m_import[format]) : String();
}

String GraphicFilter::GetExportFormatName(uint16_t format) const
{
    return format < m_export.size() ? String(m_export[format]->longName) : String();
}

String GraphicFilter::GetExportFormatShortName(uint16_t format) const
{
    return format < m_export.size() ? String(m_export[format]->shortName) : String();
}

String GraphicFilter::GetExportWildcard(uint16_t format) const
{
    return format < m_export.size() ? Wildcard(*m_export[format]) : String();
}

// The percentage is stored before the handler runs, so GetPercent inside the handler already
// reports the new value. An Abort() from the handler is seen on return from this same call.
bool GraphicFilter::Progress(uint16_t percent)
{
    m_percent = percent;
    m_percentHdl.Call(this);
    return !m_abort;
}

GraphicFilterError GraphicFilter::Decode(Graphic& graphic, const QByteArray& bytes,
                                         const char* format)
{
    // Both imports call this only after the bytes are fully in memory, which is why decoding
    // starts at 50.
    if (!Progress(50))
        return GRFILTER_ABORT;
    // An empty format lets PictureReader tell the format from the content.
    PictureReader picture(bytes, format ? QtName(format) : QByteArray());
    QImage first;
    switch (picture.Read(first)) {
    case PictureStatus::OK: break;
    case PictureStatus::INCOMPLETE: m_incomplete = true; break;
    case PictureStatus::TOO_BIG: return GRFILTER_TOOBIG;
    case PictureStatus::DAMAGED: return GRFILTER_FORMATERROR;
    }
    QImageReader& reader = picture.GetReader();
    const int count = reader.imageCount();
    // A single picture, a format without animation, or a reader that reports no count (0) yields a
    // plain still image.
    if (count <= 1 || !reader.supportsAnimation()) {
        graphic = Graphic(std::move(first));
        return Progress(100) ? GRFILTER_OK : GRFILTER_ABORT;
    }
    Animation animation;
    // A negative loop count from Qt is stored as 0.
    animation.SetLoopCount(reader.loopCount() < 0 ? 0 : reader.loopCount());
    animation.Insert({first, Point(), long(reader.nextImageDelay())});
    for (size_t n = 1; n < MAX_FRAMES && reader.canRead(); ++n) {
        QImage frame;
        // The delay is taken before ReadFrame moves the reader on. Reading stops at MAX_FRAMES or
        // at the first frame that fails; frames read so far are kept.
        const long delay = reader.nextImageDelay();
        if (!picture.ReadFrame(frame))
            break;
        animation.Insert({std::move(frame), Point(), delay});
        // Per-frame progress runs from 50 towards 100. With count 4, frames 1, 2 and 3 report 62,
        // 75 and 87.
        if (!Progress(uint16_t(50 + 50 * n / size_t(count))))
            return GRFILTER_ABORT;
    }
    graphic = Graphic(std::move(animation));
    return Progress(100) ? GRFILTER_OK : GRFILTER_ABORT;
}

GraphicFilterError GraphicFilter::ImportGraphic(Graphic& graphic, QkStream& stream)
{
    // The graphic and both flags are reset first, so every early return leaves an empty graphic
    // and IsIncomplete false.
    graphic = Graphic();
    m_abort = false;
    m_incomplete = false;
    if (!Progress(0))
        return GRFILTER_ABORT;
    QByteArray bytes;
    char buf[64 * 1024];
    for (;;) {
        const size_t n = stream.Read(buf, sizeof buf);
        // The limit is checked before appending, so the buffer never grows past MAX_INPUT_SIZE. A
        // read shorter than the 64 KiB buffer is taken as the end of the stream.
        if (size_t(bytes.size()) + n > MAX_INPUT_SIZE)
            return GRFILTER_TOOBIG;
        bytes.append(buf, qsizetype(n));
        if (n < sizeof buf)
            break;
    }
    const ErrCode e = stream.GetError();
    // Reading to the end may leave the stream's EOF error set, so that error counts as success.
    if (e != ERRCODE_NONE && e != ERRCODE_IO_EOF)
        return GRFILTER_OPENERROR;
    return Decode(graphic, bytes, nullptr);
}

GraphicFilterError GraphicFilter::ImportGraphic(Graphic& graphic, const String& path,
                                                uint16_t format)
{
    graphic = Graphic();
    m_abort = false;
    m_incomplete = false;
    if (!Progress(0))
        return GRFILTER_ABORT;
    // Format numbers are validated before the file is touched; GRFILTER_FORMAT_DONTKNOW passes.
    if (format != GRFILTER_FORMAT_DONTKNOW && format >= m_import.size())
        return GRFILTER_FORMATNOTSUPPORTED;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return GRFILTER_OPENERROR;
    // The size is checked before readAll, so a file that is too big is never loaded.
    if (file.size() > qint64(MAX_INPUT_SIZE))
        return GRFILTER_TOOBIG;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return GRFILTER_OPENERROR;
    return Decode(graphic, bytes,
                  format == GRFILTER_FORMAT_DONTKNOW ? nullptr : m_import[format]->shortName);
}

GraphicFilterError GraphicFilter::ExportGraphic(const Graphic& graphic, const String& path,
                                                uint16_t format)
{
    // Unlike import, m_incomplete is left as the last import set it.
    m_abort = false;
    if (!Progress(0))
        return GRFILTER_ABORT;
    if (format >= m_export.size() || graphic.IsEmpty())
        return GRFILTER_FORMATNOTSUPPORTED;
    QSaveFile file(QString::fromStdString(path));
    // QSaveFile writes to a temporary file. The target is replaced only by commit(), and
    // cancelWriting() before commit keeps the old file.
    if (!file.open(QIODevice::WriteOnly))
        return GRFILTER_IOERROR;
    if (!Progress(50)) {
        file.cancelWriting();
        return GRFILTER_ABORT;
    }
    const QByteArray qtName = QtName(m_export[format]->shortName);
    QImageWriter writer(&file, qtName);
    QImage image = graphic.GetImage();
    // Alpha is dropped only for formats in KeepsNoAlpha; every other format gets the image as it
    // is.
    if (KeepsNoAlpha(qtName) && image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    if (!writer.write(image)) {
        file.cancelWriting();
        // Only a device failure counts as a write error. Any other writer failure, such as an
        // unsupported image, is GRFILTER_FILTERERROR.
        return writer.error() == QImageWriter::DeviceError ? GRFILTER_IOERROR
                                                           : GRFILTER_FILTERERROR;
    }
    if (!file.commit())
        return GRFILTER_IOERROR;
    // By this point the file has been committed, so an abort reported here leaves the new file in
    // place.
    return Progress(100) ? GRFILTER_OK : GRFILTER_ABORT;
}

} // namespace qk
