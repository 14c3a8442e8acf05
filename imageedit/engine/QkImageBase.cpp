// The image base: working buffers, stages, output bitmap, undo and redo.
//
// Invariants:
//  1. maBuffer[i] holds maDesc[i].stride x maDesc[i].height bytes whenever
//     description i is current; the current one is index 0 when the buffer
//     mode is 1, else index 1.
//  2. Between BeginProcessing and EndProcessing the input buffer (current) is
//     only read; the stage writes the output buffer (the other index).
//  3. An operation's undo point is its first stage (flag 1). When that stage
//     ends, the untouched input buffer is swapped into maUndo, so no copy is made;
//     an operation that never ends a stage leaves the earlier undo state.
//  4. DoUndo and DoRedo swap the current state with maUndo; mbUndone says
//     which of the two directions is open.
#include "QkImageBase.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace zim {

namespace {

ZimDepthType DepthOfBitCount(uint16_t bitCount)
{
    switch (bitCount) {
    case 1: return ZIM_DEPTH_MONO;
    case 4: return ZIM_DEPTH_16;
    case 8: return ZIM_DEPTH_256;
    default: return ZIM_DEPTH_TRUECOLOR;
    }
}

} // namespace

QkImageBase::QkImageBase(const Bitmap& bitmap, uint32_t /*colors*/, uint32_t /*start*/,
                         ZimProgress* progress)
{
    if (bitmap.IsEmpty() || bitmap.GetWidth() > MAX_SIDE || bitmap.GetHeight() > MAX_SIDE)
        return;
    const uint32_t w = bitmap.GetWidth();
    const uint32_t h = bitmap.GetHeight();
    ZimImageDesc& desc = maDesc[0];
    desc.width = w;
    desc.height = h;
    desc.stride = uint32_t(ZimStride(w));
    try {
        maBuffer[0].assign(size_t(desc.stride) * h, 0);
    } catch (const std::bad_alloc&) {
        desc = ZimImageDesc();
        return;
    }
    if (bitmap.HasPalette()) {
        const auto& pal = bitmap.GetPalette();
        desc.palette.count = uint32_t(std::min<size_t>(pal.size(), ZimPalette::MAX_ENTRIES));
        for (uint32_t i = 0; i < desc.palette.count; ++i)
            desc.palette.entries[i] = {pal[i].GetBlue(), pal[i].GetGreen(), pal[i].GetRed()};
    }
    const ZimBufferView buf{maBuffer[0].data(), w, h, desc.stride};
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = buf.Row(h - 1 - y);
        if (const uint8_t* line = bitmap.GetScanline(y)) {
            std::memcpy(row, line, size_t(w) * 3);
            continue;
        }
        for (uint32_t x = 0; x < w; ++x) {
            const ZimPaletteEntry& e = desc.palette.entries[bitmap.GetPixel(y, x).GetIndex()];
            row[3 * x] = e.blue;
            row[3 * x + 1] = e.green;
            row[3 * x + 2] = e.red;
        }
        if (progress && y % 4 == 0)
            progress->SetState(y + 1, 0);
    }
    meDepth = meDepthBefore = meDepthAfter = DepthOfBitCount(bitmap.GetBitCount());
    mnValid = 1;
}

QkImageBase::~QkImageBase() = default;

ZimBufferView QkImageBase::GetCurrentBuffer() const
{
    const uint32_t i = CurrentIndex();
    if (!mnValid || maBuffer[i].empty())
        return {};
    const ZimImageDesc& d = maDesc[i];
    return {const_cast<uint8_t*>(maBuffer[i].data()), d.width, d.height, d.stride};
}

bool QkImageBase::ReserveStage(uint32_t, uint32_t, uint8_t)
{
    return true;
}

bool QkImageBase::BeginProcessing(uint8_t flag)
{
    return BeginProcessingExt(GetWidth(), GetHeight(), flag);
}

