#pragma once

#include "shell/common/windowplacement.h"
#include "shell/web/control.h"

// The whole factor at which the page shows the form: the desktops' rule for a window on its screen,
// with the browser's viewport in device pixels as the work area and the device pixel ratio as the
// screen's scale. The page is drawn at that many device pixels per layout pixel, the form, its
// controls, their fonts, the error dialog and the notice at the end alike, so each surface pixel is a
// whole block of one colour. Worked out again whenever the viewport, the zoom or the ratio changes.
class PageScale {
public:
    PageScale();
    PageScale(const PageScale&) = delete;
    PageScale& operator=(const PageScale&) = delete;

    // The form's client area, in layout pixels: what must fit in the viewport from now on.
    void setFormSize(LogicalSize size);
    int factor() const { return m_factor; }

private:
    void fit();

    LogicalSize m_formSize;
    int m_factor = 1;
    PageEvent m_changed;
};
