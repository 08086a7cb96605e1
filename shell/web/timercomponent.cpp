#include "shell/web/timercomponent.h"

#include <algorithm>

#include <emscripten.h>

EM_JS(int, kruhyStartTimer, (int intervalMs, PageEvent* tick), {
    return setInterval(() => _kruhyDispatch(tick), intervalMs);
});

EM_JS(void, kruhyStopTimer, (int id), {
    clearInterval(id);
});

TimerComponent::TimerComponent(std::string name)
    : Component(std::move(name))
    , m_tick([this] { m_timer.Tick(); })
    , m_timer(*this)
{
}

// The timer's own destructor stops a running period through stop(), while this object still exists.
TimerComponent::~TimerComponent() = default;

// The page's timers never run out; an interval beyond what the page holds is its largest.
bool TimerComponent::start(std::uint32_t intervalMs)
{
    constexpr std::uint32_t longestInterval = 0x7fffffff;
    m_id = kruhyStartTimer(static_cast<int>(std::min(intervalMs, longestInterval)), &m_tick);
    return true;
}

void TimerComponent::stop()
{
    if (!m_id)
        return;
    kruhyStopTimer(m_id);
    m_id = 0;
}
