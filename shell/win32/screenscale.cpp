#include "shell/win32/screenscale.h"

namespace {

// Functions of Windows 10 (1607) and later, looked up at run time so that the program also starts
// on an older system, where it runs at the system's dpi.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

template<typename Function>
Function systemFunction(const wchar_t* module, const char* name)
{
    HMODULE handle = GetModuleHandleW(module);
    if (!handle)
        handle = LoadLibraryW(module);
    return handle ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

UINT systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT dpiOfMonitor(HMONITOR monitor)
{
    static const auto getDpiForMonitor = systemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    // MDT_EFFECTIVE_DPI is 0.
    if (getDpiForMonitor && monitor && getDpiForMonitor(monitor, 0, &x, &y) == S_OK && y > 0)
        return y;
    return systemDpi();
}

ScreenRectangle workAreaOfMonitor(HMONITOR monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) {
        RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        info.rcWork = work;
    }
    const RECT& work = info.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// The name under which a window keeps its factor.
constexpr wchar_t factorProperty[] = L"KruhyFactor";

} // namespace

int ScreenScale::factorForDpi(UINT dpi)
{
    return nearestWholeFactor(scaleForDpi(dpi));
}

double ScreenScale::scaleForDpi(UINT dpi)
{
    return static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI;
}

UINT ScreenScale::dpiOfWindow(HWND window)
{
    static const auto getDpiForWindow = systemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    return dpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

UINT ScreenScale::dpiAtPoint(POINT point)
{
    return dpiOfMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY));
}

HFONT ScreenScale::messageFont(int factor)
{
    static const auto parametersForDpi =
        systemFunction<SystemParametersInfoForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    LONG height = 0;
    if (parametersForDpi && parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                             USER_DEFAULT_SCREEN_DPI)) {
        height = metrics.lfMessageFont.lfHeight;
    } else if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The system's answer is at its own dpi; the font is wanted at 96.
        height = MulDiv(metrics.lfMessageFont.lfHeight, USER_DEFAULT_SCREEN_DPI, static_cast<int>(systemDpi()));
    } else {
        // No answer at all: the 9-point font that the desktop has by default.
        lstrcpynW(metrics.lfMessageFont.lfFaceName, L"Segoe UI", LF_FACESIZE);
        metrics.lfMessageFont.lfCharSet = DEFAULT_CHARSET;
        metrics.lfMessageFont.lfWeight = FW_NORMAL;
        height = -12;
    }
    metrics.lfMessageFont.lfHeight = height * factor;
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// A window without a menu has a frame of the same extents at every size.
SIZE ScreenScale::frameSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi)
{
    const FrameExtents extents = frameExtents(style, exStyle, dpi);
    return {clientWidth + extents.left + extents.right, clientHeight + extents.top + extents.bottom};
}

FrameExtents ScreenScale::frameExtents(DWORD style, DWORD exStyle, UINT dpi)
{
    static const auto adjustForDpi =
        systemFunction<AdjustWindowRectExForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT rect{0, 0, 0, 0};
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {-rect.left, -rect.top, rect.right, rect.bottom};
}

ScreenRectangle ScreenScale::workAreaAt(POINT point)
{
    return workAreaOfMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY));
}

ScreenRectangle ScreenScale::workAreaOf(const RECT& rectangle)
{
    return workAreaOfMonitor(MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST));
}

void ScreenScale::setFactorOfWindow(HWND window, int factor)
{
    if (factor > 0)
        SetPropW(window, factorProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(factor)));
    else
        RemovePropW(window, factorProperty);
}

int ScreenScale::factorOfWindow(HWND window)
{
    return window ? static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, factorProperty))) : 0;
}
