#pragma once

#include "modes/timer.h"
#include "shell/common/component.h"
#include "shell/win32/windowprocedure.h"

#include <windows.h>

// A timer component of the window: the timer's rules on top of a timer of the window system, owned by
// the GUI thread, whose ticks are delivered by whichever message loop runs on the thread, the error
// dialog's included; KillTimer stops it and drops a tick that fell due but was not delivered. Each
// timer has a message-only window of its own that receives its ticks, so that a tick finds its timer
// without a table of the process's timers.
class TimerComponent : public Component, private TimerBackend {
public:
    explicit TimerComponent(std::string name);
    ~TimerComponent() override;

    TTimer& timer() { return m_timer; }

private:
    bool start(std::uint32_t intervalMs) override;
    void stop() override;
    friend LRESULT CALLBACK ownerWindowProcedure<TimerComponent>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND tickWindow();

    HWND m_window = nullptr;
    bool m_running = false;
    bool m_fineResolution = false;
    TTimer m_timer;
};
