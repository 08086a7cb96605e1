#pragma once

#include "modes/canvas.h"
#include "shell/web/control.h"

#include <cstdint>
#include <cstddef>
#include <memory>

// The picture control: a canvas of the surface's size that owns the drawing surface, made with the
// control's size at the first read of Canvas(); the page's canvas has that size from the build. The page shows the canvas's pixels unfiltered, each
// surface pixel a whole block of device pixels; only what a drawing call changed is copied to it, or
// filled in its colour when it is all of one.
class TImage : public Control {
public:
    explicit TImage(std::string name);

    TCanvas& Canvas();

    // What screen readers are told of the drawing area: an image with a name, and what it shows.
    void describe(const std::string& name, const std::string& description);

    // Shows the part of the surface changed since the last call on the page's canvas.
    void paint();

private:
    std::unique_ptr<TCanvas> m_canvas;
    TRect m_changed{};
    // The copy for the page, as large as the largest change so far; each paint writes what it sends.
    std::unique_ptr<std::uint32_t[]> m_rgba;
    std::size_t m_rgbaSize = 0;
};
