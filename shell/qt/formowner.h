#pragma once

#include "errors.h"

#include <exception>
#include <string>

// What a window asks of the application that owns it: to report an error that escaped one of its
// handlers, whether the application is terminating (then its timers' ticks no longer count), and to
// terminate once the window is closed. The application implements it; the window knows no more of it.
class FormOwner {
public:
    virtual ~FormOwner() = default;

    // Shows the report of an error; Cancel, or an error while a report is open, ends the process.
    virtual void HandleException(const std::string& message) = 0;
    virtual bool Terminated() const = 0;
    virtual void Terminate() = 0;

    // Runs a handler and reports whatever escapes it, so that no exception reaches Qt. The program's
    // own errors are reported with their whole message, which may hold a NUL that the user typed.
    template<typename Handler>
    void reportErrors(Handler&& handler)
    {
        try {
            handler();
        } catch (const Exception& error) {
            HandleException(error.Message());
        } catch (const std::exception& error) {
            HandleException(error.what());
        } catch (...) {
            HandleException("Unknown exception");
        }
    }
};
