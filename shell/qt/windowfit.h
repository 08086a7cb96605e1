#pragma once

#include "shell/common/windowplacement.h"

#include <QObject>

class QScreen;
class QWidget;

// The rule for the window's factor and place (shell/common/windowplacement.h) on the toolkit's
// screens. Each screen gets the largest whole factor at which the window fits in its work area, up to
// the desktop's scale rounded to the nearest whole, so the toolkit lays the window out at that factor
// on whichever screen it is, and again when it moves to another one. The window's frame is placed at
// its stored place where it fits there, and moved the least into the work area otherwise: at start,
// once the window manager's frame is known, and after a move to another screen or a change of a
// screen. A factor that the user sets with QT_SCALE_FACTOR is the user's own and is left as it stands.
//
// The toolkit offers no factor per window, and the factor of a screen only before it starts
// (QT_SCREEN_SCALE_FACTORS); a screen's factor is set while it runs through its high-DPI layer's own
// function for that, which its tests use.
class WindowFit : public QObject {
public:
    // Fits `window`, not yet shown, whose stored place (its frame's top left corner) and client size
    // are logical pixels.
    WindowFit(QWidget& window, LogicalPoint storedPlace, LogicalSize clientSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets every screen's factor for the window's size, with the frame that it has now.
    void setScreenFactors();
    // Places the frame on its screen: at the stored place, or kept where it is.
    void place(bool atStoredPlace);
    void watchScreen(QScreen* screen);

    QWidget& m_window;
    LogicalPoint m_storedPlace;
    LogicalSize m_clientSize;
    FrameExtents m_extents;
    bool m_shown = false;
    // Whether the window manager has framed the window once; later frames keep the place it has.
    bool m_framed = false;
};
