// Clipboard: QClipboard with one QMimeData that collects the formats
// copied since the last Clear (text/plain, text/rtf, image).
#include "platform/ui/Clipboard.h"

#include "platform/ui/MimeFormats.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace qk {

namespace {
QClipboard* Board()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::clipboard()
                                                                     : nullptr;
}

// The clipboard's data extended by one format (a fresh copy each time:
// QClipboard owns what it was given).
template <class F> void Extend(F add)
{
    QClipboard* cb = Board();
    if (!cb)
        return;
    auto* md = new QMimeData;
    if (const QMimeData* cur = cb->mimeData())
        for (const QString& f : cur->formats())
            md->setData(f, cur->data(f));
    add(*md);
    cb->setMimeData(md);
}
} // namespace

void Clipboard::Clear()
{
    if (Board())
        Board()->clear();
}

void Clipboard::CopyString(const String& text)
{
    Extend([&](QMimeData& md) { md.setText(QString::fromStdString(text)); });
}

bool Clipboard::CopyData(uint32_t format, const std::string& data)
{
    // Text is taken even without a clipboard (it is then dropped), RTF not.
    if (!MimeFormats::IsByteFormat(format) || (format == FORMAT_RTF && !Board()))
        return false;
    Extend([&](QMimeData& md) { MimeFormats::SetData(md, format, data); });
    return true;
}

void Clipboard::CopyBitmap(const Bitmap& bmp)
{
    Extend([&](QMimeData& md) { md.setImageData(bmp.GetImage()); });
}

bool Clipboard::HasFormat(uint32_t format)
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    return md && MimeFormats::HasFormat(*md, format);
}

String Clipboard::PasteString()
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    return md && md->hasText() ? String(md->text().toStdString()) : String();
}

std::optional<std::string> Clipboard::PasteData(uint32_t format)
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    return md ? MimeFormats::GetData(*md, format) : std::nullopt;
}

Bitmap Clipboard::PasteBitmap()
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    if (!md || !md->hasImage())
        return {};
    return Bitmap(qvariant_cast<QImage>(md->imageData()).convertToFormat(QImage::Format_RGB32));
}

const QMimeData* Clipboard::GetMimeData()
{
    return Board() ? Board()->mimeData() : nullptr;
}

} // namespace qk
