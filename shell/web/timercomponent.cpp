#include "shell/web/timercomponent.h"

#include <algorithm>

#include <emscripten.h>

// A periodic timer that keeps its phase: each tick is due one interval after the one before, counted
// from the start, and the page is asked for it after whatever time the last tick's work and the page's
// own delay took. A page's repeating timer counts its next period from when it got round to the last
// tick, so each tick's lateness would lower the rate. A tick that comes later than the next one was due
// is delivered once, and the ticks it missed are dropped, not made up.
EM_JS(int, kruhyStartTimer, (int intervalMs, PageEvent* tick), {
    if (!Module.kruhyTimers) {
        Module.kruhyTimers = new Map();
        Module.kruhyTimerCount = 0;
    }
    const id = ++Module.kruhyTimerCount;
    let due = performance.now() + intervalMs;
    const fire = () => {
        const now = performance.now();
        due += intervalMs * Math.max(1, Math.floor((now - due) / intervalMs) + 1);
        Module.kruhyTimers.set(id, setTimeout(fire, Math.max(0, due - now)));
        _kruhyDispatch(tick);
    };
    Module.kruhyTimers.set(id, setTimeout(fire, intervalMs));
    return id;
});

EM_JS(void, kruhyStopTimer, (int id), {
    clearTimeout(Module.kruhyTimers.get(id));
    Module.kruhyTimers.delete(id);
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
