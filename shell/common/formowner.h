#pragma once

#include "shell/common/reporterrors.h"

#include <string>

// What a window asks of the application that owns it: to report an error that escaped one of its
// handlers, whether the application is terminating (then its timers' ticks no longer count), and to
// terminate once the window is closed. The application implements it; the window knows no more of it.
class FormOwner {
public:
    virtual ~FormOwner() = default;

    // Shows the report of an error; Cancel, or an error while a report is open, ends the program.
    virtual void HandleException(const std::string& message) = 0;
    virtual bool Terminated() const = 0;
    virtual void Terminate() = 0;

    // Runs a handler and reports whatever escapes it, so that no exception reaches the toolkit.
    template<typename Handler>
    void reportErrors(Handler&& handler)
    {
        ::reportErrors(handler, [this](const std::string& message) { HandleException(message); });
    }
};
