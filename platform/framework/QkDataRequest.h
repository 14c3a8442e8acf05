// QkDataType and QkDataRequest: a kind of data a data object offers (a
// clipboard format and an aspect), and one request for data of a kind,
// which the data object fills.
#pragma once

#include "platform/controls/Graphic.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qk {

// The clipboard format of a whole graphic (picture with mask and preferred
// size); registered formats start at 0xC000. In a drag or on the clipboard
// it travels as Graphic's stream form under GRAPHIC_MIME_TYPE.
inline constexpr uint32_t FORMAT_GRAPHIC = 0xC001;
inline constexpr const char* GRAPHIC_MIME_TYPE = "application/x-qk-graphic";
// The drawing layer's exchange format: one drawing page as an SVG document
// (MIME type DRAWING_MIME_TYPE); what is dropped of it is the objects drawn
// on the page (see QkMetafile).
inline constexpr uint32_t FORMAT_DRAWING = 0xC002;
inline constexpr const char* DRAWING_MIME_TYPE = "application/x-qk-drawing+svg";

// Aspects of offered data.
inline constexpr uint32_t DATA_ASPECT_CONTENT = 1;
inline constexpr uint32_t DATA_ASPECT_OBJECT = 5;

struct QkDataType {
    uint32_t nFormat;
    uint32_t nAspect;
    friend bool operator==(const QkDataType&, const QkDataType&) = default;
};

class QkDataRequest {
public:
    explicit QkDataRequest(QkDataType type) : m_type(type) {}

    [[nodiscard]] const QkDataType& GetType() const { return m_type; }
    // Transfer mode 1: the receiver gets the graphic itself.
    void SetGraphic(const Graphic& graphic, uint16_t transferMode)
    {
        m_graphic = graphic;
        m_transferMode = transferMode;
    }
    void SetBitmap(const QImage& bitmap) { m_bitmap = bitmap; }
    // File lists (FORMAT_FILE) and data that travels as bytes (metafiles,
    // drawings, text).
    void SetFileNames(std::vector<std::string> files) { m_files = std::move(files); }
    void SetBytes(std::string bytes) { m_bytes = std::move(bytes); }
    [[nodiscard]] const std::optional<Graphic>& GetGraphic() const { return m_graphic; }
    [[nodiscard]] const std::optional<QImage>& GetBitmap() const { return m_bitmap; }
    [[nodiscard]] const std::optional<std::vector<std::string>>& GetFileNames() const
    {
        return m_files;
    }
    [[nodiscard]] const std::optional<std::string>& GetBytes() const { return m_bytes; }
    [[nodiscard]] uint16_t GetTransferMode() const { return m_transferMode; }
    [[nodiscard]] bool IsFilled() const { return m_graphic || m_bitmap || m_files || m_bytes; }

private:
    QkDataType m_type;
    std::optional<Graphic> m_graphic;
    std::optional<QImage> m_bitmap;
    std::optional<std::vector<std::string>> m_files;
    std::optional<std::string> m_bytes;
    uint16_t m_transferMode = 0;
};

} // namespace qk
