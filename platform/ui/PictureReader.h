// PictureReader: decodes encoded picture bytes (PNG, JPEG, GIF, ...) for
// every path by which pictures come in from outside: document streams, the
// graphic import, paste and drop.
//
// Before anything is decoded the picture's size is taken from its header and
// checked: a side above MAX_SIDE is too big; a size the bytes could not
// possibly describe (more pixels than the format's best compression packs
// into that many bytes) and a PNG chunk that claims more bytes than follow
// are damage. Only then does the decoder run, with Qt's allocation limit
// set to what this picture needs, so every size up to MAX_SIDE reads and
// nothing hostile gets memory beyond what its header was checked for.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <cstdint>

namespace qk {

enum class PictureStatus {
    OK,         // read whole
    INCOMPLETE, // the data ends early; the decoder filled in the rest
    DAMAGED,    // not a picture of the format, or damaged
    TOO_BIG,    // a side above MAX_SIDE
};

class PictureReader {
public:
    // Largest width or height read: the image engine's working buffers
    // take the same.
    static constexpr uint32_t MAX_SIDE = 65535;
    // Pictures of up to this many pixels are decoded whatever their byte
    // count (a small picture costs little even when its data is short).
    static constexpr uint64_t SMALL_PIXELS = uint64_t(1) << 22;

    // Over `bytes` (copied; Qt shares the buffer). `format` is Qt's format
    // name ("png", "jpeg"), or empty to tell the format from the content.
    explicit PictureReader(const QByteArray& bytes, const QByteArray& format = {});
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Checks the header, then reads the (first) picture into `image`; it is
    // null unless the answer is OK or INCOMPLETE.
    PictureStatus Read(QImage& image);
    // The next frame of an animation, after Read succeeded; false at the
    // end or when the frame cannot be read.
    bool ReadFrame(QImage& frame);
    // For the animation's counts and delays (not for reading).
    [[nodiscard]] QImageReader& GetReader() { return m_reader; }

    // One picture from `bytes`; null unless the answer is OK or INCOMPLETE.
    static PictureStatus ReadImage(const QByteArray& bytes, const QByteArray& format,
                                   QImage& image);

private:
    PictureStatus Check();
    bool Decode(QImage& image);

    QByteArray m_bytes;
    QBuffer m_buffer;
    QImageReader m_reader;
    QSize m_size;
    QByteArray m_format; // as the reader told it from the header
};

} // namespace qk
