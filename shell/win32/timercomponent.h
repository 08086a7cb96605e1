#pragma once

#include "shell/win32/component.h"
#include "modes/timer.h"

#include <windows.h>

// A timer component of the window: the timer's rules on top of a thread timer of the window system
// (SetTimer without a window, with a callback; KillTimer stops it), whose ticks are delivered by
// whichever message loop runs on the thread, the error dialog's included. Its ticks are events of the
// application: dropped once the application terminates, and whatever escapes them is reported.
class TimerComponent : public Component, private TimerBackend {
public:
    explicit TimerComponent(std::string name);
    ~TimerComponent() override;

    TTimer& timer() { return m_timer; }

private:
    bool start(std::uint32_t intervalMs) override;
    void stop() override;
    static void CALLBACK tick(HWND window, UINT message, UINT_PTR id, DWORD time);

    UINT_PTR m_id = 0;
    bool m_fineResolution = false;
    TTimer m_timer;
};
