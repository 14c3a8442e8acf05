// MimeFormats: how the numbered clipboard and drag formats are carried in a
// QMimeData (FORMAT_STRING as text/plain, FORMAT_RTF as text/rtf,
// FORMAT_BITMAP as an image).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QMimeData;

namespace qk {

class MimeFormats {
public:
    // True for the formats whose data travels as bytes: FORMAT_STRING and
    // FORMAT_RTF.
    [[nodiscard]] static bool IsByteFormat(uint32_t format);
    // Puts `data` into `md` as `format`, which must be a byte format.
    static void SetData(QMimeData& md, uint32_t format, const std::string& data);
    // The bytes `md` holds as `format`; none when it holds no such data or
    // `format` is no byte format.
    [[nodiscard]] static std::optional<std::string> GetData(const QMimeData& md, uint32_t format);
    [[nodiscard]] static bool HasFormat(const QMimeData& md, uint32_t format);
};

} // namespace qk
