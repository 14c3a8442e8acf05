// ZimDefaults: the effect defaults, the parameters the direct effect
// commands take, and the print position and resolution. Kept as the
// framework's configuration item 30000.
//
// Stored record (little-endian, the configuration stream's byte order):
//   u16  version (written as 1)
//   i32  rotation angle x 100, rounded
//   u8   rotation direction
//   i32 x 10  spare 1, spare 2, red, green, blue, brightness and contrast
//             steps, spare page-1 value, ageing amount, solarize value,
//             each rounded
//   u8   solarize flag
//   u16 x 3   grey levels, mosaic width, mosaic height
//   u16  mosaic option
//   u16 x 3   poster colours, tile width, tile height
//   u16  sharpen level
//   u16  print position   } version 1 and later only; a version 0 record
//   i32  print resolution } ends before them (position 4, resolution 75)
// Rounding of a value v: trunc(v + 0.5) when trunc(v) > 0, else
// -trunc(0.5 - v), so values from 0.5 up to 1 store 0.
// Example: the built-in values are the 70 bytes
//   01 00  94 11 00 00  00  4B 00 00 00  4B 00 00 00  0A 00 00 00 (x5)
//   32 00 00 00  0A 00 00 00  0A 00 00 00  00  00 01  04 00  04 00  01 00
//   10 00  04 00  04 00  01 00  04 00  4B 00 00 00
//
// Values that would break the effects (no grey levels, empty cells, no
// poster colours, a print position off the nine) are replaced by their
// built-in values when a record is read and when the options dialog hands
// values back (Validate).
#pragma once

#include "platform/framework/ZfxConfigItem.h"

#include <cstdint>

namespace zim {

// The values of the effect defaults, initialised to the built-in ones.
struct ZimDefaultValues {
    float fRotationAngle = 45.0f; // degrees
    uint8_t nRotationDirection = 0;
    float fSpare1 = 75.0f;
    float fSpare2 = 75.0f;
    float fRedStep = 10.0f;
    float fGreenStep = 10.0f;
    float fBlueStep = 10.0f;
    float fBrightnessStep = 10.0f;
    float fContrastStep = 10.0f;
    float fSparePage1 = 50.0f;
    float fAgeingAmount = 10.0f;
    float fSolarizeValue = 10.0f;
    uint8_t nSolarizeFlag = 0;
    uint16_t nGreyLevels = 256;
    uint16_t nMosaicWidth = 4;
    uint16_t nMosaicHeight = 4;
    uint32_t nMosaicOption = 1;
    uint16_t nPosterColors = 16;
    uint16_t nTileWidth = 4;
    uint16_t nTileHeight = 4;
    uint32_t nSharpenLevel = 1;
    uint32_t nPrintPosition = 4;   // 0 to 8, 4 = centre
    int32_t nPrintResolution = 75; // dots per inch; 0 user size, 9999 special
};

class ZimDefaults : public qk::ZfxConfigItem, public ZimDefaultValues {
public:
    static constexpr uint16_t VERSION = 1;
    static constexpr uint16_t MAX_GREY_LEVELS = 256;
    static constexpr uint16_t MAX_POSTER_COLORS = 256;
    static constexpr uint32_t PRINT_POSITIONS = 9;

    ZimDefaults();

    // The built-in values.
    void Init();
    int Load(qk::QkStream& stream) override;
    int Store(qk::QkStream& stream) override;
    void UseDefault() override;
    // Puts every value that the effects cannot take back to its built-in
    // value; true when all were usable.
    bool Validate();

    // The record's rounding of a value to an integer.
    [[nodiscard]] static int32_t Round(float value);
};

} // namespace zim
