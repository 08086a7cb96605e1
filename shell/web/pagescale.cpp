#include "shell/web/pagescale.h"

#include <emscripten.h>

// The viewport in device pixels, the scrollbars' room included: where the form fits, none are shown.
EM_JS(int, kruhyViewportWidth, (), {
    return Math.floor(window.innerWidth * (window.devicePixelRatio || 1));
});

EM_JS(int, kruhyViewportHeight, (), {
    return Math.floor(window.innerHeight * (window.devicePixelRatio || 1));
});

EM_JS(double, kruhyDevicePixelRatio, (), {
    return window.devicePixelRatio || 1;
});

// A change of the window's size or zoom raises a resize; a change of the ratio alone, as on a move to
// another screen, only ends the match of the present resolution, which is then watched anew.
EM_JS(void, kruhyWatchViewport, (PageEvent* changed), {
    window.addEventListener("resize", () => _kruhyDispatch(changed));
    const watchRatio = () => {
        matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)").addEventListener("change", () => {
            watchRatio();
            _kruhyDispatch(changed);
        }, {once: true});
    };
    watchRatio();
});

// The page's style sheet scales the form, the dialog and the notice to this many CSS pixels per layout
// pixel: the factor's device pixels in CSS pixels. Where that is one, as where the factor is the ratio,
// nothing is set, so that they take no scale at all: WebKit gives a scaled form a compositing layer of
// its own, which it then draws again at each frame of the ball.
EM_JS(void, kruhySetZoom, (int factor), {
    const zoom = factor / (window.devicePixelRatio || 1);
    if (zoom === 1)
        document.documentElement.style.removeProperty("--kruhy-zoom");
    else
        document.documentElement.style.setProperty("--kruhy-zoom", String(zoom));
});

namespace {

// The page's form has no frame of its own around it.
FrameExtents noFrame(int)
{
    return {};
}

} // namespace

// Until the form's size is known, as in the report of a start without the layout, the page takes the
// ratio's nearest whole factor.
PageScale::PageScale()
    : m_changed([this] { fit(); })
{
    kruhyWatchViewport(&m_changed);
    fit();
}

void PageScale::setFormSize(LogicalSize size)
{
    m_formSize = size;
    fit();
}

void PageScale::fit()
{
    const ScreenRectangle viewport{0, 0, kruhyViewportWidth(), kruhyViewportHeight()};
    m_factor = fittingFactor(viewport, kruhyDevicePixelRatio(), m_formSize, noFrame);
    kruhySetZoom(m_factor);
}
