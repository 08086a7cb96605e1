#pragma once

#include "modes/form.h"

#include <string>
#include <string_view>

// What screen readers are told of the window beyond its captions, in the interface's language.

// The drawings that the buttons switch between. The mode of the program is which timer runs.
enum class Drawing { None, BasicPicture, SizedPicture, Ball };

// The drawing that runs now: the one whose timer runs, or none.
Drawing runningDrawing(FormView& form);

// The drawing area's name.
std::string_view drawingAreaName();

// The drawing area's description: which drawing runs.
std::string_view drawingDescription(Drawing drawing);

// What the page says once the program has ended: the page stays, with its drawing, but no longer runs.
std::string_view programEnded();

// The name of an entry and of the label above it. Both labels read the same, and a screen reader
// names an entry after its label, so each is named after the label's text, its lines joined by a
// space, and the caption of the button that reads the entry.
std::string entryName(std::string_view labelCaption, std::string_view buttonCaption);
