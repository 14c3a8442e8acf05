// The image base: working buffers, stages, output bitmap, undo and redo.
//
// Invariants:
//  1. m_buffer[i] is a 24-bit bitmap of m_desc[i]'s width, height and stride
//     whenever description i is current or a stage writes it; the current one
//     is index 0 when the buffer mode is 1, else index 1.
//  2. Between BeginProcessing and EndProcessing the input buffer (current) is
//     only read; the stage writes the output buffer (the other index), which
//     no other bitmap holds.
//  3. An operation's undo point is its first stage (flag 1). When that stage
//     ends, the untouched input buffer is swapped into m_undo, so no copy is
//     made; an operation that never ends a stage leaves the earlier undo state.
//  4. DoUndo and DoRedo swap the current state with m_undo; m_undone says
//     which of the two directions is open.
//  5. The output bitmap shares the current buffer's memory. Buffers are
//     written only by stages, so the output bitmap, the constructor's bitmap
//     and any copy a caller keeps never change: a spare buffer that another
//     bitmap still holds is replaced, not reused.
//
// A stage's output is not cleared when the stage begins: the stage writes
// every pixel of it once (a rectangle path copies the pixels outside its
// region). Its padding bytes are 0; only the whole-image invert writes them.
#include "imageedit/engine/QkImageBase.h"

#include "platform/tools/Assert.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zim {

namespace {

// A stage output keeps whatever its memory held, which the stage
// overwrites; its padding goes back to 0 (a whole-image invert may have set
// it). Checked builds fill the pixels with a pattern first, so that a pixel
// a stage fails to write shows in every test that looks at the result.
void PrepareStageOutput(Bitmap& buf)
{
    const uint32_t rowBytes = 3 * buf.GetWidth();
    for (uint32_t y = 0; y < buf.GetHeight(); ++y) {
        uint8_t* row = buf.GetScanline(y);
#ifdef QK_ENABLE_ASSERTS
        std::memset(row, 0xA5, rowBytes);
#endif
        std::memset(row + rowBytes, 0, buf.GetStride() - rowBytes);
    }
}

// Whether `b` is the 24-bit bitmap `d` describes.
bool Matches(const Bitmap& b, const ZimImageDesc& d)
{
    return b.GetBitCount() == 24 && b.GetWidth() == d.width && b.GetHeight() == d.height &&
           b.GetStride() == d.stride;
}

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
    ZimImageDesc& desc = m_desc[0];
    if (bitmap.GetBitCount() == 24) {
        m_buffer[0] = bitmap; // the same layout: shared, not copied
    } else {
        Bitmap buf = Bitmap::CreateTrueColor(w, h);
        if (buf.IsEmpty())
            return;
        const auto& pal = bitmap.GetPalette();
        desc.palette.count = uint32_t(std::min<size_t>(pal.size(), ZimPalette::MAX_ENTRIES));
        for (uint32_t i = 0; i < desc.palette.count; ++i)
            desc.palette.entries[i] = {pal[i].GetBlue(), pal[i].GetGreen(), pal[i].GetRed()};
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = buf.GetScanline(y);
            for (uint32_t x = 0; x < w; ++x) {
                const BitmapColor c = bitmap.GetPixel(y, x);
                if (c.IsIndex()) {
                    const ZimPaletteEntry& e = desc.palette.entries[c.GetIndex()];
                    row[3 * x] = e.blue;
                    row[3 * x + 1] = e.green;
                    row[3 * x + 2] = e.red;
                } else { // 32 bits: the colour without its alpha
                    row[3 * x] = c.GetBlue();
                    row[3 * x + 1] = c.GetGreen();
                    row[3 * x + 2] = c.GetRed();
                }
            }
            if (progress && y % 4 == 0)
                progress->SetState(y + 1, 0);
        }
        m_buffer[0] = std::move(buf);
    }
    desc.width = w;
    desc.height = h;
    desc.stride = m_buffer[0].GetStride();
    QK_ASSERT(desc.stride == ZimStride(w), "QkImageBase", "a 24-bit bitmap has the buffer stride");
    m_depth = m_depthBefore = m_depthAfter = DepthOfBitCount(bitmap.GetBitCount());
    m_valid = 1;
}

QkImageBase::~QkImageBase() = default;

