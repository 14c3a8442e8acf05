// The image base of the engine image: the working buffers of the current
// picture and of a stage's output, processing stages, the output bitmap and
// one level of undo and redo.
#pragma once

#include "imageedit/engine/ZimBufferView.h"
#include "imageedit/engine/ZimPalette.h"
#include "imageedit/engine/ZimPlatformTypes.h"
#include "imageedit/engine/ZimProgress.h"

#include <cstdint>

namespace zim {

// Depth classes of a picture: black and white, 16 colours, 256 colours, true colour.
enum ZimDepthType : uint32_t {
    ZIM_DEPTH_MONO = 0,
    ZIM_DEPTH_16 = 1,
    ZIM_DEPTH_256 = 2,
    ZIM_DEPTH_TRUECOLOR = 3,
};

// Bits per pixel of depth class `depth` (24 for true colour and unknown classes).
constexpr uint32_t ZimDepthBits(uint32_t depth)
{
    switch (depth) {
    case ZIM_DEPTH_MONO: return 1;
    case ZIM_DEPTH_16: return 4;
    case ZIM_DEPTH_256: return 8;
    default: return 24;
    }
}

// One image description.
struct ZimImageDesc {
    uint32_t width = 0;  // pixels
    uint32_t height = 0; // rows
    uint32_t stride = 0; // bytes per buffer row
    ZimPalette palette;
};

class QkImageBase {
public:
    // Largest width or height of a working buffer.
    static constexpr uint32_t MAX_SIDE = 65535;

    // Builds the working buffer from bitmap: a 24-bit bitmap's memory is
    // shared (it is never written; a caller writing its copy copies first),
    // others are converted. colors and start are accepted for the callers'
    // sake and not used. The image is not valid (IsValid false) when the
    // bitmap is empty, a side exceeds MAX_SIDE or memory runs out.
    QkImageBase(const Bitmap& bitmap, uint32_t colors, uint32_t start, ZimProgress* progress);
    virtual ~QkImageBase();
    QkImageBase(const QkImageBase&) = delete;
    QkImageBase& operator=(const QkImageBase&) = delete;

    [[nodiscard]] bool IsValid() const { return m_valid != 0; }
    // 1: the first description is the current picture's; any other value the second.
    [[nodiscard]] uint32_t GetBufferMode() const { return m_bufferMode; }
    [[nodiscard]] const ZimImageDesc& GetDesc() const { return m_desc[CurrentIndex()]; }
    [[nodiscard]] uint32_t GetWidth() const { return GetDesc().width; }
    [[nodiscard]] uint32_t GetHeight() const { return GetDesc().height; }
    // Palette of the current description; paint tools append to it.
    [[nodiscard]] ZimPalette& GetPalette() { return m_desc[CurrentIndex()].palette; }
    [[nodiscard]] const ZimPalette& GetPalette() const { return GetDesc().palette; }
    // The current picture's buffer (read it; write only through operations).
    [[nodiscard]] ZimBufferView GetCurrentBuffer() const;

    [[nodiscard]] ZimDepthType GetDepth() const { return m_depth; }
    void SetDepth(ZimDepthType depth) { m_depth = depth; }
    [[nodiscard]] ZimDepthType GetDepthBefore() const { return m_depthBefore; }
    void SetDepthBefore(ZimDepthType depth) { m_depthBefore = depth; }
    [[nodiscard]] ZimDepthType GetDepthAfter() const { return m_depthAfter; }
    void SetDepthAfter(ZimDepthType depth) { m_depthAfter = depth; }

    // Starts a stage: the input buffer holds the current picture and the
    // output buffer gets the same geometry; the output's pixels are left
    // unset (padding 0) for the stage to write each of them. flag 1 starts an operation (its
    // undo point), 0 a later stage of the same operation. False: nothing began.
    bool BeginProcessing(uint8_t flag);
    // As BeginProcessing, with an output of width x height (stride 3 x width
    // rounded up to 4). False for a side of 0 or above MAX_SIDE.
    bool BeginProcessingExt(uint32_t width, uint32_t height, uint8_t flag);
    // The output becomes the current picture; its description keeps the
    // input's palette entries.
    void EndProcessing();
    [[nodiscard]] bool IsProcessing() const { return m_processing; }
    // Buffers of the running stage; invalid views outside a stage.
    [[nodiscard]] ZimBufferView InBuffer() const;
    [[nodiscard]] ZimBufferView OutBuffer() const;

    // Makes the output bitmap (24 bits) from the current buffer, moving
    // progress on from start to start + height: the bitmap shares the
    // buffer's memory, nothing is copied. colors is not used.
    bool CreateOutBitmap(uint32_t colors, uint32_t start, ZimProgress* progress);
    // The picture after the last operation.
    [[nodiscard]] const Bitmap& GetOutBitmap() const { return m_outBitmap; }
    // The bitmap kept for saving: always the full current picture.
    [[nodiscard]] const Bitmap& GetSaveBitmap() const { return m_outBitmap; }

    // Back to the picture before the last operation, or again after it. False
    // (with nothing changed) when there is no such state.
    bool DoUndo(ZimProgress* progress);
    bool DoRedo(ZimProgress* progress);

protected:
    // Whether a stage may begin; the base allows every one. Hosts and tests
    // override it to refuse stages.
    virtual bool ReserveStage(uint32_t width, uint32_t height, uint8_t flag);

private:
    struct Snapshot {
        Bitmap pixels;
        ZimImageDesc desc;
    };

    [[nodiscard]] uint32_t CurrentIndex() const { return m_bufferMode == 1 ? 0 : 1; }
    // The view of working buffer i (checks that it matches its description).
    [[nodiscard]] ZimBufferView ViewOf(uint32_t i) const;
    bool SwapWithUndo(ZimProgress* progress);

    uint8_t m_valid = 0;
    uint32_t m_bufferMode = 1;
    ZimImageDesc m_desc[2];
    // The working buffers: 24-bit platform bitmaps, whose memory is the
    // buffer layout of ZimBufferView.
    Bitmap m_buffer[2];
    bool m_processing = false;
    bool m_firstStage = false; // the running stage began with flag 1

    ZimDepthType m_depth = ZIM_DEPTH_TRUECOLOR;
    ZimDepthType m_depthBefore = ZIM_DEPTH_TRUECOLOR;
    ZimDepthType m_depthAfter = ZIM_DEPTH_TRUECOLOR;

    Snapshot m_undo; // the other state of the last operation
    bool m_hasUndo = false;
    bool m_undone = false; // m_undo holds the state after the operation

    Bitmap m_outBitmap; // shares the current buffer's memory
};

} // namespace zim
