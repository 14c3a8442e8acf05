// Clipboard: the system clipboard with plain text, RTF (format 10),
// bitmaps, metafiles (SVG) and file lists.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ClipboardFormats.h"

#include <cstdint>
#include <optional>
#include <string>

class QMimeData;

namespace qk {

class Clipboard {
public:
    // Everything copied after Clear() up to the next Clear() forms one
    // clipboard content (text and RTF together).
    static void Clear();
    static void CopyString(const String& text);
    // data: the raw bytes in the given format (RTF: the RTF text).
    static bool CopyData(uint32_t format, const std::string& data);
    static void CopyBitmap(const Bitmap& bmp);
    [[nodiscard]] static bool HasFormat(uint32_t format);
    [[nodiscard]] static String PasteString();
    [[nodiscard]] static std::optional<std::string> PasteData(uint32_t format);
    [[nodiscard]] static Bitmap PasteBitmap();
    // What the clipboard holds now (all its formats), or null; valid until
    // the clipboard changes.
    [[nodiscard]] static const QMimeData* GetMimeData();
};

} // namespace qk
