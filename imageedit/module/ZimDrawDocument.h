// ZimDrawDocument: the data of one image document: the picture and its
// optional transparency mask as engine images, the item pool "ZimItemPool"
// with the module's defaults, the drawing-attribute pool below it, the
// colour table, the physical size of a pixel and the user's print size.
//
// Its stream (the content of the document stream) is one graphic in the
// platform's graphic stream form (see platform/controls/Graphic.h): the
// picture as PNG and, when it has transparency, the mask as a 1-bit PNG.
// A document without picture writes nothing; reading an empty stream, or a
// graphic without rows, leaves the picture as it was.
#pragma once

#include "imageedit/engine/QkImage.h"

#include "platform/controls/Graphic.h"
#include "platform/framework/ZfxBroadcaster.h"
#include "platform/framework/ZfxItemPool.h"
#include "platform/graphics/Size.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qk {
class QkStream;
class QkxColorTable;
} // namespace qk

namespace zim {

class ZimDefaults;
class ZimDrawDocShell;

class ZimDrawDocument : public qk::ZfxBroadcaster {
public:
    // Print resolution that asks for no particular size.
    static constexpr int32_t PRINT_RES_SPECIAL = 9999;

    explicit ZimDrawDocument(ZimDrawDocShell* shell);
    ~ZimDrawDocument() override;

    // Replaces picture and mask by `graphic`; false (document unchanged)
    // when the engine cannot take the picture or its mask.
    bool SetGraphic(const qk::Graphic& graphic);
    // The picture (with its mask as transparency) as it is now; empty
    // without picture.
    [[nodiscard]] qk::Graphic GetGraphic() const;

    // Owned engine images; null removes them.
    void SetImagePointer(std::unique_ptr<QkImage> image);
    void SetMaskPointer(std::unique_ptr<QkImage> mask);
    [[nodiscard]] QkImage* GetImage() const { return m_image.get(); }
    [[nodiscard]] QkImage* GetMask() const { return m_mask.get(); }
    [[nodiscard]] bool HasValidImage() const { return m_image && m_image->IsValid(); }
    // Counts replacements of the picture or mask image: what was made from
    // one picture (a paint tool's layer) can tell that it is gone, even when
    // a new image lands at the old one's address.
    [[nodiscard]] uint64_t GetImageGeneration() const { return m_imageGeneration; }

    // Pixels; the size in 1/100 mm the picture wants; the size it prints at.
    [[nodiscard]] qk::Size GetPixSize() const;
    [[nodiscard]] qk::Size GetLogSize100() const;
    [[nodiscard]] qk::Size GetPrintSize100() const;
    void SetPrintSize100(qk::Size size) { m_printSize = size; }

    // Marks the owning shell modified, or not modified when no change was
    // made since the last save (see MarkSaved).
    virtual void SetChanged(bool changed);
    // The count of changes applied to the picture; MarkSaved notes it as
    // the saved state.
    [[nodiscard]] uint32_t GetChangeCounter() const { return m_changeCounter; }
    void SetChangeCounter(uint32_t counter) { m_changeCounter = counter; }
    void CountChange() { ++m_changeCounter; }
    void MarkSaved() { m_savedCounter = m_changeCounter; }
    [[nodiscard]] bool HasUnsavedChanges() const { return m_changeCounter != m_savedCounter; }

    [[nodiscard]] ZimDrawDocShell* GetShell() const { return m_shell; }
    [[nodiscard]] qk::ZfxItemPool& GetPool() const { return *m_pool; }
    [[nodiscard]] const std::shared_ptr<const qk::QkxColorTable>& GetColorTable() const
    {
        return m_colorTable;
    }
    // The module's effect defaults (null once the module ended).
    [[nodiscard]] ZimDefaults* GetDefaults() const { return m_defaults; }
    // The module ends while the document lives: its defaults go.
    void ModuleGone();

    bool Write(qk::QkStream& stream) const;
    // False when the stream failed or held no sound graphic.
    bool Read(qk::QkStream& stream);

private:
    ZimDrawDocShell* m_shell; // borrowed, may be null
    std::array<qk::ZfxItemInfo, 67> m_itemInfos{};
    std::unique_ptr<qk::ZfxItemPool> m_pool;
    std::unique_ptr<qk::ZfxItemPool> m_drawPool;
    std::shared_ptr<const qk::QkxColorTable> m_colorTable;
    std::unique_ptr<QkImage> m_image;
    std::unique_ptr<QkImage> m_mask;
    ZimDefaults* m_defaults; // the module's
    qk::Size m_printSize;    // 1/100 mm; width 0 = unset
    double m_scaleX = 0.0;   // 1/100 mm per pixel
    double m_scaleY = 0.0;
    uint32_t m_changeCounter = 0;
    uint32_t m_savedCounter = 0;
    uint64_t m_imageGeneration = 0;
};

// The stream operators of the document.
qk::QkStream& operator<<(qk::QkStream& stream, const ZimDrawDocument& doc);
qk::QkStream& operator>>(qk::QkStream& stream, ZimDrawDocument& doc);

} // namespace zim
