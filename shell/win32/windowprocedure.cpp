#include "shell/win32/windowprocedure.h"

ATOM registerWindowClass(const wchar_t* name, WNDPROC procedure, const WindowClassLook& look)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    windowClass.hbrBackground = look.background;
    if (look.arrowCursor)
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    if (look.programIcon) {
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                          GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0));
    }
    return RegisterClassExW(&windowClass);
}
