#pragma once

#include "modes/canvas.h"
#include "shell/win32/control.h"
#include "shell/win32/windowprocedure.h"

#include <memory>

// The picture control: it owns the drawing surface, made with the control's size at the first read
// of Canvas(), and shows it opaque, each surface pixel as an exact block of screen pixels at the
// window's whole factor, repainting only what a drawing call changed.
class TImage : public Control {
public:
    TImage(std::string name, int controlId, HWND parent);

    TCanvas& Canvas();
    void rescale(int factor, HFONT font) override;

private:
    friend LRESULT CALLBACK ownerWindowProcedure<TImage>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    std::unique_ptr<TCanvas> m_canvas;
    BITMAPINFO m_bitmapInfo{};
    int m_factor = 1;
};
