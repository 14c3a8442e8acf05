// MimeFormats: how the numbered clipboard and drag formats are carried in a
// QMimeData (FORMAT_STRING as text/plain, FORMAT_RTF as text/rtf,
// FORMAT_BITMAP as an image, FORMAT_METAFILE as image/svg+xml, FORMAT_FILE
// as a text/uri-list of local files, registered formats under the MIME name
// they were registered with).
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QMimeData;

namespace qk {

class MimeFormats {
public:
    // True for the formats whose data travels as bytes: FORMAT_STRING,
    // FORMAT_RTF, FORMAT_METAFILE and the registered formats.
    [[nodiscard]] static bool IsByteFormat(uint32_t format);
    // Puts `data` into `md` as `format`, which must be a byte format.
    static void SetData(QMimeData& md, uint32_t format, const std::string& data);
    // The bytes `md` holds as `format`; none when it holds no such data or
    // `format` is no byte format.
    [[nodiscard]] static std::optional<std::string> GetData(const QMimeData& md, uint32_t format);
    [[nodiscard]] static bool HasFormat(const QMimeData& md, uint32_t format);

    // The formats `md` offers, in the order its source listed them (each
    // once; MIME types with no number are left out).
    [[nodiscard]] static std::vector<uint32_t> GetFormats(const QMimeData& md);
    // The picture `md` carries as FORMAT_BITMAP (null when none or when
    // its bytes do not decode).
    [[nodiscard]] static QImage GetImage(const QMimeData& md);
    // The local files `md` carries (FORMAT_FILE), in its order.
    [[nodiscard]] static std::vector<String> GetFileNames(const QMimeData& md);
    static void SetFileNames(QMimeData& md, const std::vector<String>& files);

    // Gives a format number (registered formats start at 0xC000) a MIME
    // type; a later registration of the number replaces the earlier one.
    static void RegisterFormat(uint32_t format, const std::string& mimeType);
    // The MIME type of a registered format; empty for others.
    [[nodiscard]] static std::string GetRegisteredMimeType(uint32_t format);
};

} // namespace qk
