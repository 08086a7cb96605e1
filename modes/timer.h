#pragma once

#include <cstdint>
#include <functional>
#include <utility>

// The window system's periodic timer that a TTimer drives: started with a period, stopped, and
// calling TTimer::Tick once per period while it runs.
class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    // Starts a new period now; returns false when the window system has no timer left.
    virtual bool start(std::uint32_t intervalMs) = 0;
    // Stops the running timer, dropping a tick that fell due but has not been delivered.
    virtual void stop() = 0;
};

// A timer component: it runs exactly when it is enabled, its interval is above 0, it has a handler,
// and it is not being loaded. Assigning a value it already holds changes nothing, so a running
// period keeps its phase; any real change restarts the period from that moment.
class TTimer {
public:
    using Handler = std::function<void()>;

    explicit TTimer(TimerBackend& backend);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return m_interval; }
    void SetInterval(std::uint32_t interval);
    void SetOnTimer(Handler handler);
    // While `terminating` says so, the application is ending and no tick counts.
    void setTerminating(std::function<bool()> terminating) { m_terminating = std::move(terminating); }

    // While loading, no assignment starts the timer; EndLoading decides once whether it runs.
    void BeginLoading() { m_loading = true; }
    void EndLoading();

    bool running() const { return m_running; }

    // One tick of the backend: calls the handler if the timer may still run and the application
    // is not terminating, and drops the tick otherwise.
    void Tick();

private:
    bool shouldRun() const;
    void update();

    TimerBackend& m_backend;
    std::function<bool()> m_terminating;
    Handler m_onTimer;
    std::uint32_t m_interval = 1000;
    bool m_enabled = true;
    bool m_loading = false;
    bool m_running = false;
};
