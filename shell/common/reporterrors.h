#pragma once

#include "modes/errors.h"

#include <exception>
#include <string>

// Runs a handler and hands the message of whatever escapes it to `report`, so that no exception
// unwinds through the window system's or the toolkit's frames. The program's own errors are reported
// with their whole message, which may hold a NUL that the user typed.
template<typename Handler, typename Report>
void reportErrors(Handler&& handler, Report&& report)
{
    try {
        handler();
    } catch (const Exception& error) {
        report(error.Message());
    } catch (const std::exception& error) {
        report(std::string(error.what()));
    } catch (...) {
        report(std::string("Unknown exception"));
    }
}
