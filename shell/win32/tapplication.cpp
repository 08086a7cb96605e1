#include "shell/win32/tapplication.h"

#include "shell/win32/errorreport.h"
#include "modes/errors.h"
#include "shell/common/programtitle.h"
#include "shell/win32/tform1.h"
#include "shell/win32/unicode.h"

#include <commctrl.h>

#include <cstdlib>

TApplication* Application = nullptr;
bool RequireDerivedFormResource = false;

namespace {

constexpr int startupFailureStatus = 217;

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
    : m_title(TitleFromProgramPath(programPath()))
{
    Application = this;
}

// The windows go before the application object.
TApplication::~TApplication()
{
    m_forms.clear();
    Application = nullptr;
}

// Loads the version 6 common controls that the program's manifest asks for, and the icon.
void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    m_icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 0, 0,
                                           LR_DEFAULTSIZE | LR_SHARED));
}

void TApplication::CreateForm(TForm1*& reference)
{
    reference = m_forms.emplace_back(std::make_unique<TForm1>()).get();
    try {
        reference->ReadLayout(L"TFORM1");
    } catch (...) {
        m_forms.pop_back();
        reference = nullptr;
        m_startupFailed = true;
        reportErrors([] { throw; });
        return;
    }
    if (!m_mainForm)
        m_mainForm = reference;
}

// The dialog keys (Tab, Shift+Tab, Enter, Escape) of the main window go through the dialog manager.
int TApplication::Run()
{
    if (m_startupFailed)
        return startupFailureStatus;
    if (m_mainForm)
        m_mainForm->Show();
    else
        Terminate();
    MSG message;
    // The quit message comes once the messages already posted are handled.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (m_mainForm && IsDialogMessageW(m_mainForm->Handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void TApplication::Terminate()
{
    if (!m_terminated)
        PostQuitMessage(0);
    m_terminated = true;
}

void TApplication::HandleException(const std::string& message)
{
    if (m_reporting)
        std::_Exit(0);
    m_reporting = true;
    const bool ignore = ErrorReport::askToIgnore(m_title, ExceptionReportText(message), m_icon);
    if (!ignore)
        std::_Exit(0);
    m_reporting = false;
}
