#pragma once

#include <QString>

// Shows the modal error dialog over every window of the program and waits for the answer:
// true for OK, false for Cancel, Escape or the close box. Timers go on ticking meanwhile.
bool askToIgnore(const QString& title, const QString& text);