ZimBufferView QkImageBase::ViewOf(uint32_t i) const
{
    const Bitmap& b = m_buffer[i];
    const ZimImageDesc& d = m_desc[i];
    QK_ASSERT(Matches(b, d), "QkImageBase",
              "invariant 1: a working buffer matches its description");
    // The view writes through the bitmap's memory; invariants 2 and 5 say
    // when that is allowed.
    return {const_cast<uint8_t*>(b.GetScanline(0)), d.width, d.height, d.stride};
}

ZimBufferView QkImageBase::GetCurrentBuffer() const
{
    const uint32_t i = CurrentIndex();
    if (!m_valid || m_buffer[i].IsEmpty())
        return {};
    return ViewOf(i);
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
    m_processing = false;
    if (!m_valid || width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    if (!ReserveStage(width, height, flag))
        return false;
    const uint32_t out = 1 - CurrentIndex();
    Bitmap& buf = m_buffer[out];
    const bool reusable = !buf.IsShared() && buf.GetWidth() == width && buf.GetHeight() == height;
    if (!reusable) {
        buf = Bitmap(); // let go of the old memory before taking new
        buf = Bitmap::CreateTrueColorUninitialized(width, height);
        if (buf.IsEmpty())
            return false;
    }
    PrepareStageOutput(buf);
    ZimImageDesc& d = m_desc[out];
    d.width = width;
    d.height = height;
    d.stride = uint32_t(ZimStride(width));
    d.palette = GetDesc().palette;
    m_processing = true;
    m_firstStage = flag != 0;
    return true;
}

void QkImageBase::EndProcessing()
{
    if (!m_processing)
        return;
    const uint32_t in = CurrentIndex();
    m_bufferMode = m_bufferMode == 1 ? 2 : 1;
    if (m_firstStage) {
        // The input is untouched: it is the state before the operation.
        // The old undo storage becomes the spare buffer of the next stage, so
        // a picture's buffers are reused rather than allocated per operation.
        std::swap(m_undo.pixels, m_buffer[in]);
        m_undo.desc = m_desc[in];
        m_hasUndo = true;
        m_undone = false;
    }
    QK_ASSERT(!m_hasUndo || Matches(m_undo.pixels, m_undo.desc), "QkImageBase::EndProcessing",
              "the undo point holds a whole state, the input of an operation's first stage (3)");
    m_processing = false;
    m_firstStage = false;
}

ZimBufferView QkImageBase::InBuffer() const
{
    return m_processing ? GetCurrentBuffer() : ZimBufferView();
}

ZimBufferView QkImageBase::OutBuffer() const
{
    if (!m_processing)
        return {};
    const uint32_t out = 1 - CurrentIndex();
    QK_ASSERT(!m_buffer[out].IsShared(), "QkImageBase::OutBuffer",
              "invariant 2: no other bitmap holds the buffer a stage writes");
    return ViewOf(out);
}

bool QkImageBase::CreateOutBitmap(uint32_t /*colors*/, uint32_t start, ZimProgress* progress)
{
    const ZimBufferView buf = GetCurrentBuffer();
    if (!buf.IsValid())
        return false;
    if (progress)
        progress->SetState(start, 0);
    m_outBitmap = m_buffer[CurrentIndex()];
    if (progress)
        progress->SetState(start + buf.height, 0);
    return true;
}

bool QkImageBase::SwapWithUndo(ZimProgress* progress)
{
    const uint32_t i = CurrentIndex();
    std::swap(m_buffer[i], m_undo.pixels);
    std::swap(m_desc[i], m_undo.desc);
    m_undone = !m_undone;
    if (CreateOutBitmap(256, 0, progress)) {
        QK_ASSERT(Matches(m_undo.pixels, m_undo.desc) && Matches(m_buffer[i], m_desc[i]),
                  "QkImageBase::SwapWithUndo", "undo and redo swap two whole states (4)");
        return true;
    }
    // No bitmap for the restored state: put everything back as it was.
    std::swap(m_buffer[i], m_undo.pixels);
    std::swap(m_desc[i], m_undo.desc);
    m_undone = !m_undone;
    return false;
}

bool QkImageBase::DoUndo(ZimProgress* progress)
{
    if (!m_valid || m_processing || !m_hasUndo || m_undone)
        return false;
    return SwapWithUndo(progress);
}

bool QkImageBase::DoRedo(ZimProgress* progress)
{
    if (!m_valid || m_processing || !m_hasUndo || !m_undone)
        return false;
    return SwapWithUndo(progress);
}

} // namespace zim
