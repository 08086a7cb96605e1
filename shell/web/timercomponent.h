#pragma once

#include "modes/timer.h"
#include "shell/web/control.h"

#include <functional>

// A timer component of the window: the timer's rules on top of a periodic timer of the page's own
// timeouts that keeps its phase, so that the time a tick takes does not lower the rate. The page
// delivers a tick between other events; one that comes late is delivered once, and those it missed
// are dropped rather than made up. Its ticks are events of the application: dropped once the
// application has ended, as `terminating` says, and whatever escapes them is reported by the form.
class TimerComponent : public Component, private TimerBackend {
public:
    TimerComponent(std::string name, std::function<bool()> terminating);
    ~TimerComponent() override;

    TTimer& timer() { return m_timer; }
    // Stops the page's timer for good, when the program ends.
    void halt() { stop(); }

private:
    bool start(std::uint32_t intervalMs) override;
    void stop() override;

    int m_id = 0;
    PageEvent m_tick;
    TTimer m_timer;
};
