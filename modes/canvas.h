#pragma once

#include "modes/ellipse.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Colours are 0x00BBGGRR: red in the low byte, blue in bits 16 to 23.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clYellow = 0x0000FFFF;

constexpr TColor RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return r + g * 256 + b * 65536;
}

// A rectangle in surface pixels; Right and Bottom are exclusive.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    // The smallest rectangle that holds both; an empty one adds nothing, wherever it lies.
    TRect united(const TRect& other) const;
    friend bool operator==(const TRect&, const TRect&) = default;
};

enum TBrushStyle { bsSolid };

// The pen is always one pixel wide, solid, and replaces the pixel; only its colour can change.
struct TPen {
    TColor Color = clBlack;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// An in-memory raster with a pen and a brush. The pixels are stored as 0xffRRGGBB, the layout a
// 32-bit RGB image expects, so the window can show them without converting each pixel. The raster
// starts black.
class TCanvas {
public:
    using ChangeHandler = std::function<void(const TRect& visibleChange)>;

    // A raster of its own.
    TCanvas(std::int32_t width, std::int32_t height);
    // A raster in memory that the caller owns and keeps for the canvas's life: width * height pixels,
    // rows of width pixels, top row first, such as an image that the window system shows as it stands.
    // The canvas draws into it directly and keeps no copy.
    TCanvas(std::int32_t width, std::int32_t height, std::span<std::uint32_t> pixels);
    // The pixels' address is kept, so a copy or a move would share them.
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;

    // Each drawing call reports the part of the surface it may have changed (possibly empty),
    // then returns; nothing is repainted inside the call.
    void FillRect(const TRect& rect);
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    TRect bounds() const { return {0, 0, m_width, m_height}; }

    // The colour of a pixel on the surface, as a TColor.
    TColor pixel(std::int32_t x, std::int32_t y) const;
    // Rows of width() pixels each, 0xffRRGGBB, top row first.
    const std::uint32_t* pixels() const { return m_pixels; }

    void setChangeHandler(ChangeHandler handler) { m_changed = std::move(handler); }

private:
    void fillRow(std::int64_t y, std::int64_t left, std::int64_t right, std::uint32_t rgb);
    void plot(std::int64_t x, std::int64_t y, std::uint32_t rgb);
    void changed(const TRect& visible);

    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<std::uint32_t> m_ownPixels;     // empty when the pixels are the caller's
    std::uint32_t* m_pixels;
    ChangeHandler m_changed;
    EllipseRowCache m_ellipseRows;
};

// The stored form of a colour: 0xffRRGGBB.
constexpr std::uint32_t toRgb32(TColor color)
{
    const auto bgr = static_cast<std::uint32_t>(color);
    return 0xff000000u | (bgr & 0xffu) << 16 | (bgr & 0xff00u) | (bgr >> 16 & 0xffu);
}

constexpr TColor fromRgb32(std::uint32_t rgb)
{
    return static_cast<TColor>((rgb >> 16 & 0xffu) | (rgb & 0xff00u) | (rgb & 0xffu) << 16);
}
