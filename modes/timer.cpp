#include "modes/timer.h"

#include "modes/errors.h"

#include <utility>

TTimer::TTimer(TimerBackend& backend)
    : m_backend(backend)
{
}

TTimer::~TTimer()
{
    if (m_running)
        m_backend.stop();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void TTimer::SetInterval(std::uint32_t interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    update();
}

void TTimer::SetOnTimer(Handler handler)
{
    // Handlers cannot be compared; only gaining or losing one changes whether the timer runs.
    const bool hadHandler = static_cast<bool>(m_onTimer);
    m_onTimer = std::move(handler);
    if (hadHandler != static_cast<bool>(m_onTimer))
        update();
}

void TTimer::EndLoading()
{
    m_loading = false;
    update();
}

bool TTimer::shouldRun() const
{
    return m_enabled && m_interval > 0 && m_onTimer && !m_loading;
}

// Stops the running period, then starts a fresh one if the timer may run.
void TTimer::update()
{
    if (m_running) {
        m_backend.stop();
        m_running = false;
    }
    if (!shouldRun())
        return;
    if (!m_backend.start(m_interval))
        throw EOutOfResources("No timers available");
    m_running = true;
}

void TTimer::Tick()
{
    if (!m_enabled || m_interval == 0 || !m_onTimer)
        return;
    if (m_terminating && m_terminating())
        return;
    m_onTimer();
}
