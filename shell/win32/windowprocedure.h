#pragma once

#include <windows.h>

#include <type_traits>

// The window procedure of a window class whose every window stands for one object of `Owner`: the
// object given to CreateWindowExW as its creation parameter, as a pointer to `Stored`, the class
// under which the window keeps it: `Owner` itself, or a base class of it under which all windows of
// the program's controls keep theirs. The pointer is kept in the window's user data from
// WM_NCCREATE on and is read back as the same type, then converted to the owner, so the owner may
// have any number of bases. The owner is handed each message from then, with the window it came to,
// since CreateWindowExW returns the window only after its first messages. The few messages before
// WM_NCCREATE, and those after the owner took itself out of the user data, get the default handling.
template<class Owner, class Stored = Owner>
LRESULT CALLBACK ownerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static_assert(std::is_base_of_v<Stored, Owner>, "the window keeps the owner as one of its own classes");
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* stored = reinterpret_cast<Stored*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!stored)
        return DefWindowProcW(window, message, wParam, lParam);
    return static_cast<Owner*>(stored)->handleMessage(window, message, wParam, lParam);
}

// What the windows of one of the program's own classes show where nothing else paints.
struct WindowClassLook {
    // The brush of the background; none for a window that paints all of itself.
    HBRUSH background = nullptr;
    // The arrow as the pointer over the window; none for a window that is never seen.
    bool arrowCursor = false;
    // The program's icon MAINICON, large and small, for a top-level window.
    bool programIcon = false;
};

// Registers the program's window class `name`, whose windows get `procedure`; 0 when it fails.
ATOM registerWindowClass(const wchar_t* name, WNDPROC procedure, const WindowClassLook& look);

// Registers, at the first call only, the class `name` of windows that each stand for an `Owner`,
// kept as a `Stored` (see ownerWindowProcedure).
template<class Owner, class Stored = Owner>
void registerOwnerClass(const wchar_t* name, const WindowClassLook& look)
{
    static const ATOM registered = registerWindowClass(name, &ownerWindowProcedure<Owner, Stored>, look);
    (void)registered;
}
