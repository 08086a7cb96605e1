#pragma once

class QScreen;

// The toolkit's own factor of a screen, from logical to native pixels, set while the program runs. Qt
// takes a screen's factor from the environment only as it starts (QT_SCREEN_SCALE_FACTORS), and offers
// no public call to set one later; its high-DPI layer's function for that, which Qt's own tests use, is
// called here and nowhere else. The build checks that the function is there and names the Qt versions it
// is known to work with (shell/qt/CMakeLists.txt); the window's tests check that it takes effect.

// The screen's factor now.
double toolkitScreenFactor(const QScreen* screen);

// Sets the screen's factor; false, with a warning on the error output, where the toolkit's windows on
// the screen do not take it.
bool setToolkitScreenFactor(QScreen* screen, double factor);

// The desktop's own scale on the screen, which the toolkit's factor is chosen from: Xft.dpi / 96 on X11,
// the output's scale on Wayland.
double desktopScale(const QScreen* screen);
