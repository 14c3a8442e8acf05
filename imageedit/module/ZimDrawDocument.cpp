// ZimDrawDocument: pools, picture and mask, sizes and the stream.
//
// The engine and the document share the picture's memory: a 24-bit picture
// goes to the engine without a copy, and the engine's current picture (its
// save bitmap, refreshed by every operation) comes back the same way.
#include "imageedit/module/ZimDrawDocument.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"

#include "platform/controls/BitmapEx.h"
#include "platform/framework/QkxColorTable.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/graphics/MapModeConverter.h"
#include "platform/tools/QkStream.h"
#include "platform/ui/Bitmap.h"

#include <cmath>

namespace zim {

namespace {

// Screen resolution the pixel sizes of pictures are measured at.
constexpr long SCREEN_DPI = 96;
// 1/100 mm per inch.
constexpr long HMM_PER_INCH = 2540;

// An engine image of `bitmap` with its output bitmap made; null when the
// engine cannot take it.
std::unique_ptr<QkImage> MakeEngineImage(const qk::Bitmap& bitmap)
{
    // An empty bitmap and an engine image that fails to build or to make its output bitmap both
    // give null; the unique_ptr frees a half-made image.
    if (bitmap.IsEmpty())
        return nullptr;
    auto image = std::make_unique<QkImage>(bitmap.GetBitmap(), 256, 0, nullptr);
    if (!image->IsValid() || !image->CreateOutBitmap(256, 0, nullptr))
        return nullptr;
    return image;
}

// The transparency mask of a graphic (white = transparent), or a null image.
QImage MaskOf(const qk::Graphic& graphic)
{
    // For an animation only the first frame's alpha gives the mask. A graphic that is neither
    // animated nor a transparent bitmap gets no mask.
    if (graphic.IsAnimated()) {
        const QImage& first = graphic.GetAnimation().Get(0).image;
        const qk::BitmapEx frame = qk::BitmapEx::FromAlpha(first);
        return frame.IsTransparent() ? frame.GetMask() : QImage();
    }
    if (graphic.GetType() == qk::GraphicType::BITMAP && graphic.IsTransparent())
        return graphic.GetBitmapEx().GetMask();
    return QImage();
}

} // namespace

// The module may be absent, which leaves the document without defaults and the pool without the
// module's pool defaults.
ZimDrawDocument::ZimDrawDocument(ZimDrawDocShell* shell) : m_shell(shell), m_defaults(nullptr)
{
    ZimModule* module = ZimModule::Get();
    if (module)
        m_defaults = &module->GetDefaults();
    m_pool = std::make_unique<qk::ZfxItemPool>(qk::String("ZimItemPool"), ZIM_POOL_FIRST,
                                               ZIM_POOL_LAST, m_itemInfos.data());
    if (module)
        m_pool->SetDefaults(&module->GetPoolDefaults());
    m_drawPool = std::make_unique<qk::ZfxItemPool>(qk::String("XOutdevItemPool"),
                                                   ZIM_DRAWPOOL_FIRST, ZIM_DRAWPOOL_LAST);
    // The drawing pool is chained as secondary before the id ranges are frozen.
    m_pool->SetSecondaryPool(m_drawPool.get());
    m_pool->FreezeIdRanges();
    qk::String folder;
    // The colour table reads the palette folder from the ini manager; the folder stays empty when
    // there is no application or ini manager.
    if (qk::ZfxApplication* app = qk::ZfxApplication::Get(); app && app->GetIniManager())
        folder = app->GetIniManager()->Get(qk::ZfxIniManager::KEY_PALETTE);
    m_colorTable = std::make_shared<const qk::QkxColorTable>(folder);
}

ZimDrawDocument::~ZimDrawDocument() = default;

void ZimDrawDocument::ModuleGone()
{
    // Both the document's pointer and the pool's defaults are cleared, so neither refers to the
    // module after it ends.
    m_defaults = nullptr;
    m_pool->SetDefaults(nullptr);
}

// Every check runs before any member changes, so a false result leaves picture, mask, generation
// and scales as they were. A graphic without a mask clears the previous mask.
bool ZimDrawDocument::SetGraphic(const qk::Graphic& graphic)
{
    if (graphic.IsEmpty())
        return false;
    std::unique_ptr<QkImage> image = MakeEngineImage(qk::Bitmap(graphic.GetBitmap()));
    if (!image)
        return false;
    std::unique_ptr<QkImage> mask;
    if (const QImage maskBitmap = MaskOf(graphic); !maskBitmap.isNull()) {
        // A mask the engine cannot take would leave the picture with the
        // previous picture's mask: the whole graphic is refused instead.
        mask = MakeEngineImage(qk::Bitmap(maskBitmap));
        if (!mask)
            return false;
    }
    m_image = std::move(image);
    m_mask = std::move(mask);
    ++m_imageGeneration;

    // The preferred size becomes 1/100 mm; pixel sizes are taken at 96 dpi. For example, 960 px
    // wide is 10 inches, or 25400, so m_scaleX is 25400/960, about 26.46.
    const qk::Size pref = graphic.GetPrefSize();
    qk::Size size100;
    if (graphic.GetPrefMapMode().GetMapUnit() == qk::MAP_PIXEL)
        size100 = qk::MapModeConverter(qk::MapMode(qk::MAP_100TH_MM), SCREEN_DPI, SCREEN_DPI)
                      .PixelToLogic(pref);
    else
        size100 = qk::MapModeConverter::LogicToLogic(pref, graphic.GetPrefMapMode(),
                                                     qk::MapMode(qk::MAP_100TH_MM));
    m_scaleX = double(size100.Width()) / double(m_image->GetWidth());
    m_scaleY = double(size100.Height()) / double(m_image->GetHeight());
    return true;
}

qk::Graphic ZimDrawDocument::GetGraphic() const
{
    if (!HasValidImage())
        return qk::Graphic();
    // The picture comes from the engine's save bitmap, so it shows every operation applied since
    // SetGraphic.
    const qk::Bitmap picture(m_image->GetSaveBitmap());
    qk::Graphic result;
    if (m_mask && m_mask->IsValid())
        result = qk::Graphic(
            qk::BitmapEx(picture.GetImage(), qk::Bitmap(m_mask->GetSaveBitmap()).GetImage()));
    else
        result = qk::Graphic(picture.GetImage());
    // The preferred map mode and size are set only when SetGraphic has given positive scales.
    if (m_scaleX > 0.0 && m_scaleY > 0.0) {
        result.SetPrefMapMode(qk::MapMode(qk::MAP_100TH_MM));
        result.SetPrefSize(GetLogSize100());
    }
    return result;
}

// These replace images without touching the scales, which stay as the last SetGraphic left them.
void ZimDrawDocument::SetImagePointer(std::unique_ptr<QkImage> image)
{
    m_image = std::move(image);
    ++m_imageGeneration;
}

void ZimDrawDocument::SetMaskPointer(std::unique_ptr<QkImage> mask)
{
    m_mask = std::move(mask);
    ++m_imageGeneration;
}

qk::Size ZimDrawDocument::GetPixSize() const
{
    if (!HasValidImage())
        return qk::Size(0, 0);
    return qk::Size(long(m_image->GetWidth()), long(m_image->GetHeight()));
}

qk::Size ZimDrawDocument::GetLogSize100() const
{
    if (!HasValidImage())
        return qk::Size(0, 0);
    // The fraction is dropped, so a product of 2540.7 gives 2540.
    return qk::Size(long(std::trunc(double(m_image->GetWidth()) * m_scaleX)),
                    long(std::trunc(double(m_image->GetHeight()) * m_scaleY)));
}

qk::Size ZimDrawDocument::GetPrintSize100() const
{
    // With no module defaults, 75 is used.
    const int32_t resolution = m_defaults ? m_defaults->nPrintResolution : 75;
    // Resolution 0 gives the user's print size when its width is set, and otherwise the logical
    // size.
    if (resolution == 0)
        return m_printSize.Width() != 0 ? m_printSize : GetLogSize100();
    if (resolution == PRINT_RES_SPECIAL)
        return qk::Size(-1, -1);
    const qk::Size pixels = GetPixSize();
    // Integer division in 1/100 mm: 300 px at 75 dpi gives 300·2540/75 = 10160.
    return qk::Size(pixels.Width() * HMM_PER_INCH / resolution,
                    pixels.Height() * HMM_PER_INCH / resolution);
}

void ZimDrawDocument::SetChanged(bool changed)
{
    // A document without a shell has no modified state to set.
    if (!m_shell)
        return;
    // Never marked unmodified while changes since the last save remain.
    m_shell->SetModified(changed || HasUnsavedChanges());
}

bool ZimDrawDocument::Write(qk::QkStream& stream) const
{
    const qk::Graphic graphic = GetGraphic();
    // Without a picture nothing is written, and the result reports only whether the stream is
    // already in error.
    if (graphic.IsEmpty())
        return stream.GetError() == qk::ERRCODE_NONE;
    return graphic.Write(stream);
}

bool ZimDrawDocument::Read(qk::QkStream& stream)
{
    // A stream already at its end is an empty document: the picture stays as it was.
    if (stream.Tell() >= stream.GetSize())
        return stream.GetError() == qk::ERRCODE_NONE; // an empty document
    qk::Graphic graphic;
    if (!qk::Graphic::Read(stream, graphic))
        return false;
    // A graphic with no rows is read but not applied; a picture SetGraphic refuses makes the read
    // fail.
    if (graphic.GetSizePixel().Height() != 0 && !SetGraphic(graphic))
        return false;
    return true;
}

qk::QkStream& operator<<(qk::QkStream& stream, const ZimDrawDocument& doc)
{
    // Both operators drop the bool result of Write and Read.
    doc.Write(stream);
    return stream;
}

qk::QkStream& operator>>(qk::QkStream& stream, ZimDrawDocument& doc)
{
    doc.Read(stream);
    return stream;
}

} // namespace zim
