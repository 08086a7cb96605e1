#include "shell/win32/timercomponent.h"

#include <mmsystem.h>

#include <algorithm>
#include <utility>

namespace {

constexpr wchar_t windowClassName[] = L"TTimer";
// The one timer of each timer's window.
constexpr UINT_PTR timerId = 1;

// The system's timer tick is about 15.6 ms unless a program asks for a finer one, which costs power
// for the whole system. So a period shorter than that asks for 1 ms while it runs, and only then.
constexpr std::uint32_t coarseTick = 16;

} // namespace

TimerComponent::TimerComponent(std::string name, std::function<bool()> terminating)
    : Component(std::move(name))
    , m_timer(*this, std::move(terminating))
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &ownerWindowProcedure<TimerComponent>;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
    m_window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), this);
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
    if (!m_window || !SetTimer(m_window, timerId, period, nullptr))
        return false;
    m_running = true;
    if (period < coarseTick && timeBeginPeriod(1) == TIMERR_NOERROR)
        m_fineResolution = true;
    return true;
}

void TimerComponent::stop()
{
    if (!m_running)
        return;
    KillTimer(m_window, timerId);
    m_running = false;
    if (m_fineResolution) {
        timeEndPeriod(1);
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
