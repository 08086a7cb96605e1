#include "shell/win32/timercomponent.h"

#include "shell/win32/tapplication.h"

#include <mmsystem.h>

#include <algorithm>
#include <map>

namespace {

// The running timers by the id that the window system gave them. A tick whose id is no longer here
// belongs to a timer stopped since, and is dropped.
std::map<UINT_PTR, TimerComponent*>& runningTimers()
{
    static std::map<UINT_PTR, TimerComponent*> timers;
    return timers;
}

// The system's timer tick is about 15.6 ms unless a program asks for a finer one, which costs power
// for the whole system. So a period shorter than that asks for 1 ms while it runs, and only then.
constexpr std::uint32_t coarseTick = 16;

bool applicationTerminating()
{
    return Application->Terminated();
}

} // namespace

TimerComponent::TimerComponent(std::string name)
    : Component(std::move(name))
    , m_timer(*this, applicationTerminating)
{
}

// The timer's own destructor stops a running period through stop(), while this object still exists.
TimerComponent::~TimerComponent() = default;

bool TimerComponent::start(std::uint32_t intervalMs)
{
    const UINT period = std::clamp<std::uint32_t>(intervalMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    m_id = SetTimer(nullptr, 0, period, &TimerComponent::tick);
    if (!m_id)
        return false;
    runningTimers()[m_id] = this;
    if (period < coarseTick && timeBeginPeriod(1) == TIMERR_NOERROR)
        m_fineResolution = true;
    return true;
}

void TimerComponent::stop()
{
    if (!m_id)
        return;
    KillTimer(nullptr, m_id);
    runningTimers().erase(m_id);
    m_id = 0;
    if (m_fineResolution) {
        timeEndPeriod(1);
        m_fineResolution = false;
    }
}

void CALLBACK TimerComponent::tick(HWND, UINT, UINT_PTR id, DWORD)
{
    const auto found = runningTimers().find(id);
    if (found == runningTimers().end())
        return;
    TimerComponent* component = found->second;
    Application->reportErrors([component] { component->m_timer.Tick(); });
}
