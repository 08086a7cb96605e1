#include "shell/qt/timercomponent.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

TimerComponent::TimerComponent(QObject* owner)
    : QObject(owner)
    , m_timer(*this, [this] { return m_terminating && m_terminating(); })
{
    m_qtimer.setTimerType(Qt::PreciseTimer);
    connect(&m_qtimer, &QTimer::timeout, this, &TimerComponent::tick);
}

void TimerComponent::bind(TTimer::Handler onTimer, Reporter report, std::function<bool()> terminating)
{
    m_report = std::move(report);
    m_terminating = std::move(terminating);
    m_timer.SetOnTimer(std::move(onTimer));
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

// A timer that was never bound has no handler, and its ticks do nothing that could fail.
void TimerComponent::tick()
{
    if (m_report)
        m_report([this] { m_timer.Tick(); });
    else
        m_timer.Tick();
}
