// PictureReader: the header checks before decoding, and the decoding under
// an allocation limit fitted to the picture.
//
// Bounds of the size for the byte count (pixels per byte of the whole data,
// which includes the headers, so the bounds only grow):
//   PNG   8256: deflate packs at most 1032 bytes into one, and a row byte
//         holds at most 8 pixels (1 bit per pixel)
//   JPEG  512: every 8 x 8 block of the first channel takes at least a
//         one-bit code for its DC coefficient
//   GIF   2731: one LZW code of at least 12 bits at the sizes where a code
//         stands for up to 4096 pixels
// Other formats are bounded by MAX_SIDE only.
// Qt's allocation limit is one setting for the whole process: reads take a
// lock, raise it to what their picture needs (8 bytes per pixel, the widest
// format a decoder makes) and put the old value back.
#include "platform/ui/PictureReader.h"

#include "platform/tools/BinaryReader.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <string_view>

namespace qk {

namespace {

constexpr uint64_t MAX_BYTES_PER_PIXEL = 8;

std::mutex& LimitMutex()
{
    static std::mutex m;
    return m;
}

uint64_t PixelsPerByte(const QByteArray& format)
{
    if (format == "png")
        return 8256;
    if (format == "jpeg" || format == "jpg")
        return 512;
    if (format == "gif")
        return 2731;
    return 0;
}

// PNG: signature, then chunks of length (u32 big-endian), type, data, CRC.
// False when a chunk claims more bytes than follow it.
bool PngChunksFit(const QByteArray& bytes)
{
    BinaryReader r(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
        NumberFormat::BIGENDIAN);
    if (!r.Skip(8))
        return false;
    while (r.Remaining() > 0) {
        uint32_t length = 0;
        char type[4] = {};
        if (!r.Read(length) || !r.ReadBytes(type, sizeof type))
            return false;
        if (length > 0x7FFFFFFFu || uint64_t(length) + 4 > r.Remaining())
            return false;
        r.Skip(uint64_t(length) + 4);
        if (std::equal(type, type + 4, "IEND"))
            break;
    }
    return true;
}

// JPEG: the data ends before the end-of-image marker that follows the last
// scan (entropy-coded bytes never hold FF D9 or FF DA: an FF there is
// followed by 00 or a restart marker).
bool JpegCutShort(const QByteArray& bytes)
{
    const std::string_view data(bytes.constData(), size_t(bytes.size()));
    const size_t scan = data.rfind(std::string_view("\xFF\xDA", 2));
    const size_t end = data.rfind(std::string_view("\xFF\xD9", 2));
    return scan != std::string_view::npos && (end == std::string_view::npos || end < scan);
}

} // namespace

PictureReader::PictureReader(const QByteArray& bytes, const QByteArray& format)
    : m_bytes(bytes), m_buffer(&m_bytes), m_reader(&m_buffer, format)
{
    m_buffer.open(QIODevice::ReadOnly);
    m_reader.setDecideFormatFromContent(format.isEmpty());
}

PictureStatus PictureReader::Check()
{
    // Before the reader looks at the header: libpng allocates each chunk
    // ahead of the first image data as it reads the header.
    if (m_bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)) && !PngChunksFit(m_bytes))
        return PictureStatus::DAMAGED;
    if (!m_reader.canRead())
        return PictureStatus::DAMAGED;
    m_size = m_reader.size();
    if (!m_size.isValid() || m_size.isEmpty())
        return PictureStatus::DAMAGED;
    if (uint32_t(m_size.width()) > MAX_SIDE || uint32_t(m_size.height()) > MAX_SIDE)
        return PictureStatus::TOO_BIG;
    // Taken before decoding: the reader forgets it once it has read.
    m_format = m_reader.format();
    const QByteArray& format = m_format;
    const uint64_t pixels = uint64_t(m_size.width()) * uint64_t(m_size.height());
    const uint64_t perByte = PixelsPerByte(format);
    if (perByte != 0 && pixels > SMALL_PIXELS && pixels / perByte > uint64_t(m_bytes.size()))
        return PictureStatus::DAMAGED;
    return PictureStatus::OK;
}

bool PictureReader::Decode(QImage& image)
{
    const uint64_t need = uint64_t(m_size.width()) * uint64_t(m_size.height()) *
                              MAX_BYTES_PER_PIXEL / (uint64_t(1) << 20) +
                          1;
    std::lock_guard lock(LimitMutex());
    const int old = QImageReader::allocationLimit();
    if (old != 0 && uint64_t(old) < need)
        QImageReader::setAllocationLimit(int(need));
    const bool ok = m_reader.read(&image) && !image.isNull();
    QImageReader::setAllocationLimit(old);
    if (!ok)
        image = QImage();
    return ok;
}

PictureStatus PictureReader::Read(QImage& image)
{
    image = QImage();
    const PictureStatus checked = Check();
    if (checked != PictureStatus::OK)
        return checked;
    if (!Decode(image))
        return PictureStatus::DAMAGED;
    if ((m_format == "jpeg" || m_format == "jpg") && JpegCutShort(m_bytes))
        return PictureStatus::INCOMPLETE;
    return PictureStatus::OK;
}

bool PictureReader::ReadFrame(QImage& frame)
{
    frame = QImage();
    return m_size.isValid() && m_reader.canRead() && Decode(frame);
}

PictureStatus PictureReader::ReadImage(const QByteArray& bytes, const QByteArray& format,
                                       QImage& image)
{
    PictureReader reader(bytes, format);
    return reader.Read(image);
}

} // namespace qk
