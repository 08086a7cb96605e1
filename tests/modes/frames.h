#pragma once

#include "surfacemodel.h"

#include <cstdint>

// The colours of a fresh run, in the order the frames draw them: each takes three numbers of the seed-0
// generator as blue, green and red. Worked out once with a Mersenne Twister written apart from the program
// (tests/app/form1.py), and kept here as TColor (0x00BBGGRR).
inline constexpr TColor FrameColours[] = {
    0x008C97B7,   // red 183, green 151, blue 140
    0x00D89ADB,   // red 219, green 154, blue 216
    0x008BD86C,   // red 108, green 216, blue 139
    0x009FA562,   // red 98, green 165, blue 159
    0x00704CE4,   // red 228, green 76, blue 112
    0x000EF645,   // red 69, green 246, blue 14
    0x00627ACA,   // red 202, green 122, blue 98
    0x00CF877A,   // red 122, green 135, blue 207
};

// The circles' insides in drawing order: top right, top left, bottom left, bottom right.
struct Circles {
    TColor topRight, topLeft, bottomLeft, bottomRight;
};

// One frame as the rules draw it: the square, then the circles top right, top left, bottom left with their
// brushes, and the bottom right one in (390, 390, 390 + size, 390 + size), the sums wrapped to 32 bits.
inline void drawFrame(SurfaceModel& model, const Circles& brushes, std::int32_t size)
{
    const auto corner = static_cast<std::int32_t>(static_cast<std::uint32_t>(390 + std::int64_t{size}));
    model.rectangle(0, 0, 600, 600, clRed, clBlue);
    model.ellipse(390, 90, 510, 210, clRed, brushes.topRight);
    model.ellipse(90, 90, 210, 210, clRed, brushes.topLeft);
    model.ellipse(90, 390, 210, 510, clRed, brushes.bottomLeft);
    model.ellipse(390, 390, corner, corner, clRed, brushes.bottomRight);
}
