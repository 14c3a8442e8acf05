// GraphicFilter: picture import through QImageReader.
//
// The encoded bytes are read into memory first (bounded by MAX_INPUT_SIZE) and
// handed to QImageReader with the format decided from the content, so the
// name of a picture never decides how its bytes are read.
#include "platform/controls/GraphicFilter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace qk {

GraphicFilterError GraphicFilter::ImportGraphic(Graphic& graphic, QkStream& stream)
{
    graphic = Graphic();
    QByteArray bytes;
    char buf[64 * 1024];
    for (;;) {
        const size_t n = stream.Read(buf, sizeof buf);
        if (size_t(bytes.size()) + n > MAX_INPUT_SIZE)
            return GRFILTER_TOOBIG;
        bytes.append(buf, qsizetype(n));
        if (n < sizeof buf)
            break;
    }
    const ErrCode e = stream.GetError();
    if (e != ERRCODE_NONE && e != ERRCODE_IO_EOF)
        return GRFILTER_OPENERROR;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return GRFILTER_FORMATERROR;
    graphic = Graphic(std::move(image));
    return GRFILTER_OK;
}

} // namespace qk
