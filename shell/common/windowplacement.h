#pragma once

#include <functional>
#include <optional>

// Where the window and the error dialog stand on a screen, and at which whole factor the window is
// enlarged. The layout's place and size are logical pixels; the screen's work area (the screen less
// its panels) and the frame that the window system adds are screen pixels.

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// A rectangle of screen pixels: its top left corner and its size; right() and bottom() are exclusive.
struct ScreenRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    ScreenPoint topLeft() const { return {left, top}; }
    ScreenSize size() const { return {width, height}; }
    bool contains(const ScreenRectangle& other) const;
    friend bool operator==(const ScreenRectangle&, const ScreenRectangle&) = default;
};

struct LogicalPoint {
    int x = 0;
    int y = 0;
};

struct LogicalSize {
    int width = 0;
    int height = 0;
};

// What the window system adds around a client area, in screen pixels: the title bar and the borders.
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// The frame's extents around a window at a whole factor. A window system that draws the frame at the
// screen's own scale gives the same extents at every factor.
using FrameExtentsAtFactor = std::function<FrameExtents(int factor)>;

// The window's whole factor, and its frame and client area on the screen.
struct WindowPlacement {
    int factor = 1;
    ScreenRectangle frame;
    ScreenRectangle client;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The desktop's scale rounded to the nearest whole factor, halves upwards (1.25 gives 1, 1.5 gives 2,
// 2.5 gives 3); at least 1, also for a scale that is no number.
int nearestWholeFactor(double scale);

// The least length, from `length` logical pixels up, whose screen pixels at the whole `factor` are a whole
// number of the desktop's own pixels at `scale`, the pixels that a compositor which scales by `scale`
// counts a window in: 102 for 100 at factor 1 and scale 1.5. The length itself where the scale is
// whole, no number, or below 1, or where no such length lies within a dozen pixels.
int wholeAtScale(int length, int factor, double scale);

// The largest whole factor, from the scale's nearest whole factor down to 1, at which a client area of
// `clientSize` logical pixels and its frame fit in the work area; 1 when even that does not fit.
int fittingFactor(const ScreenRectangle& workArea, double scale, LogicalSize clientSize,
                  const FrameExtentsAtFactor& frameAtFactor);

// Where a rectangle of `size` asked to stand at `wanted` goes: there, where it lies whole in the work
// area; else moved the least distance that brings it inside; and at the work area's top left corner
// where it is wider or taller than the work area, so that its title bar stays in reach.
ScreenPoint placeInside(const ScreenRectangle& workArea, ScreenPoint wanted, ScreenSize size);

// The window at its stored place, the frame's top left corner in logical pixels: the fitting factor,
// and the stored place times that factor, placed inside the work area.
WindowPlacement placeWindow(const ScreenRectangle& workArea, double scale, LogicalPoint storedPlace,
                            LogicalSize clientSize, const FrameExtentsAtFactor& frameAtFactor);

// The window again, once it is on the screen, with its frame's top left corner at `frameTopLeft`:
// after a move to another screen, or a change of the desktop's scale or of the screen's size. It
// keeps its place where it fits there.
WindowPlacement placeWindowAt(const ScreenRectangle& workArea, double scale, ScreenPoint frameTopLeft,
                              LogicalSize clientSize, const FrameExtentsAtFactor& frameAtFactor);

// The error dialog, whose frame is `dialogSize`: centred over its owner's frame where there is one,
// else over the work area, and placed inside the work area.
ScreenPoint placeDialog(const ScreenRectangle& workArea, ScreenSize dialogSize,
                        const std::optional<ScreenRectangle>& ownerFrame);
