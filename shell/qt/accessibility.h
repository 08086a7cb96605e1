#pragma once

#include <QString>

class TForm1;

// What a screen reader sees of the program beyond what Qt's widgets tell it themselves: the application
// is named `applicationName`, the window is a window, the drawing area an image with a Slovak name and a
// description of the drawing that its window runs, the announcer a notification, and the error dialog an
// alert. The application
// installs them once, before it makes its first window.
void installAccessibleInterfaces(const QString& applicationName);

// Ties each entry to the label above it and names both after the label's text and the button that
// reads the entry, and makes the window's announcer, which says what the window draws after each
// command that ran to its end, as the drawing area's description changes. Called once the window's
// references are bound.
void describeForScreenReaders(TForm1& form);

// The drawing area's description: which drawing the window runs, in the interface's language.
QString describeDrawing(TForm1& form);
