#pragma once

#include <windows.h>

// The window procedure of a window class whose every window stands for one object of `Owner`: the
// object given to CreateWindowExW as its creation parameter. The object is kept in the window's user
// data from WM_NCCREATE on and handed each message from then, with the window it came to, since
// CreateWindowExW returns the window only after its first messages. The few messages before
// WM_NCCREATE, and those after the owner took itself out of the user data, get the default handling.
template <class Owner>
LRESULT CALLBACK ownerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!owner)
        return DefWindowProcW(window, message, wParam, lParam);
    return owner->handleMessage(window, message, wParam, lParam);
}
