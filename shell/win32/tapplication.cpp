#include "shell/win32/tapplication.h"

#include "shell/common/programtitle.h"
#include "shell/win32/accessibility.h"
#include "shell/win32/errorreport.h"
#include "shell/win32/layoutreader.h"
#include "shell/win32/unicode.h"

#include <commctrl.h>

#include <cstdlib>

TApplication* Application = nullptr;

namespace {

std::string programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return toUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

TApplication::TApplication()
    : ApplicationSteps(TitleFromProgramPath(programPath()))
{
    Application = this;
}

TApplication::~TApplication()
{
    Application = nullptr;
}

void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    m_icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 0, 0,
                                           LR_DEFAULTSIZE | LR_SHARED));
}

bool TApplication::readForm(TForm1& form)
{
    if (!LayoutReader(form).read(L"TFORM1"))
        return false;
    describeForScreenReaders(form);
    return true;
}

// The dialog keys (Tab, Shift+Tab, Enter, Escape) of the main window go through the dialog manager.
int TApplication::runEventLoop(TForm1& mainForm)
{
    mainForm.Show();
    HWND mainWindow = mainForm.Handle();
    MSG message;
    // The quit message comes once the messages already posted are handled.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(mainWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void TApplication::quitEventLoop()
{
    PostQuitMessage(0);
}

void TApplication::showReport(const std::string& text)
{
    reportAnswered(ErrorReport::askToIgnore(Title(), text, m_icon));
}

void TApplication::endAtOnce()
{
    std::_Exit(0);
}
