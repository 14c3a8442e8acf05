// Test helpers: building small pictures, reading them back, and a frame
// whose progress indicators record what they are told.
#pragma once

#include "imageedit/engine/QkImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zimtest {

// A pixel as tests write it: red, green, blue.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
using Rows = std::vector<std::vector<Rgb>>; // image rows, top first

inline Rgb Grey(uint8_t v)
{
    return {v, v, v};
}

inline zim::Bitmap MakeBitmap(const Rows& rows)
{
    const uint32_t h = uint32_t(rows.size()), w = h ? uint32_t(rows[0].size()) : 0;
    zim::Bitmap bmp = zim::Bitmap::CreateTrueColor(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            bmp.SetPixel(y, x, zim::BitmapColor(rows[y][x].r, rows[y][x].g, rows[y][x].b));
    return bmp;
}

inline std::unique_ptr<zim::QkImage> MakeImage(const Rows& rows)
{
    return std::make_unique<zim::QkImage>(MakeBitmap(rows), 256, 0, nullptr);
}

inline Rows Uniform(uint32_t w, uint32_t h, Rgb c)
{
    return Rows(h, std::vector<Rgb>(w, c));
}

// The current picture read from the working buffer, top row first.
inline Rows Pixels(const zim::QkImageBase& img)
{
    const zim::ZimBufferView b = img.GetCurrentBuffer();
    Rows rows(b.height, std::vector<Rgb>(b.width));
    for (uint32_t y = 0; y < b.height; ++y)
        for (uint32_t x = 0; x < b.width; ++x) {
            const uint8_t* p = b.Pixel(b.height - 1 - y, x);
            rows[y][x] = {p[2], p[1], p[0]};
        }
    return rows;
}

// The output bitmap read back, top row first.
inline Rows BitmapPixels(const zim::Bitmap& bmp)
{
    Rows rows(bmp.GetHeight(), std::vector<Rgb>(bmp.GetWidth()));
    for (uint32_t y = 0; y < bmp.GetHeight(); ++y)
        for (uint32_t x = 0; x < bmp.GetWidth(); ++x) {
            const zim::BitmapColor c = bmp.GetPixel(y, x);
            rows[y][x] = {c.GetRed(), c.GetGreen(), c.GetBlue()};
        }
    return rows;
}

// What one progress indicator was told.
struct ProgressLog {
    std::string text;
    uint32_t range = 0;
    std::vector<uint32_t> states;
};

class RecordingFrame : public zim::ZimViewFrame {
public:
    std::unique_ptr<zim::ZimProgress> CreateProgress(const std::string& text,
                                                     uint32_t range) override
    {
        logs.push_back({text, range, {}});
        return std::make_unique<Progress>(logs.back());
    }
    std::vector<ProgressLog> logs; // one per indicator, in order (reserved: see ctor)

    RecordingFrame() { logs.reserve(16); }

private:
    class Progress : public zim::ZimProgress {
    public:
        explicit Progress(ProgressLog& log) : m_log(log) {}
        bool SetState(uint32_t state, uint32_t) override
        {
            m_log.states.push_back(state);
            return true;
        }

    private:
        ProgressLog& m_log;
    };
};

// An engine image whose n-th stage (1-based, counted from construction) is
// refused, like a base that runs out of memory there.
class RefusingImage : public zim::QkImage {
public:
    RefusingImage(const zim::Bitmap& bmp, int refuseAt)
        : zim::QkImage(bmp, 256, 0, nullptr), m_refuseAt(refuseAt)
    {
    }
    int stages = 0;

protected:
    bool ReserveStage(uint32_t, uint32_t, uint8_t) override { return ++stages != m_refuseAt; }

private:
    int m_refuseAt;
};

} // namespace zimtest
