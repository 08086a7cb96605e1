#include "shell/win32/timercomponent.h"

#include <mmsystem.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr wchar_t windowClassName[] = L"TTimer";
// The one timer of each timer's window.
constexpr UINT_PTR timerId = 1;

// The system's timer tick is about 15.6 ms unless a program asks for a finer one, which costs power
// for the whole system. So a period shorter than that asks for 1 ms while it runs, and only then.
constexpr std::uint32_t coarseTick = 16;
constexpr UINT fineResolutionMs = 1;

// timeBeginPeriod and timeEndPeriod, from the system's multimedia library. It is loaded when a fine
// resolution is first asked for, not with the program: loading it, and the sound libraries that it
// brings along, would cost every start-up, and most runs start no fast timer for a while or at all.
// It is loaded by its full path in the system folder, so that no file of that name beside the
// program is loaded instead. Both functions are null when the library cannot be loaded.
struct TimePeriodFunctions {
    using Function = decltype(&timeBeginPeriod);
    Function begin = nullptr;
    Function end = nullptr;
};

const TimePeriodFunctions& timePeriodFunctions()
{
    static const TimePeriodFunctions functions = [] {
        TimePeriodFunctions found;
        std::wstring path(MAX_PATH, L'\0');
        const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        if (length == 0 || length >= path.size())
            return found;
        path.resize(length);
        HMODULE library = LoadLibraryW((path + L"\\winmm.dll").c_str());
        if (!library)
            return found;
        // GetProcAddress gives a function of no particular type; the casts through void* say which
        // type it has.
        const auto function = [library](const char* name) {
            return reinterpret_cast<TimePeriodFunctions::Function>(
                reinterpret_cast<void*>(GetProcAddress(library, name)));
        };
        found.begin = function("timeBeginPeriod");
        found.end = function("timeEndPeriod");
        if (!found.begin || !found.end)
            found = {};
        return found;
    }();
    return functions;
}

} // namespace

TimerComponent::TimerComponent(std::string name)
    : Component(std::move(name))
    , m_timer(*this)
{
}

// The window that receives the ticks is made when the timer first runs: most of the window's timers
// do not run at start, and a window made then would only lengthen the start-up.
HWND TimerComponent::tickWindow()
{
    if (!m_window) {
        registerOwnerClass<TimerComponent>(windowClassName, {});
        m_window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), this);
    }
    return m_window;
}

// A running period stops before the window that receives its ticks goes; the timer's own destructor
// then finds nothing to stop.
TimerComponent::~TimerComponent()
{
    stop();
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

bool TimerComponent::start(std::uint32_t intervalMs)
{
    const UINT period = std::clamp<std::uint32_t>(intervalMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    HWND window = tickWindow();
    if (!window || !SetTimer(window, timerId, period, nullptr))
        return false;
    m_running = true;
    if (period < coarseTick) {
        const TimePeriodFunctions& timePeriod = timePeriodFunctions();
        m_fineResolution = timePeriod.begin && timePeriod.begin(fineResolutionMs) == TIMERR_NOERROR;
    }
    return true;
}

void TimerComponent::stop()
{
    if (!m_running)
        return;
    KillTimer(m_window, timerId);
    m_running = false;
    if (m_fineResolution) {
        timePeriodFunctions().end(fineResolutionMs);
        m_fineResolution = false;
    }
}

// A tick that fell due before the timer was stopped is no longer in the queue: KillTimer removed it.
LRESULT TimerComponent::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == timerId) {
        if (m_running)
            m_timer.Tick();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
