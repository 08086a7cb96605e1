// A bare Win32 program with the program's title, place and size, one button and a white 670 x 632
// drawing area, which can show the ball: what the window system alone costs under the program's
// work. `make perf` measures kruhy.exe against it under Wine. It carries the program's manifest
// (bare_win32.rc.in), so that both run with the same common controls and the same handling of the
// screen's scale, and nothing else of the program's.
//
// Started with a number N, it moves a ball N pixels across from (390, 390), 15 pixels on each axis
// every 10 ms (SetTimer on the window, WM_TIMER through the plain message loop), bouncing off the
// edges as the program's ball does. Each tick paints the ball's old place white and its new place
// yellow with GDI's Ellipse into a DIB section, invalidates the two discs' boxes, and WM_PAINT copies
// what was invalidated to the window with BitBlt. Without a number, the area stays white.

#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace {

constexpr int clientWidth = 922;
constexpr int clientHeight = 695;
constexpr int imageLeft = 26;
constexpr int imageTop = 16;
constexpr int imageWidth = 670;
constexpr int imageHeight = 632;
constexpr UINT_PTR ballTimer = 1;

struct Ball {
    bool running = false;
    int n = 0;
    int x = 390;
    int z = 390;
    int dx = 15;
    int dz = 15;
};

Ball ball;
HDC surface = nullptr;          // a memory DC with the DIB section selected
HBRUSH whiteBrush = nullptr;
HBRUSH yellowBrush = nullptr;

void invalidateDisc(HWND window, int x, int z)
{
    if (ball.n <= 0)
        return;
    const RECT box{imageLeft + x, imageTop + z, imageLeft + x + ball.n, imageTop + z + ball.n};
    InvalidateRect(window, &box, FALSE);
}

void tick(HWND window)
{
    SelectObject(surface, whiteBrush);
    Ellipse(surface, ball.x, ball.z, ball.x + ball.n, ball.z + ball.n);
    invalidateDisc(window, ball.x, ball.z);
    ball.x += ball.dx;
    ball.z += ball.dz;
    SelectObject(surface, yellowBrush);
    Ellipse(surface, ball.x, ball.z, ball.x + ball.n, ball.z + ball.n);
    invalidateDisc(window, ball.x, ball.z);

    if (ball.x > imageWidth - ball.n - 10)
        ball.dx = -15;
    if (ball.x < 0)
        ball.dx = 15;
    if (ball.z > imageHeight - ball.n - 10)
        ball.dz = -15;
    if (ball.z < 0)
        ball.dz = 15;
}

void paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    const RECT image{imageLeft, imageTop, imageLeft + imageWidth, imageTop + imageHeight};
    if (IntersectRect(&area, &paint.rcPaint, &image))
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, surface,
               area.left - imageLeft, area.top - imageTop, SRCCOPY);
    EndPaint(window, &paint);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == ballTimer)
            tick(window);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The drawing area: a top-down 32-bit DIB section, white, with a black pen for the ball's outline.
void makeSurface()
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = imageWidth;
    info.bmiHeader.biHeight = -imageHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    surface = CreateCompatibleDC(nullptr);
    SelectObject(surface, bitmap);
    whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    yellowBrush = CreateSolidBrush(RGB(255, 255, 0));
    const RECT all{0, 0, imageWidth, imageHeight};
    FillRect(surface, &all, whiteBrush);
    SelectObject(surface, GetStockObject(BLACK_PEN));
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show)
{
    if (commandLine && *commandLine) {
        ball.running = true;
        ball.n = static_cast<int>(std::wcstol(commandLine, nullptr, 10));
    }
    makeSurface();

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassExW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND window = CreateWindowExW(0, L"BareWindow", L"Form1", style, 925, 125, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"Zma\u017e", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  720, 32, 135, 50, window, nullptr, instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    ShowWindow(window, show);
    UpdateWindow(window);
    if (ball.running)
        SetTimer(window, ballTimer, 10, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
