// QkMimeDataObject: the data of the clipboard or of a drop as a data object:
// the formats in the order the source offered them (FORMAT_FILE,
// FORMAT_BITMAP, FORMAT_METAFILE, FORMAT_DRAWING, FORMAT_GRAPHIC, text ...),
// each filled on request: bitmaps as pictures, graphics as graphics (from
// their stream form), files as their names, the rest as bytes. The other
// way, a data object's kinds become the next drag's data.
#pragma once

#include "platform/framework/QkDataObject.h"

class QMimeData;

namespace qk {

class QkMimeDataObject : public QkDataObject {
public:
    // `data` is borrowed (it must outlive this object); null offers nothing.
    explicit QkMimeDataObject(const QMimeData* data);
    ~QkMimeDataObject() override;

    // The clipboard's content as it is now.
    [[nodiscard]] static QkMimeDataObject FromClipboard();
    // Gives the framework's registered formats their MIME types (done by
    // every constructor; writers of such data call it too).
    static void RegisterFormats();
    // Clears the drag server and hands it every kind `data` offers, in the
    // object's order: graphics in their stream form (FORMAT_GRAPHIC),
    // bitmaps as pictures, bytes as they are; kinds it cannot fill are left
    // out. False when nothing could be offered.
    static bool OfferForDrag(QkDataObject& data);

    [[nodiscard]] const std::vector<QkDataType>& GetTypeList() override;
    bool GetData(QkDataRequest* request) override;

private:
    const QMimeData* m_data; // borrowed
    std::vector<QkDataType> m_types;
};

} // namespace qk
