#pragma once

#include "modes/canvas.h"
#include "shell/win32/control.h"
#include "shell/win32/windowprocedure.h"

#include <memory>

// The picture control: it owns the drawing surface, made with the control's size at the first read
// of Canvas(), and shows it opaque, each surface pixel as an exact block of screen pixels at the
// window's whole factor, repainting only what a drawing call changed. The surface's pixels are a DIB
// section of the window system's, which the canvas draws into and a paint copies from as they stand.
class TImage : public Control {
public:
    TImage(std::string name, int controlId, HWND parent, const ControlPlace& place);
    ~TImage() override;

    TCanvas& Canvas();
    void rescale(int factor, HFONT font) override;

private:
    friend LRESULT CALLBACK ownerWindowProcedure<TImage, Control>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void makeSurface();
    void paint();

    std::unique_ptr<TCanvas> m_canvas;
    HBITMAP m_surface = nullptr;          // the DIB section of the canvas's pixels
    HDC m_surfaceDc = nullptr;            // a memory DC with the DIB section selected
    HGDIOBJ m_previousBitmap = nullptr;   // what that DC held before
    int m_factor = 1;
};
