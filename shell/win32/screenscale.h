#pragma once

#include <windows.h>

// The desktop's scale as the program applies it: positions, sizes and fonts are logical pixels at
// 96 dpi, enlarged by the screen's scale rounded to a whole factor (1.25 to 1, 1.5 and 1.75 to 2), so
// that each pixel of the drawing is an exact block of screen pixels.
class ScreenScale {
public:
    // The factor of a screen of `dpi` dots per inch.
    static int factorForDpi(UINT dpi);
    // The dots per inch of the screen that a window is on, and of the screen at a point.
    static UINT dpiOfWindow(HWND window);
    static UINT dpiAtPoint(POINT point);

    // The desktop's message font at the factor; the caller deletes it.
    static HFONT messageFont(int factor);
    // The outer size of a window whose client area is `clientWidth` × `clientHeight` screen pixels, with
    // the frame that the system draws on a screen of `dpi`.
    static SIZE frameSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
};
