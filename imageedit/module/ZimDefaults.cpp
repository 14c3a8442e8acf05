// ZimDefaults: built-in values, the stored record and its validation.
#include "imageedit/module/ZimDefaults.h"

#include "imageedit/module/ZimIds.h"

#include "platform/tools/QkStream.h"

#include <cmath>
#include <limits>

namespace zim {

namespace {

// Maps an index of 0 to 9 to the ten float fields in the stored record's order, so Load and Store
// can walk them in one loop. The order here has to match the record layout, and i has to be below
// STEP_FIELD_COUNT.
float* StepFields(ZimDefaultValues& d, size_t i)
{
    float* const fields[] = {&d.fSpare1,       &d.fSpare2,         &d.fRedStep,      &d.fGreenStep,
                             &d.fBlueStep,     &d.fBrightnessStep, &d.fContrastStep, &d.fSparePage1,
                             &d.fAgeingAmount, &d.fSolarizeValue};
    return fields[i];
}
// Has to equal the number of entries in the StepFields array.
constexpr size_t STEP_FIELD_COUNT = 10;

} // namespace

ZimDefaults::ZimDefaults() : ZfxConfigItem(ZIM_CONFIG_DEFAULTS)
{
    Init();
}

void ZimDefaults::Init()
{
    // Assigns fresh built-in values over the ZimDefaultValues part only; the ZfxConfigItem part is
    // left untouched.
    static_cast<ZimDefaultValues&>(*this) = ZimDefaultValues();
}

int32_t ZimDefaults::Round(float value)
{
    // Out-of-range values saturate rather than overflow.
    constexpr float LIMIT = 2147483520.0f; // largest float below 2^31
    // NaN is the only value that compares unequal to itself; it stores as 0.
    if (!(value == value))
        return 0;
    if (value >= LIMIT)
        return std::numeric_limits<int32_t>::max();
    if (value <= -LIMIT)
        return std::numeric_limits<int32_t>::min();
    // Examples: 2.5 gives trunc(3.0) = 3. For 0.7, trunc(0.7) = 0 is not above 0, so the result is
    // -trunc(-0.2) = 0. For -2.5 the result is -trunc(3.0) = -3.
    if (std::trunc(value) > 0.0f)
        return int32_t(std::trunc(value + 0.5f));
    return -int32_t(std::trunc(0.5f - value));
}

int ZimDefaults::Load(qk::QkStream& stream)
{
    // A copy to restore if the stream fails partway, so a bad record leaves the earlier values and
    // not a mix of old and new.
    const ZimDefaultValues before = *this;
    uint16_t version = 0;
    int32_t angle = 0;
    stream >> version >> angle >> nRotationDirection;
    // The angle is stored in hundredths of a degree: 4500 reads as 45.0.
    fRotationAngle = float(angle) * 0.01f;
    for (size_t i = 0; i < STEP_FIELD_COUNT; ++i) {
        int32_t v = 0;
        stream >> v;
        *StepFields(*this, i) = float(v);
    }
    uint16_t mosaicOption = 0, sharpen = 0;
    stream >> nSolarizeFlag >> nGreyLevels >> nMosaicWidth >> nMosaicHeight >> mosaicOption >>
        nPosterColors >> nTileWidth >> nTileHeight >> sharpen;
    // These are read as u16 and widened into their uint32_t fields.
    nMosaicOption = mosaicOption;
    nSharpenLevel = sharpen;
    // A version 0 record ends before the print fields, so they take the built-in values (position
    // 4, resolution 75).
    if (version >= 1) {
        uint16_t position = 0;
        stream >> position >> nPrintResolution;
        nPrintPosition = position;
    } else {
        nPrintPosition = ZimDefaultValues().nPrintPosition;
        nPrintResolution = ZimDefaultValues().nPrintResolution;
    }
    // Any read error, a short record included, restores all earlier values and returns the
    // stream's error code; Validate is not run then.
    if (stream.GetError() != qk::ERRCODE_NONE) {
        static_cast<ZimDefaultValues&>(*this) = before;
        return int(stream.GetError());
    }
    // Validate's result is not used: unusable values are replaced, and the load still returns 0.
    Validate();
    return 0;
}

int ZimDefaults::Store(qk::QkStream& stream)
{
    // Version 1 is always written, together with the print fields. The built-in angle of 45.0 is
    // written as Round(4500.0) = 4500.
    stream << VERSION << Round(fRotationAngle * 100.0f) << nRotationDirection;
    for (size_t i = 0; i < STEP_FIELD_COUNT; ++i)
        stream << Round(*StepFields(*this, i));
    stream << nSolarizeFlag << nGreyLevels << nMosaicWidth << nMosaicHeight
           << uint16_t(nMosaicOption) << nPosterColors << nTileWidth << nTileHeight
           << uint16_t(nSharpenLevel) << uint16_t(nPrintPosition) << nPrintResolution;
    return 0;
}

void ZimDefaults::UseDefault()
{
    Init();
    // The built-in values are set before the base's UseDefault runs.
    ZfxConfigItem::UseDefault();
}

bool ZimDefaults::Validate()
{
    const ZimDefaultValues builtIn;
    bool sound = true;
    // Puts a field that fails its check back to the built-in value, and records that at least one
    // field was not usable.
    auto check = [&sound](auto& field, bool ok, auto value) {
        if (!ok) {
            field = value;
            sound = false;
        }
    };
    check(nGreyLevels, nGreyLevels >= 2 && nGreyLevels <= MAX_GREY_LEVELS, builtIn.nGreyLevels);
    check(nMosaicWidth, nMosaicWidth > 0, builtIn.nMosaicWidth);
    check(nMosaicHeight, nMosaicHeight > 0, builtIn.nMosaicHeight);
    check(nPosterColors, nPosterColors > 0 && nPosterColors <= MAX_POSTER_COLORS,
          builtIn.nPosterColors);
    check(nTileWidth, nTileWidth > 0, builtIn.nTileWidth);
    check(nTileHeight, nTileHeight > 0, builtIn.nTileHeight);
    // nPrintPosition is unsigned, so only the upper bound is checked: 0 to 8 pass.
    check(nPrintPosition, nPrintPosition < PRINT_POSITIONS, builtIn.nPrintPosition);
    // Negative resolutions are replaced; 0 passes.
    check(nPrintResolution, nPrintResolution >= 0, builtIn.nPrintResolution);
    return sound;
}

} // namespace zim
