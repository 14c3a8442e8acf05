// Clipboard: QClipboard with one QMimeData that collects the formats
// copied since the last Clear (text/plain, text/rtf, image).
#include "platform/ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace qk {

namespace {
constexpr const char* kRtfMime = "text/rtf";

QClipboard* Board()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::clipboard() : nullptr;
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

void Clipboard::Clear() { if (Board()) Board()->clear(); }

void Clipboard::CopyString(const String& text)
{
    Extend([&](QMimeData& md) { md.setText(QString::fromStdString(text)); });
}

bool Clipboard::CopyData(uint32_t format, const std::string& data)
{
    if (format == FORMAT_STRING) {
        CopyString(String(data));
        return true;
    }
    if (format != FORMAT_RTF || !Board())
        return false;
    Extend([&](QMimeData& md) { md.setData(kRtfMime, QByteArray(data.data(), qsizetype(data.size()))); });
    return true;
}

void Clipboard::CopyBitmap(const Bitmap& bmp)
{
    Extend([&](QMimeData& md) { md.setImageData(bmp.GetImage()); });
}

bool Clipboard::HasFormat(uint32_t format)
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    if (!md)
        return false;
    switch (format) {
    case FORMAT_STRING: return md->hasText();
    case FORMAT_RTF: return md->hasFormat(kRtfMime);
    case FORMAT_BITMAP: return md->hasImage();
    default: return false;
    }
}

String Clipboard::PasteString()
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    return md && md->hasText() ? String(md->text().toStdString()) : String();
}

std::optional<std::string> Clipboard::PasteData(uint32_t format)
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    if (!md)
        return std::nullopt;
    if (format == FORMAT_STRING && md->hasText())
        return md->text().toStdString();
    if (format == FORMAT_RTF && md->hasFormat(kRtfMime)) {
        const QByteArray b = md->data(kRtfMime);
        return std::string(b.constData(), size_t(b.size()));
    }
    return std::nullopt;
}

Bitmap Clipboard::PasteBitmap()
{
    const QMimeData* md = Board() ? Board()->mimeData() : nullptr;
    if (!md || !md->hasImage())
        return {};
    return Bitmap(qvariant_cast<QImage>(md->imageData()).convertToFormat(QImage::Format_RGB32));
}

} // namespace qk
