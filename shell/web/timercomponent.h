#pragma once

#include "modes/timer.h"
#include "shell/web/control.h"

// A timer component of the window: the timer's rules on top of a periodic timer of the page's own
// timeouts that keeps its phase, so that the time a tick takes does not lower the rate. The page
// delivers a tick between other events; one that comes late is delivered once, and those it missed
// are dropped rather than made up.
class TimerComponent : public Component, private TimerBackend {
public:
    explicit TimerComponent(std::string name);
    ~TimerComponent() override;

    TTimer& timer() { return m_timer; }
    // Stops the timer for good, when the program ends: it is switched off, and nothing of the ended
    // program switches it on again.
    void halt() { m_timer.SetEnabled(false); }

private:
    bool start(std::uint32_t intervalMs) override;
    void stop() override;

    int m_id = 0;
    PageEvent m_tick;
    TTimer m_timer;
};
