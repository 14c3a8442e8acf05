// The image base of the engine image: the working buffers of the current
// picture and of a stage's output, processing stages, the output bitmap and
// one level of undo and redo.
#pragma once

#include "Bitmap.h"
#include "ZimBufferView.h"
#include "ZimPalette.h"
#include "ZimProgress.h"

#include <cstdint>
#include <vector>

namespace zim {

// Depth classes of a picture: black and white, 16 colours, 256 colours, true colour.
enum ZimDepthType : uint32_t {
    ZIM_DEPTH_MONO = 0,
    ZIM_DEPTH_16 = 1,
    ZIM_DEPTH_256 = 2,
    ZIM_DEPTH_TRUECOLOR = 3,
};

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

    // Builds the working buffer from bitmap. colors and start are accepted for
    // the callers' sake and not used. The image is not valid (IsValid false)
    // when the bitmap is empty, a side exceeds MAX_SIDE or memory runs out.
    QkImageBase(const Bitmap& bitmap, uint32_t colors, uint32_t start, ZimProgress* progress);
    virtual ~QkImageBase();
    QkImageBase(const QkImageBase&) = delete;
    QkImageBase& operator=(const QkImageBase&) = delete;

    [[nodiscard]] bool IsValid() const { return mnValid != 0; }
    // 1: the first description is the current picture's; any other value the second.
    [[nodiscard]] uint32_t GetBufferMode() const { return mnBufferMode; }
    [[nodiscard]] const ZimImageDesc& GetDesc() const { return maDesc[CurrentIndex()]; }
    [[nodiscard]] uint32_t GetWidth() const { return GetDesc().width; }
    [[nodiscard]] uint32_t GetHeight() const { return GetDesc().height; }
    // Palette of the current description; paint tools append to it.
    [[nodiscard]] ZimPalette& GetPalette() { return maDesc[CurrentIndex()].palette; }
    [[nodiscard]] const ZimPalette& GetPalette() const { return GetDesc().palette; }
    // The current picture's buffer (read it; write only through operations).
    [[nodiscard]] ZimBufferView GetCurrentBuffer() const;

    [[nodiscard]] ZimDepthType GetDepth() const { return meDepth; }
    void SetDepth(ZimDepthType depth) { meDepth = depth; }
    [[nodiscard]] ZimDepthType GetDepthBefore() const { return meDepthBefore; }
    void SetDepthBefore(ZimDepthType depth) { meDepthBefore = depth; }
    [[nodiscard]] ZimDepthType GetDepthAfter() const { return meDepthAfter; }
    void SetDepthAfter(ZimDepthType depth) { meDepthAfter = depth; }

    // Starts a stage: the input buffer holds the current picture and the
    // output buffer gets the same geometry. flag 1 starts an operation (its
    // undo point), 0 a later stage of the same operation. False: nothing began.
    bool BeginProcessing(uint8_t flag);
    // As BeginProcessing, with an output of width x height (stride 3 x width
    // rounded up to 4). False for a side of 0 or above MAX_SIDE.
    bool BeginProcessingExt(uint32_t width, uint32_t height, uint8_t flag);
    // The output becomes the current picture; its description keeps the
    // input's palette entries.
    void EndProcessing();
    [[nodiscard]] bool IsProcessing() const { return mbProcessing; }
    // Buffers of the running stage; invalid views outside a stage.
    [[nodiscard]] ZimBufferView InBuffer() const;
    [[nodiscard]] ZimBufferView OutBuffer() const;

    // Makes the output bitmap (24 bits) from the current buffer, moving
    // progress on from start to start + height. colors is not used.
    bool CreateOutBitmap(uint32_t colors, uint32_t start, ZimProgress* progress);
    // The picture after the last operation.
    [[nodiscard]] const Bitmap& GetOutBitmap() const { return maOutBitmap; }
    // The bitmap kept for saving: always the full current picture.
    [[nodiscard]] const Bitmap& GetSaveBitmap() const { return maOutBitmap; }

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
        std::vector<uint8_t> pixels;
        ZimImageDesc desc;
    };

    [[nodiscard]] uint32_t CurrentIndex() const { return mnBufferMode == 1 ? 0 : 1; }
    bool SwapWithUndo(ZimProgress* progress);

    uint8_t mnValid = 0;
    uint32_t mnBufferMode = 1;
    ZimImageDesc maDesc[2];
    std::vector<uint8_t> maBuffer[2];
    bool mbProcessing = false;
    bool mbFirstStage = false; // the running stage began with flag 1

    ZimDepthType meDepth = ZIM_DEPTH_TRUECOLOR;
    ZimDepthType meDepthBefore = ZIM_DEPTH_TRUECOLOR;
    ZimDepthType meDepthAfter = ZIM_DEPTH_TRUECOLOR;

    Snapshot maUndo; // the other state of the last operation
    bool mbHasUndo = false;
    bool mbUndone = false; // maUndo holds the state after the operation

    Bitmap maOutBitmap;
};

} // namespace zim
