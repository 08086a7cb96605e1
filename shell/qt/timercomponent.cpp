#include "timercomponent.h"

#include "tapplication.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace {

bool applicationTerminating()
{
    return Application->Terminated();
}

} // namespace

TimerComponent::TimerComponent(QObject* owner)
    : QObject(owner)
    , m_timer(*this, applicationTerminating)
{
    m_qtimer.setTimerType(Qt::PreciseTimer);
    connect(&m_qtimer, &QTimer::timeout, this, &TimerComponent::tick);
}

bool TimerComponent::start(std::uint32_t intervalMs)
{
    const auto interval = std::min<std::uint32_t>(intervalMs, INT_MAX);
    m_qtimer.start(std::chrono::milliseconds(interval));
    return m_qtimer.isActive();
}

void TimerComponent::stop()
{
    m_qtimer.stop();
}

void TimerComponent::tick()
{
    Application->reportErrors([this] { m_timer.Tick(); });
}
