#pragma once

#include "shell/common/windowplacement.h"

#include <windows.h>

// The desktop's scale as the program applies it: positions, sizes and fonts are logical pixels at
// 96 dpi, enlarged by a whole factor, so that each pixel of the drawing is an exact block of screen
// pixels. The window's factor is the largest one up to the screen's scale rounded to the nearest
// whole (1.25 to 1, 1.5 and 1.75 to 2) at which it fits on its screen (shell/common/windowplacement.h).
class ScreenScale {
public:
    // The screen's scale rounded to the nearest whole factor, for a screen of `dpi` dots per inch
    // (nearestWholeFactor).
    static int factorForDpi(UINT dpi);
    // The desktop's scale on a screen of `dpi`: 1.5 at 144.
    static double scaleForDpi(UINT dpi);
    // The dots per inch of the screen that a window is on, and of the screen at a point.
    static UINT dpiOfWindow(HWND window);
    static UINT dpiAtPoint(POINT point);

    // The desktop's message font at the factor; the caller deletes it.
    static HFONT messageFont(int factor);
    // The outer size of a window whose client area is `clientWidth` × `clientHeight` screen pixels, with
    // the frame that the system draws on a screen of `dpi`.
    static SIZE frameSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
    // The title bar and borders of that frame.
    static FrameExtents frameExtents(DWORD style, DWORD exStyle, UINT dpi);

    // The work area, the screen less its task bar and the desktop's tool bars, of the screen at a point
    // (or the main screen, where no screen is there) and of the screen that holds most of a rectangle.
    static ScreenRectangle workAreaAt(POINT point);
    static ScreenRectangle workAreaOf(const RECT& rectangle);

    // The whole factor that a window is laid out at, kept with the window so that its dialogs take the
    // same one; 0 for a window that has none. A window that goes sets 0 first.
    static void setFactorOfWindow(HWND window, int factor);
    static int factorOfWindow(HWND window);
};
