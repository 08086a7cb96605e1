#pragma once

#include "modes/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The drawing surface as the pixel rules paint it, worked out apart from the canvas code, to compare a whole
// canvas with. FillRect and Rectangle fix every pixel of their box, so the model paints them itself. An ellipse's
// exact outline is the implementation's choice, so the model paints only the pixels that the inscribed ellipse
// fixes whatever the curve: those whose pixel lies wholly clear of it keep their colour, and those lying deep
// inside it, with all eight neighbours, take the brush. The pixels in between are left to matches(), which checks
// each of them against the colours that the ellipse may give it and, for a box that lies wholly on the surface
// and was not painted over, that they form a shape that the rules allow: symmetric about both axes of the box,
// one run in every row and column of the box, so that it reaches all four sides, outlined with the pen on exactly
// the pixels that touch its outside, and filled with the brush everywhere else.
class SurfaceModel {
public:
    SurfaceModel(std::int32_t width, std::int32_t height, TColor colour);

    void fillRect(const TRect& rect, TColor brush);
    void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor pen, TColor brush);
    // A reversed box may be drawn in order or not at all; an empty one changes nothing.
    void ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor pen, TColor brush);

    // Whether the rules fix every pixel of the model, so that matches() compares each one exactly.
    bool decidesEveryPixel() const { return m_ellipses.empty(); }

    // Whether the canvas shows what the model allows, with the first difference when it does not.
    ::testing::AssertionResult matches(const TCanvas& canvas) const;

private:
    struct Edges {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t right = 0;
        std::int64_t bottom = 0;
    };

    // One ellipse whose box still holds pixels that the model could not paint.
    struct Ellipse {
        Edges box;
        TColor pen;
        TColor brush;
        bool mayBeBlank;
        // Nothing has been painted over its box since, so its whole shape can be checked.
        bool intact = true;
    };

    enum class Place { Clear, Deep, Between };
    static Place place(const Edges& box, std::int64_t x, std::int64_t y);

    std::size_t index(std::int64_t x, std::int64_t y) const
    {
        return static_cast<std::size_t>(y * m_width + x);
    }
    Edges visible(const Edges& box) const;
    void paint(std::int64_t x, std::int64_t y, TColor colour);
    ::testing::AssertionResult matchesEllipse(const TCanvas& canvas, std::size_t which) const;

    std::int32_t m_width;
    std::int32_t m_height;
    // The colour of each pixel, or for a pixel left to an ellipse, the colour under it.
    std::vector<TColor> m_colours;
    // Which ellipse a pixel is left to; NoEllipse for a pixel the model painted.
    static constexpr int NoEllipse = -1;
    std::vector<int> m_owners;
    std::vector<Ellipse> m_ellipses;
    bool m_overlapped = false;
};
