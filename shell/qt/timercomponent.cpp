#include "shell/qt/timercomponent.h"

#include <algorithm>
#include <chrono>
#include <climits>

TimerComponent::TimerComponent(QObject* owner)
    : QObject(owner)
    , m_timer(*this)
{
    m_qtimer.setTimerType(Qt::PreciseTimer);
    connect(&m_qtimer, &QTimer::timeout, this, [this] { m_timer.Tick(); });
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
