// GraphicFilter: the graphic import and export of the platform, over Qt's
// image readers and writers. Formats are addressed by format number (a
// position in the import or the export list) or told from the data.
//
// Format numbers: the formats below that this Qt reads (import list) or
// writes (export list), in this order: BMP, GIF, JPG, PNG, PBM, PGM, PPM,
// XBM, XPM, ICO, CUR, TIF, WEBP. A filter name matches a format by its short
// name ("PNG"), its long name ("PNG - Portable Network Graphic") or an
// extension ("jpeg"), without regard to case.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/tools/Link.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"
#include "platform/ui/PictureReader.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qk {

// Results of the import and export.
enum GraphicFilterError : uint16_t {
    GRFILTER_OK = 0,
    GRFILTER_OPENERROR = 1,          // the file or stream could not be read
    GRFILTER_FORMATERROR = 2,        // not a picture of the format, or damaged
    GRFILTER_TOOBIG = 3,             // above MAX_INPUT_SIZE, or a side above MAX_SIDE
    GRFILTER_IOERROR = 4,            // the file could not be written
    GRFILTER_ABORT = 5,              // the progress handler cancelled
    GRFILTER_FORMATNOTSUPPORTED = 6, // no such format number, or nothing to write
    GRFILTER_FILTERERROR = 7,        // the format's writer failed
};

// A format number that names no format, and the one that means "tell it
// from the data".
inline constexpr uint16_t GRFILTER_FORMAT_NOTFOUND = 0xFFFF;
inline constexpr uint16_t GRFILTER_FORMAT_DONTKNOW = 0xFFFF;

class GraphicFilter {
public:
    // Largest encoded picture read: room for a camera's uncompressed
    // photograph many times over (a 45 MP PNG of noise is about 130 MB).
    static constexpr size_t MAX_INPUT_SIZE = size_t(1) << 30;
    // Largest width or height of a picture read (the image engine's).
    static constexpr uint32_t MAX_SIDE = PictureReader::MAX_SIDE;
    // Frames of an animation beyond this are not read.
    static constexpr size_t MAX_FRAMES = 1000;

    GraphicFilter();

    // Kept for callers that configure filters; Qt's readers need neither.
    void SetConfigPath(const String& path) { m_configPath = path; }
    void SetFilterPath(const String& path) { m_filterPath = path; }
    [[nodiscard]] const String& GetConfigPath() const { return m_configPath; }
    [[nodiscard]] const String& GetFilterPath() const { return m_filterPath; }

    [[nodiscard]] uint16_t GetImportFormatCount() const { return uint16_t(m_import.size()); }
    [[nodiscard]] uint16_t GetExportFormatCount() const { return uint16_t(m_export.size()); }
    // GRFILTER_FORMAT_NOTFOUND for a name no format matches.
    [[nodiscard]] uint16_t GetImportFormatNumber(std::string_view filterName) const;
    [[nodiscard]] uint16_t GetExportFormatNumber(std::string_view filterName) const;
    // Long name ("PNG - Portable Network Graphic"), short name ("PNG") and
    // file pattern ("*.png") of a format; empty past the end.
    [[nodiscard]] String GetImportFormatName(uint16_t format) const;
    [[nodiscard]] String GetImportFormatShortName(uint16_t format) const;
    [[nodiscard]] String GetImportWildcard(uint16_t format) const;
    [[nodiscard]] String GetExportFormatName(uint16_t format) const;
    [[nodiscard]] String GetExportFormatShortName(uint16_t format) const;
    [[nodiscard]] String GetExportWildcard(uint16_t format) const;
    // Formats with option dialogs: none here (Qt's writers run with their
    // defaults); kept for callers that ask.
    [[nodiscard]] bool HasImportDialog(uint16_t) const { return false; }
    [[nodiscard]] bool HasExportDialog(uint16_t) const { return false; }

    // Reads the rest of `stream` into `graphic` (format from the data). On
    // failure the graphic is empty and the result tells why. A picture whose
    // data ends early but whose decoder fills in the rest is read
    // (GRFILTER_OK) and IsIncomplete tells so.
    GraphicFilterError ImportGraphic(Graphic& graphic, QkStream& stream);
    // Reads the file; `format` GRFILTER_FORMAT_DONTKNOW tells it from the data.
    GraphicFilterError ImportGraphic(Graphic& graphic, const String& path,
                                     uint16_t format = GRFILTER_FORMAT_DONTKNOW);
    // Writes `graphic` to the file in export format `format`; the file is
    // replaced only when the whole picture was written.
    GraphicFilterError ExportGraphic(const Graphic& graphic, const String& path, uint16_t format);

    // Called with this filter (GraphicFilter*) as the work goes on;
    // GetPercent tells how far (0 to 100). A handler that calls Abort()
    // stops the work (GRFILTER_ABORT).
    void SetUpdatePercentHdl(Link hdl) { m_percentHdl = std::move(hdl); }
    [[nodiscard]] const Link& GetUpdatePercentHdl() const { return m_percentHdl; }
    [[nodiscard]] uint16_t GetPercent() const { return m_percent; }
    // The last import read a picture whose data ended early.
    [[nodiscard]] bool IsIncomplete() const { return m_incomplete; }
    void Abort() { m_abort = true; }

private:
    struct Format {
        const char* shortName; // also Qt's format name, lower-cased
        const char* longName;
        const char* extensions; // ";"-separated, first is the usual one
    };
    static constexpr size_t KNOWN_FORMAT_COUNT = 13;
    static const Format KNOWN_FORMATS[KNOWN_FORMAT_COUNT];
    [[nodiscard]] static uint16_t Find(const std::vector<const Format*>& list,
                                       std::string_view name);
    [[nodiscard]] static String Wildcard(const Format& f);
    GraphicFilterError Decode(Graphic& graphic, const QByteArray& bytes, const char* format);
    // Sets the percentage and tells the handler; false when aborted.
    bool Progress(uint16_t percent);

    std::vector<const Format*> m_import;
    std::vector<const Format*> m_export;
    String m_configPath;
    String m_filterPath;
    Link m_percentHdl;
    uint16_t m_percent = 0;
    bool m_abort = false;
    bool m_incomplete = false;
};

} // namespace qk