bool QkImageBase::BeginProcessingExt(uint32_t width, uint32_t height, uint8_t flag)
{
    mbProcessing = false;
    if (!mnValid || width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    if (!ReserveStage(width, height, flag))
        return false;
    const uint32_t out = 1 - CurrentIndex();
    const uint32_t stride = uint32_t(ZimStride(width));
    try {
        maBuffer[out].assign(size_t(stride) * height, 0);
    } catch (const std::bad_alloc&) {
        maBuffer[out] = std::vector<uint8_t>();
        return false;
    }
    ZimImageDesc& d = maDesc[out];
    d.width = width;
    d.height = height;
    d.stride = stride;
    d.palette = GetDesc().palette;
    mbProcessing = true;
    mbFirstStage = flag != 0;
    return true;
}

void QkImageBase::EndProcessing()
{
    if (!mbProcessing)
        return;
    const uint32_t in = CurrentIndex();
    mnBufferMode = mnBufferMode == 1 ? 2 : 1;
    if (mbFirstStage) {
        // The input is untouched: it is the state before the operation.
        // The old undo storage becomes the spare buffer of the next stage, so
        // a picture's buffers are reused rather than allocated per operation.
        std::swap(maUndo.pixels, maBuffer[in]);
        maUndo.desc = maDesc[in];
        mbHasUndo = true;
        mbUndone = false;
    }
    mbProcessing = false;
    mbFirstStage = false;
}

ZimBufferView QkImageBase::InBuffer() const
{
    return mbProcessing ? GetCurrentBuffer() : ZimBufferView();
}

ZimBufferView QkImageBase::OutBuffer() const
{
    if (!mbProcessing)
        return {};
    const uint32_t out = 1 - CurrentIndex();
    const ZimImageDesc& d = maDesc[out];
    return {const_cast<uint8_t*>(maBuffer[out].data()), d.width, d.height, d.stride};
}

bool QkImageBase::CreateOutBitmap(uint32_t /*colors*/, uint32_t start, ZimProgress* progress)
{
    const ZimBufferView buf = GetCurrentBuffer();
    if (!buf.IsValid())
        return false;
    if (progress)
        progress->SetState(start, 0);
    // The previous bitmap is refilled when it has the same size.
    if (maOutBitmap.HasPalette() || maOutBitmap.GetWidth() != buf.width ||
        maOutBitmap.GetHeight() != buf.height) {
        Bitmap bmp = Bitmap::CreateTrueColor(buf.width, buf.height);
        if (bmp.IsEmpty())
            return false;
        maOutBitmap = std::move(bmp);
    }
    for (uint32_t y = 0; y < buf.height; ++y)
        std::memcpy(maOutBitmap.GetScanline(y), buf.Row(buf.height - 1 - y), size_t(buf.width) * 3);
    if (progress)
        progress->SetState(start + buf.height, 0);
    return true;
}

bool QkImageBase::SwapWithUndo(ZimProgress* progress)
{
    const uint32_t i = CurrentIndex();
    std::swap(maBuffer[i], maUndo.pixels);
    std::swap(maDesc[i], maUndo.desc);
    mbUndone = !mbUndone;
    if (CreateOutBitmap(256, 0, progress))
        return true;
    // No bitmap for the restored state: put everything back as it was.
    std::swap(maBuffer[i], maUndo.pixels);
    std::swap(maDesc[i], maUndo.desc);
    mbUndone = !mbUndone;
    return false;
}

bool QkImageBase::DoUndo(ZimProgress* progress)
{
    if (!mnValid || mbProcessing || !mbHasUndo || mbUndone)
        return false;
    return SwapWithUndo(progress);
}

bool QkImageBase::DoRedo(ZimProgress* progress)
{
    if (!mnValid || mbProcessing || !mbHasUndo || !mbUndone)
        return false;
    return SwapWithUndo(progress);
}

} // namespace zim
